/*
 * Tests for the media-picking screen. Each test builds the screen inside a navigation stack
 * through MediaScreen, drives the harness's simulated clock with advance and runUntil, and makes
 * picks by drop, by the clipboard box or through the document picker. The checks cover the panel's
 * title with its hole clamp, its layout on each device, and the bar's contents. They also cover
 * routing: a video goes to the marking screen after half a second, and a photo goes to the result
 * screen at once. Other checks cover suppression while something covers the screen, alerts for
 * unusable files, and picking again after going back.
 */
#include "kit/foundation/UserDefaults.h"
#include "kit/services/Pasteboard.h"
#include "kit/testing/media/MediaFixtures.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "src/export/FinalVideoViewController.h"
#include "src/media/AddVideoViewController.h"
#include "src/timing/AddTimestampsViewController.h"
#include "src/ui/DefaultsKeys.h"
#include "tests/kit/services/ServicesTestSupport.h"
#include "tests/src/media/MediaTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace kit;
using kit::testing::Fixture;
using kit::testing::MediaFixtures;
using tarvel::AddTimestampsViewController;
using tarvel::AddVideoViewController;
using tarvel::FinalVideoViewController;
using tarvel::UploadContainerView;

namespace {

// The media screen at the top of a navigation stack, as the editor leaves it.
struct MediaScreen {
    // The screen's fields are filled before makeWindow shows it, and advance(1) lets it appear and
    // lay out before any test reads the panel.
    explicit MediaScreen(Harness& harness, int holes = 9) : harness(harness)
    {
        screen->selectedHoles = holes;
        // The white set has one 10×2 image and the black set has two images of different heights,
        // so an equality check on a later screen would catch the two sets being swapped or
        // dropped.
        screen->screenshotsWhite = {kit::testing::filledImage({10, 2}, Color::white())};
        screen->screenshotsBlack = {kit::testing::filledImage({10, 2}, Color::black()),
                                    kit::testing::filledImage({10, 3}, Color::black())};
        harness.makeWindow(navigation);
        harness.advance(1);
    }
    UploadContainerView& panel() { return *screen->uploadView; }
    ViewController* top() { return navigation->topViewController(); }
    // Returns as soon as the private copy's URL is set on the screen, not when the marking screen
    // is pushed; tests advance the clock themselves for that.
    void dropMovie()
    {
        harness.dropOnto(panel(), Harness::fileItems({MediaFixtures::path(Fixture::landscape)}));
        harness.runUntil([this] { return screen->videoURL.has_value(); });
    }

