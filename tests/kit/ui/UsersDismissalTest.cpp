/*
 * Checks, for each of three combinations of isModalInPresentation on a presented navigation stack
 * and its top screen, whether the user can dismiss the sheet. SetUp sets both flags, presents the
 * stack from the window's root without animation, and advances the clock until it is presented.
 * One test calls detail::dismissAtUsersRequest directly and checks both its answer and the
 * outcome; the other drags the sheet down and must reach the same outcome.
 */
#include "kit/testing/Harness.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Presentation.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

// Whether the stack and its top screen are modal, and whether the sheet is expected to go.
struct DismissalCase {
    const char* name;
    bool stackModal;
    bool topModal;
    bool goes;
};

// The user's request to close a sheet holding a navigation stack: by the pull, and by the one function
// the desktop's Escape calls.
class UsersDismissalTest : public ::testing::TestWithParam<DismissalCase> {
protected:
    Harness harness{DeviceProfile::desktop(1)};
    std::shared_ptr<ViewController> root = std::make_shared<ViewController>();
    std::shared_ptr<Window> window = harness.makeWindow(root);
    std::shared_ptr<ViewController> top = std::make_shared<ViewController>();
    std::shared_ptr<NavigationController> stack = std::make_shared<NavigationController>(top);

    void SetUp() override
    {
        stack->isModalInPresentation = GetParam().stackModal;
        top->isModalInPresentation = GetParam().topModal;
        root->present(stack, false);
        harness.advance(1);
        ASSERT_EQ(root->presentedViewController(), stack);
    }

    void pullDown()
    {
        Rect sheet = harness.frameInWindow(*stack->view());
        Point grip{sheet.midX(), sheet.minY() + 20};
        // Drags from 20 points below the sheet's top edge, down by 60% of the sheet's height.
        harness.drag({grip, {grip.x, grip.y + sheet.height() * 0.6}});
        harness.advance(1);
    }
};

TEST_P(UsersDismissalTest, TheSheetGoesUnlessItOrTheScreenOnItsTopIsModal)
{
    EXPECT_EQ(detail::dismissAtUsersRequest(*stack), GetParam().goes);
    harness.advance(1);
    EXPECT_EQ(root->presentedViewController() == nullptr, GetParam().goes);
}

TEST_P(UsersDismissalTest, ThePullAsksTheSameQuestion)
{
    pullDown();
    EXPECT_EQ(root->presentedViewController() == nullptr, GetParam().goes);
}

// Each case's name becomes the test name suffix.
INSTANTIATE_TEST_SUITE_P(Stacks, UsersDismissalTest,
                         ::testing::Values(DismissalCase{"neither", false, false, true},
                                           DismissalCase{"stack", true, false, false},
                                           DismissalCase{"top", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
