#include "src/projects/SavedCoursesViewController.h"
#include "tests/kit/foundation/VirtualTimeFixture.h"
#include "tests/src/projects/ProjectsTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace tarvel;
using namespace tarvel::testing;

namespace {

// A stored project's name as long as a hostile store can make it, in one word: measured at the width a tile's
// name has before it is laid out, each character took a line of its own and the screen froze for half a
// minute.
TEST(ProjectLongNameTest, SavedScorecardsShowsATileOfAHugeNameAndDrawsWhatFits)
{
    kit::testing::Watchdog watchdog(60);
    kit::Harness harness;
    ShownGrid<SavedCoursesViewController> shown(harness);
    const std::string huge(100'000, 'W');
    shown.showNames({huge, "Pebble Beach"});
    shown.window->layoutWindow();
    const kit::Image picture = shown.window->render();
    EXPECT_GT(picture.pixelWidth(), 0);
    ASSERT_TRUE(shown.nameField(0));
    EXPECT_EQ(shown.nameField(0)->text(), huge);
    EXPECT_EQ(shown.nameField(1)->text(), "Pebble Beach");
}

} // namespace