    Harness& harness;
    // Members are initialised in declaration order, so screen must stay declared before
    // navigation, whose initializer makes it the stack's root.
    std::shared_ptr<AddVideoViewController> screen = std::make_shared<AddVideoViewController>();
    std::shared_ptr<NavigationController> navigation = std::make_shared<NavigationController>(screen);
};

// Cases 1 and 12 show the title's clamp to the range 3 to 9: 1 reads as a 3-hole round and 12 as a
// 9-hole one, while selectedHoles keeps the raw value.
TEST(AddVideoViewControllerTest, PanelTitleNamesTheRoundWithTheHolesClampedThereOnly)
{
    struct Case {
        int holes;
        const char* title;
    };
    for (const Case c : {Case{9, "Select an image or video\nof your 9-hole golf round"},
                         Case{3, "Select an image or video\nof your 3-hole golf round"},
                         Case{1, "Select an image or video\nof your 3-hole golf round"},
                         Case{12, "Select an image or video\nof your 9-hole golf round"}}) {
        // A fresh harness for each case, so no window or clock time carries over between cases.
        Harness harness;
        MediaScreen media(harness, c.holes);
        ASSERT_TRUE(media.panel().titleLabel);
        EXPECT_EQ(media.panel().titleLabel->text(), c.title);
        EXPECT_EQ(media.screen->selectedHoles, c.holes) << "the value handed on is not clamped";
        EXPECT_EQ(media.screen->title(), "Add your media");
        // Whatever the hole count, the media screen asks for images and videos, leaves out the
        // camera box and uses the clipboard's check mode.
        EXPECT_EQ(media.panel().kind, UploadContainerView::Kind::both);
        EXPECT_FALSE(media.panel().includeCamera);
        EXPECT_EQ(media.panel().clipboardMode, UploadContainerView::ClipboardMode::check);
    }
}

// The panel's width is a share of the view's width: 0.85 on a phone and 0.55 on a pad or desktop.
// Its height is 0.675 of that width, and it is centred horizontally with its middle 20 points
// above the view's middle.
TEST(AddVideoViewControllerTest, PanelIsCentredTwentyPointsAboveTheMiddleAtItsShare)
{
    struct Case {
        DeviceProfile profile;
        double share;
    };
    for (const Case& c : {Case{DeviceProfile::phone(), 0.85}, Case{DeviceProfile::pad(), 0.55},
                          Case{DeviceProfile::desktop(2), 0.55}}) {
        Harness harness(c.profile);
        MediaScreen media(harness);
        Rect view = harness.frameInWindow(*media.screen->view());
        Rect panel = harness.frameInWindow(media.panel());
        // Frames lie on the pixel grid.
        double pixel = 1 / c.profile.scale + 1e-9;
        EXPECT_NEAR(panel.width(), view.width() * c.share, pixel);
        EXPECT_NEAR(panel.height(), view.width() * c.share * 0.675, pixel);
        EXPECT_NEAR(panel.midX(), view.midX(), pixel);
        EXPECT_NEAR(panel.midY(), view.midY() - 20, pixel);
    }
    // The default phone gives a worked case: a view 390 points wide times 0.85 is 331.5, and times
    // 0.675 that is 223.7625, checked to a third of a point.
    Harness phone;
    MediaScreen media(phone);
    EXPECT_NEAR(phone.frameInWindow(media.panel()).width(), 331.5, 1.0 / 3);
    EXPECT_NEAR(phone.frameInWindow(media.panel()).height(), 223.7625, 1.0 / 3);
}

TEST(AddVideoViewControllerTest, BarShowsTheIconAndTheGearAndTheStoredAppearanceIsApplied)
{
    Harness harness;
    // The stored appearance is set before the screen exists, so its loading reads it; the stored 1
    // is expected to come out as the light style on the window.
    UserDefaults::standard().set(1, tarvel::DefaultsKeys::userInterfaceStyle);
    MediaScreen media(harness);
    auto& item = media.screen->navigationItem();
    ASSERT_TRUE(std::dynamic_pointer_cast<ImageView>(item.titleView()));
    EXPECT_EQ(harness.frameInWindow(*item.titleView()).size, (Size{32, 32}));
    ASSERT_TRUE(item.rightBarButtonItem());
    EXPECT_TRUE(item.rightBarButtonItem()->tintColor == Color::label());
    EXPECT_EQ(item.backButtonTitle(), "Back");
    EXPECT_EQ(harness.window()->overrideUserInterfaceStyle(), InterfaceStyle::light);
    EXPECT_TRUE(media.screen->view()->backgroundColor() == Color::systemGray6());
}

// The half second is counted from when the copy's URL appears: at 0.49 s the media screen is still
// on top, and after 0.01 s more the marking screen has been pushed.
TEST(AddVideoViewControllerTest, APickedVideoOpensTheHoleMarkingScreenHalfASecondLater)
{
    Harness harness;
    MediaScreen media(harness, 5);
    media.dropMovie();
    ASSERT_TRUE(media.screen->videoURL);
    // The delivered URL points at a copy, not at the fixture that was dropped.
    EXPECT_NE(media.screen->videoURL->path(), MediaFixtures::path(Fixture::landscape)) << "a private copy";
    harness.advance(0.49);
    EXPECT_EQ(media.top(), media.screen.get());
    harness.advance(0.01);

    auto* marking = dynamic_cast<AddTimestampsViewController*>(media.top());
    ASSERT_TRUE(marking);
    EXPECT_EQ(marking->videoURL, media.screen->videoURL);
    EXPECT_EQ(marking->screenshotsWhite, media.screen->screenshotsWhite);
    EXPECT_EQ(marking->screenshotsBlack, media.screen->screenshotsBlack);
    EXPECT_EQ(marking->selectedHoles, 5);
}

TEST(AddVideoViewControllerTest, APickedPhotoOpensTheResultScreenAtOnceWithoutTimes)
{
    Harness harness;
    MediaScreen media(harness, 4);
    harness.pasteboard().setImage(kit::testing::filledImage({6, 4}, Color::red()));
    harness.advance(0.8 + 0.5); // the watch's tick, then the box's appearance
    // The photo's result screen is on top right after the tap, with no clock advance, unlike the
    // video's half-second delay.
    harness.tap(*media.panel().fromClipboardButton);

    auto* result = dynamic_cast<FinalVideoViewController*>(media.top());
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->videoURL);
    ASSERT_TRUE(result->pickedImage);
    EXPECT_EQ(result->pickedImage->pixelWidth(), 6);
    EXPECT_EQ(result->screenshotsWhite, media.screen->screenshotsWhite);
    EXPECT_EQ(result->screenshotsBlack, media.screen->screenshotsBlack);
    EXPECT_EQ(result->selectedHoles, 4);
    EXPECT_TRUE(result->timestamps.empty());
}

