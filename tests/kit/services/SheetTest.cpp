/*
 * Checks the share sheet and store review requests against the harness, which records share
 * requests, pasteboard contents and opened URLs instead of reaching the desktop. The share tests
 * present an ActivityViewController, tap one of its buttons and advance one step. They then check
 * both that the sheet dismissed itself and what it left behind. The review test only checks that
 * two requests are recorded with their scene and their times, and that nothing is presented.
 */
#include "kit/services/ActivityViewController.h"
#include "kit/services/Pasteboard.h"
#include "kit/services/RecordingURLOpener.h"
#include "kit/services/StoreReviewController.h"
#include "kit/ui/Button.h"
#include "kit/ui/Scene.h"
#include "tests/kit/services/ServicesTestSupport.h"

#include <gtest/gtest.h>

using namespace kit;
using namespace kit::testing;

namespace {

class SheetTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::desktop(2)};
    std::shared_ptr<Window> window = harness.makeWindow();
    std::shared_ptr<ViewController> screen = window->rootViewController();
    URL storePage = *URL::string("https://apps.example.com/us/app/id123");

    // An ASSERT failing inside this void helper only returns from the helper, so the calling test
    // carries on after the failure.
    void show(const std::shared_ptr<ViewController>& sheet)
    {
        screen->present(sheet, true);
        harness.advance(1);
        ASSERT_EQ(screen->presentedViewController(), sheet);
    }
    void tapAndSettle(View& view)
    {
        harness.tap(view);
        harness.advance(1);
    }
};

TEST_F(SheetTest, TheShareSheetIsRecordedAndCopiesTheLinkToThePasteboard)
{
    // A URL plus an empty string, so the test can check that empty text adds no second pasteboard
    // item.
    auto share = std::make_shared<ActivityViewController>(std::vector<ActivityItem>{storePage, std::string()});
    show(share);
    // The request is recorded as soon as the sheet is shown, before any button is tapped.
    ASSERT_EQ(harness.shareRequests().size(), 1u);
    EXPECT_EQ(harness.shareRequests()[0], (std::vector<ActivityItem>{storePage, std::string()}));
    // The open button exists here because the items include a URL.
    ASSERT_TRUE(share->openButton());

    tapAndSettle(*share->copyButton());
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(harness.pasteboard().url(), storePage);
    EXPECT_EQ(harness.pasteboard().string(), storePage.absoluteString());
    EXPECT_EQ(harness.pasteboard().numberOfItems(), 1) << "the empty text adds nothing";
    EXPECT_TRUE(harness.openedURLs().empty());
}

TEST_F(SheetTest, TheShareSheetOpensTheLinkOrIsCancelled)
{
    auto share = std::make_shared<ActivityViewController>(std::vector<ActivityItem>{storePage});
    show(share);
    tapAndSettle(*share->openButton());
    EXPECT_EQ(harness.openedURLs(), std::vector<URL>{storePage});
    EXPECT_EQ(screen->presentedViewController(), nullptr);

    auto textOnly = std::make_shared<ActivityViewController>(std::vector<ActivityItem>{std::string("Tarvel")});
    show(textOnly);
    EXPECT_EQ(textOnly->openButton(), nullptr) << "nothing to open";
    // The change count taken before cancelling, so the check below can show that cancel wrote
    // nothing to the pasteboard.
    const long before = harness.pasteboard().changeCount();
    tapAndSettle(*textOnly->cancelButton());
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(harness.pasteboard().changeCount(), before);
    // Both sheets are counted, the cancelled one included.
    EXPECT_EQ(harness.shareRequests().size(), 2u);
}

TEST_F(SheetTest, AStoreReviewIsRecordedWithItsSceneAndShowsNothing)
{
    WindowScene scene(SceneSession{SceneSessionRole::windowApplication, "scene-1", {}});
    EXPECT_TRUE(harness.storeReviewRequests().empty());
    StoreReviewController::requestReview(scene);
    // Advances 0.7 seconds of harness time between the two requests; their recorded reference
    // times must differ by that much, to within a microsecond.
    harness.advance(0.7);
    StoreReviewController::requestReview(scene);
    ASSERT_EQ(harness.storeReviewRequests().size(), 2u);
    EXPECT_EQ(harness.storeReviewRequests()[0].scenePersistentIdentifier, "scene-1");
    EXPECT_NEAR(harness.storeReviewRequests()[1].referenceDateTime - harness.storeReviewRequests()[0].referenceDateTime,
                0.7, 1e-6);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

} // namespace
