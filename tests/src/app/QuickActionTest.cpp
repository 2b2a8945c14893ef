/*
 * Tests how the scene delegate handles the "FeedbackAction" shortcut item: given at launch, sent
 * while the app runs, sent over a presented screen, sent with another type, and sent to a delegate
 * with no window. Each test builds a Harness and moves its virtual clock with advance. It then
 * checks that a "Contact Developer" alert reaches the root view controller only 0.01 s after the
 * scene is active or the call is made. The helpers reach the delegate of the first connected scene
 * and recognise the alert by its title.
 */
#include "kit/ui/AlertController.h"
#include "kit/ui/Application.h"
#include "src/app/SceneDelegate.h"
#include "tests/src/scorecard/EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

// Only the type matters to the delegate here; the last test but one shows that any other type
// opens nothing.
const ShortcutItem feedback{"FeedbackAction", "Send Feedback", {}};

bool showsContactAlert(ViewController& root)
{
    // Nothing presented gives a null pointer, and so does a presented controller that is not an
    // alert, so the check returns false instead of dereferencing.
    auto* alert = dynamic_cast<AlertController*>(root.presentedViewController().get());
    return alert && alert->alertTitle() == "Contact Developer";
}

tarvel::SceneDelegate& sceneDelegate()
{
    // A reference dynamic_cast throws std::bad_cast if the first scene's delegate is of another
    // class, which fails the calling test.
    return dynamic_cast<tarvel::SceneDelegate&>(*Application::shared().connectedScenes().front()->delegate());
}

TEST(QuickActionTest, LaunchActionWaitsForTheActiveSceneAndIsThenCleared)
{
    Harness harness;
    tarvel::registerApplicationManifest();
    // The scene becomes active a while after it connects, so that an action run at connection shows early.
    harness.launch([] { return std::make_shared<tarvel::AppDelegate>(); }, ConnectionOptions{feedback}, 0.5);
    // An empty savedShortcutItem shows that the item kept from the launch options was used up and
    // cleared.
    EXPECT_FALSE(sceneDelegate().savedShortcutItem);
    EXPECT_TRUE(tarvel::testing::editorOf(*harness.window()));

    // The contact flow opens on the navigation controller 0.01 s after the scene became active, not before.
    auto root = harness.window()->rootViewController();
    EXPECT_TRUE(root->asNavigationController());
    // 0.009 s and then 0.001 s straddle the delay: nothing is presented at 0.009 s, and the alert
    // is up at exactly 0.01 s.
    harness.advance(0.009);
    EXPECT_FALSE(root->presentedViewController());
    harness.advance(0.001);
    EXPECT_TRUE(showsContactAlert(*root));
}

TEST(QuickActionTest, WhileRunningTheContactFlowOpensAfterTheDelay)
{
    Harness harness;
    tarvel::testing::LaunchedEditor app(harness);
    auto root = harness.window()->rootViewController();
    bool succeeded = false;
    sceneDelegate().performActionForShortcutItem(*Application::shared().connectedScenes().front(), feedback,
                                                 [&](bool result) { succeeded = result; });
    // The completion has already run with true before any virtual time passes, so success does not
    // wait for the alert.
    EXPECT_TRUE(succeeded);
    harness.advance(0.009);
    EXPECT_FALSE(root->presentedViewController());
    harness.advance(0.001);
    EXPECT_TRUE(showsContactAlert(*root));
}

TEST(QuickActionTest, ScreenShownOverTheRootIsDismissedFirst)
{
    Harness harness;
    tarvel::testing::LaunchedEditor app(harness);
    auto root = harness.window()->rootViewController();
    // The screen is presented without animation and pending work is run, so it is fully in place
    // before the action arrives.
    root->present(std::make_shared<ViewController>(), false);
    harness.runPending();
    ASSERT_TRUE(root->presentedViewController());

    bool succeeded = false;
    sceneDelegate().performActionForShortcutItem(*Application::shared().connectedScenes().front(), feedback,
                                                 [&](bool result) { succeeded = result; });
    EXPECT_TRUE(succeeded);
    // The sheet is kept so the test can later show that this same screen went away before the
    // alert came.
    auto sheet = root->presentedViewController();
    // Past the delay, the screen slides away; the flow waits for it to be gone.
    harness.advance(0.05);
    EXPECT_EQ(root->presentedViewController(), sheet);
    EXPECT_FALSE(showsContactAlert(*root));
    // After another second the sheet has no presenting controller, so it has been dismissed, and
    // only then does the alert appear.
    harness.advance(1);
    EXPECT_FALSE(sheet->presentingViewController());
    EXPECT_TRUE(showsContactAlert(*root));
}

TEST(QuickActionTest, OtherTypesDoNothingButStillSucceed)
{
    Harness harness;
    tarvel::testing::LaunchedEditor app(harness);
    auto root = harness.window()->rootViewController();
    root->present(std::make_shared<ViewController>(), false);
    harness.runPending();
    bool succeeded = false;
    sceneDelegate().performActionForShortcutItem(*Application::shared().connectedScenes().front(),
                                                 {"SomethingElse", "", {}}, [&](bool result) { succeeded = result; });
    harness.advance(1);
    // An unknown type still reports success, and the screen presented beforehand stays where it
    // is.
    EXPECT_TRUE(succeeded);
    EXPECT_TRUE(root->presentedViewController());
}

TEST(QuickActionTest, WithoutAWindowTheFlowSaysTheRootIsMissing)
{
    Harness harness;
    // This delegate is not attached to any scene, so it has no window or root to present on.
    auto delegate = std::make_shared<tarvel::SceneDelegate>();
    // handleShortcutItem still returns true; the missing root shows up only later, as a console
    // message.
    EXPECT_TRUE(delegate->handleShortcutItem(feedback));
    // 0.02 s is past the 0.01 s delay, so the flow has run by now.
    harness.advance(0.02);
    EXPECT_TRUE(harness.consoleContains("Root ViewController not found"));
}

} // namespace