// A pick that comes while the golfer is elsewhere opens nothing over where they are: neither when a screen
// was pushed or presented over the media screen before the copy came, nor when one came in the half
// second before the marking screen (a photo picked then opens its result screen, and keeps it).
TEST(AddVideoViewControllerTest, AResultReachesTheScreenOnlyWhileTheMediaScreenIsOnTop)
{
    // Five cases: a pushed screen or the settings covering the media screen either before the copy
    // arrives or during the half-second wait, plus a photo picked during that wait.
    struct Case {
        const char* what;
        bool beforeTheCopyComes;
        std::function<void(MediaScreen&)> cover;
    };
    auto pushAScreen = [](MediaScreen& media) {
        media.navigation->pushViewController(std::make_shared<ViewController>(), false);
    };
    auto presentSettings = [](MediaScreen& media) { media.screen->settingsButtonTapped(); };
    auto pickAPhoto = [](MediaScreen& media) { media.harness.tap(*media.panel().fromClipboardButton); };
    for (const Case& c : {Case{"a pushed screen", true, pushAScreen}, Case{"the settings", true, presentSettings},
                          Case{"a pushed screen", false, pushAScreen}, Case{"the settings", false, presentSettings},
                          Case{"a picked photo's result screen", false, pickAPhoto}}) {
        SCOPED_TRACE(std::string(c.what) + (c.beforeTheCopyComes ? " before the copy came" : " in the half second"));
        Harness harness;
        // Leftover copies from earlier cases are removed, so the emptiness check below sees only
        // what this case left.
        tarvel::testing::removeTemporaryCopies();
        MediaScreen media(harness);
        harness.pasteboard().setImage(kit::testing::filledImage({6, 4}, Color::red()));
        // The clipboard box has to be showing for the photo-picking cover to find its button.
        harness.advance(0.8 + 0.5); // the clipboard box is shown
        int delivered = 0;
        // Wraps the screen's own handler and counts calls, so the test can wait for the delivery
        // even when the screen then ignores it.
        media.panel().onResult = [&, toScreen = media.panel().onResult](const UploadContainerView::Result& result) {
            ++delivered;
            toScreen(result);
        };
        ASSERT_TRUE(harness.dropOnto(media.panel(), Harness::fileItems({MediaFixtures::path(Fixture::landscape)})));
        if (c.beforeTheCopyComes)
            c.cover(media);
        // The wait is on the delivery itself, because when the pick is ignored no videoURL ever
        // appears to wait for.
        ASSERT_TRUE(harness.runUntil([&] { return delivered == 1; }));
        // Covered before the copy came, the screen takes no URL and the copy is deleted. Covered
        // during the wait, the URL was already taken and only the push must not happen.
        if (c.beforeTheCopyComes) {
            EXPECT_FALSE(media.screen->videoURL);
            EXPECT_TRUE(tarvel::testing::temporaryCopies().empty()) << "a copy nobody was given is removed";
        } else {
            ASSERT_TRUE(media.screen->videoURL);
            c.cover(media);
        }
        // Whatever is on top after the cover must still be on top a second later, past the
        // half-second push.
        auto* over = media.top();
        harness.advance(1);
        EXPECT_EQ(media.top(), over);
        // No marking screen may be anywhere in the stack, not only on top.
        for (const auto& screen : media.navigation->viewControllers())
            EXPECT_FALSE(dynamic_cast<AddTimestampsViewController*>(screen.get()));
        // Closes a presented settings screen and lets the dismissal finish before this case's
        // harness goes away.
        if (media.navigation->presentedViewController())
            media.navigation->dismiss(false);
        harness.advance(1);
    }
}

