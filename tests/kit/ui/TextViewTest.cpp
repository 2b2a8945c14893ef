#include "kit/testing/Harness.h"
#include "kit/ui/TextView.h"
#include "kit/ui/ViewController.h"
#include "tests/kit/foundation/VirtualTimeFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace kit;

namespace {

// A stored project's name as long as a hostile store can make it: one word, so that every line is broken
// inside it. Laid out whole, each line looked through the rest of the word, which took minutes.
const std::string hugeName(200'000, 'W');

class TextViewTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::phone()};
    std::shared_ptr<Window> window = harness.makeWindow();
    View& root = *window->rootViewController()->view();
};

TEST_F(TextViewTest, AHugeTextIsMeasuredAtAWidthOfOnePointOneCharacterALine)
{
    kit::testing::Watchdog watchdog(60);
    auto textView = std::make_shared<TextView>();
    textView->setFont(Font::systemFont(16.5, FontWeight::medium));
    textView->setText(hugeName);
    // Not laid out yet: no width, so the text wraps at the narrowest width there is.
    const Size size = textView->sizeThatFits({0, 0});
    EXPECT_EQ(size.height, std::ceil(textView->font().lineHeight() * 200'000 + 16));
}

TEST_F(TextViewTest, ATileOfAHugeTextDrawsTheLinesThatShow)
{
    kit::testing::Watchdog watchdog(60);
    auto textView = std::make_shared<TextView>();
    textView->setFrame({20, 100, 160, 40});
    textView->setBackgroundColor(Color::white());
    textView->setTextColor(Color::black());
    textView->setScrollEnabled(false);
    textView->setText(hugeName);
    root.addSubview(textView);
    Image picture = window->render();
    const double scale = window->scale();
    int inked = 0;
    for (int y = static_cast<int>(108 * scale); y < static_cast<int>(140 * scale); ++y)
        for (int x = static_cast<int>(25 * scale); x < static_cast<int>(175 * scale); ++x)
            inked += picture.pixel(x, y).red < 0.5;
    EXPECT_GT(inked, 100) << "the first lines of the name are drawn";
}

} // namespace