// A pick that cannot be used says why on the media screen, in the console's words, and leaves the screen
// as it was once the golfer has read it.
TEST(AddVideoViewControllerTest, APickThatCannotBeUsedShowsWhyInAnAlert)
{
    // Three unusable picks: a truncated movie, a sound-only recording, and filler bytes under an
    // extension nothing reads.
    struct Case {
        const char* what;
        std::string name;
        std::string bytes;
    };
    const std::vector<Case> cases{
        {"a damaged movie", "round.mov", kit::testing::readBytes(MediaFixtures::path(Fixture::truncated))},
        {"a recording with sound only", "round.m4a", kit::testing::readBytes(MediaFixtures::path(Fixture::soundOnly))},
        {"a type nothing here reads", "round.xyz", std::string(4096, '\x42')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness harness;
        MediaScreen media(harness);
        // The file is written into the harness's home and then chosen through the Files picker.
        const std::string file = harness.home() + "/" + c.name;
        kit::testing::writeBytes(file, c.bytes);
        harness.tap(*media.panel().fromFilesButton);
        harness.advance(1);
        ASSERT_TRUE(harness.answerDocumentPicker(file));
        // The copying box disappearing marks the end of the load, whether it worked or failed.
        ASSERT_TRUE(harness.runUntil([&] { return !media.panel().copyingBox(); }));
        harness.advance(1); // the picker has gone
        ASSERT_TRUE(harness.presentedAlert());
        AlertController& alert = *harness.presentedAlert();
        EXPECT_EQ(alert.alertTitle(), "This File Cannot Be Used");
        ASSERT_TRUE(alert.message());
        // The alert's message starts with a fixed prefix, and the same text must also appear in
        // the console.
        EXPECT_TRUE(alert.message()->starts_with("The movie was not used: ")) << *alert.message();
        EXPECT_TRUE(harness.consoleContains(*alert.message()));
        ASSERT_EQ(alert.actions().size(), 1u);
        EXPECT_EQ(alert.actions().front()->title(), "OK");
        harness.advance(1);
        // Choosing the only action, OK, closes the alert and leaves the media screen on top with
        // no video taken.
        ASSERT_TRUE(harness.chooseAlertAction("OK"));
        harness.advance(1);
        EXPECT_FALSE(harness.presentedAlert());
        EXPECT_EQ(harness.topViewController(), media.navigation.get());
        EXPECT_EQ(media.top(), media.screen.get());
        EXPECT_FALSE(media.screen->videoURL);
    }
}

TEST(AddVideoViewControllerTest, GoingBackLeavesThePanelReadyForAnotherPick)
{
    Harness harness;
    MediaScreen media(harness);
    media.dropMovie();
    harness.advance(1);
    ASSERT_TRUE(dynamic_cast<AddTimestampsViewController*>(media.top()));
    auto firstCopy = media.screen->videoURL;

    // The golfer closes the hole-marking screen's instruction card before going back.
    if (media.navigation->presentedViewController())
        media.navigation->dismiss(false);
    harness.advance(1);
    media.navigation->popViewController(true);
    harness.advance(1);
    ASSERT_EQ(media.top(), media.screen.get());
    // Without clearing it, dropMovie's wait would end at once on the first pick's URL instead of
    // on the new copy.
    media.screen->videoURL.reset();
    media.dropMovie();
    harness.advance(1);
    auto* marking = dynamic_cast<AddTimestampsViewController*>(media.top());
    ASSERT_TRUE(marking);
    // The second pick makes a new copy rather than reusing the first.
    EXPECT_NE(marking->videoURL, firstCopy) << "every pick makes its own copy";
    // Two screens means the first marking screen was popped and only the new one sits above the
    // media screen.
    EXPECT_EQ(media.navigation->viewControllers().size(), 2u);
}

// With the screen as the window's root and no navigation controller, a pick still delivers a copy,
// but after the half second nothing covers the screen.
TEST(AddVideoViewControllerTest, WithoutANavigationStackNothingIsPushed)
{
    Harness harness;
    auto screen = std::make_shared<AddVideoViewController>();
    harness.makeWindow(screen);
    harness.advance(1);
    harness.dropOnto(*screen->uploadView, Harness::fileItems({MediaFixtures::path(Fixture::landscape)}));
    ASSERT_TRUE(harness.runUntil([&] { return screen->videoURL.has_value(); }));
    harness.advance(1);
    EXPECT_EQ(harness.topViewController(), screen.get());
}

} // namespace
