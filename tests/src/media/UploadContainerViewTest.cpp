/*
 * Checks the media panel's row of source boxes, camera, photos, files and clipboard, and the
 * clipboard watch behind it. In check mode a timer looks at the pasteboard every 0.8 s, adding the
 * clipboard box with a fade when usable content appears and taking it out at once when it goes;
 * off and always modes fix the row and have no timer. Other tests cover which content counts for
 * each kind, the row's width and spacing, the title's place, the panel's look, the timer's life as
 * the panel leaves and rejoins the window, and the blue outline during a drag. The fixture gives
 * each test a phone harness and a movie file to put on the pasteboard.
 */
#include "kit/foundation/Clock.h"
#include "kit/services/Pasteboard.h"
#include "kit/testing/ClipboardOwnerStandIn.h"
#include "kit/ui/Label.h"
#include "tests/kit/services/ServicesTestSupport.h"
#include "tests/src/media/MediaTestSupport.h"

#include <gtest/gtest.h>

using namespace kit;
using tarvel::UploadContainerView;
using tarvel::testing::PanelOnScreen;
using Kind = UploadContainerView::Kind;
using Mode = UploadContainerView::ClipboardMode;

namespace {

// A phone pixel is a third of a point, and the extra 1e-9 keeps an exact one-pixel difference
// inside EXPECT_NEAR.
constexpr double pixel = 1.0 / 3 + 1e-9; // frames lie on the phone's pixel grid

// A small red picture, enough for the pasteboard to hold an image.
Image picture() { return kit::testing::filledImage({4, 3}, Color::red()); }

PasteboardItem movieFileItem(const std::string& path) { return PasteboardItem::url(URL::fileURLWithPath(path)); }

class UploadContainerViewTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::phone()};
    std::string moviePath = harness.home() + "/round.mov";

    // The file only has to exist at moviePath; its text says the watch does not read it.
    void SetUp() override { kit::testing::writeBytes(moviePath, "not read by the watch"); }

    // Names each arranged box by which button it is, in order, so a row compares as a list; any
    // other view shows as "?".
    std::vector<std::string> row(const UploadContainerView& panel)
    {
        std::vector<std::string> names;
        for (const auto& box : panel.stack->arrangedSubviews()) {
            names.push_back(box == panel.fromCameraButton     ? "camera"
                            : box == panel.fromPhotosButton   ? "photos"
                            : box == panel.fromFilesButton    ? "files"
                            : box == panel.fromClipboardButton ? "clipboard"
                                                               : "?");
        }
        return names;
    }
    // A source box's icon box: the first item of the column inside the button.
    static View& iconBoxOf(Harness& harness, Button& box)
    {
        auto column = harness.findView<StackView>(&box);
        return *column->arrangedSubviews().front();
    }
    double presentedOpacity(View& view, double later)
    {
        // Reads the opacity the layer's animation shows `later` seconds from now without moving
        // the clock; -1 means there is no value.
        auto value = view.layer().presentationValue("opacity", harness.clock().mediaTime() + later);
        return value ? std::get<double>(*value) : -1;
    }
};

TEST_F(UploadContainerViewTest, WatchAddsTheClipboardBoxWithinATickAnimatedAndRemovesItAtOnce)
{
    PanelOnScreen shown(harness, Kind::both, Mode::check);
    auto& panel = *shown.panel;
    // With nothing usable on the pasteboard the row has two boxes, 24 points apart.
    EXPECT_EQ(row(panel), (std::vector<std::string>{"photos", "files"}));
    EXPECT_EQ(panel.stack->spacing(), 24);
    EXPECT_FALSE(panel.lastClipboardVisible);

    harness.pasteboard().setImage(picture());
    // Worked: the pasteboard changes at 0 and the tick at 0.8 s finds it, so 0.79 s still shows
    // two boxes and 0.80 s three.
    harness.advance(0.79);
    EXPECT_EQ(row(panel).size(), 2u) << "not before the next tick";
    harness.advance(0.01);
    EXPECT_EQ(row(panel), (std::vector<std::string>{"photos", "files", "clipboard"}));
    // Spacing drops from 24 to 0 once three boxes share the row.
    EXPECT_EQ(panel.stack->spacing(), 0);
    EXPECT_TRUE(panel.lastClipboardVisible);
    // The fade waits 0.05 s, so opacity is still 0 at 0.04 s, and it is done by 0.3 s.
    EXPECT_NEAR(presentedOpacity(*panel.fromClipboardButton, 0.04), 0, 1e-9) << "waits 0.05 s";
    EXPECT_NEAR(presentedOpacity(*panel.fromClipboardButton, 0.3), 1, 1e-9);
    harness.advance(0.5);
    // Once the animations end, the model values are at rest: full alpha and no transform.
    EXPECT_EQ(panel.fromClipboardButton->alpha(), 1);
    EXPECT_TRUE(panel.fromClipboardButton->transform() == AffineTransform::identity());

    // Removal needs only the next tick and no animation.
    harness.pasteboard().setItems({});
    harness.advance(0.8);
    EXPECT_EQ(row(panel), (std::vector<std::string>{"photos", "files"}));
    EXPECT_EQ(panel.fromClipboardButton->superviewPointer(), nullptr) << "taken out of the view tree, not faded";
    EXPECT_EQ(panel.stack->spacing(), 24);
}

// Each fetch from the desktop's clipboard is a round trip to another application: the watch asks only which
// types are offered, every tick, and the content is fetched when the golfer picks the clipboard box.
TEST_F(UploadContainerViewTest, TheWatchFetchesNoContentAndAPickFetchesWhatItTakes)
{
    Data png = picture().pngData().value();
    kit::testing::ClipboardOwnerStandIn owner({{"image/png", png}, {"video/quicktime", dataFromString("moov")}});
    PanelOnScreen shown(harness, Kind::both, Mode::check);
    // Five ticks over four seconds, none of which fetches content.
    for (int tick = 0; tick < 5; ++tick)
        harness.advance(0.8);
    EXPECT_EQ(row(*shown.panel), (std::vector<std::string>{"photos", "files", "clipboard"}));
    EXPECT_EQ(owner.contentFetches(), 0);

    harness.tap(*shown.panel->fromClipboardButton);
    ASSERT_TRUE(shown.awaitResult());
    ASSERT_TRUE(shown.results.front().image());
    // With both a picture and a movie offered, the pick fetches only the picture's format.
    EXPECT_EQ(owner.fetchedFormats(), std::vector<std::string>{"image/png"}) << "the picture, and not the movie";
}

TEST_F(UploadContainerViewTest, UsableContentDependsOnTheKind)
{
    struct Case {
        Kind kind;
        std::vector<PasteboardItem> items;
        bool usable;
        const char* what;
    };
    // A copied movie file counts for the photo and video kinds alike, a picture counts unless only
    // videos count, and text, a web address and an empty pasteboard never count here.
    const std::vector<Case> cases{
        {Kind::both, {PasteboardItem::image(picture())}, true, "a picture"},
        {Kind::video, {PasteboardItem::image(picture())}, false, "a picture where only videos count"},
        {Kind::photo, {movieFileItem(moviePath)}, true, "a movie counts for every kind"},
        {Kind::video, {movieFileItem(moviePath)}, true, "a copied movie file"},
        {Kind::both, {PasteboardItem::string("hello")}, false, "text"},
        {Kind::both, {PasteboardItem::url(*URL::string("https://example.com/round.mov"))}, false, "a web address"},
        {Kind::both, {}, false, "nothing"},
    };
    for (const auto& c : cases) {
        harness.pasteboard().setItems(c.items);
        PanelOnScreen shown(harness, c.kind, Mode::check);
        // A fresh panel is built after each pasteboard change, and its last box must agree with
        // clipboardHasUsableContent.
        EXPECT_EQ(shown.panel->clipboardHasUsableContent(), c.usable) << c.what;
        auto boxes = row(*shown.panel);
        EXPECT_EQ(!boxes.empty() && boxes.back() == "clipboard", c.usable) << c.what;
    }
}

TEST_F(UploadContainerViewTest, ClipboardUsableAtCreationIsInTheRowFromTheStartAndAppears)
{
    // Set before the panel exists, so the clipboard box is there without waiting for a tick yet
    // still starts from opacity 0.
    harness.pasteboard().setImage(picture());
    PanelOnScreen shown(harness, Kind::both, Mode::check);
    EXPECT_EQ(row(*shown.panel), (std::vector<std::string>{"photos", "files", "clipboard"}));
    EXPECT_EQ(shown.panel->stack->spacing(), 0);
    EXPECT_TRUE(shown.panel->fromClipboardButton->layer().hasAnimations());
    EXPECT_NEAR(presentedOpacity(*shown.panel->fromClipboardButton, 0), 0, 1e-9);
}

TEST_F(UploadContainerViewTest, ModesAndTheCameraShapeTheRowAndOnlyCheckWatches)
{
    struct Case {
        Mode mode;
        UploadContainerView::CameraBox camera;
        std::vector<std::string> row;
        double spacing;
        bool watches;
    };
    using Camera = UploadContainerView::CameraBox;
    // Worked: with the camera included, off mode has three boxes and spacing 0, like always mode
    // without the camera, so spacing follows the box count and not the mode.
    const std::vector<Case> cases{
        {Mode::off, Camera::excluded, {"photos", "files"}, 24, false},
        {Mode::always, Camera::excluded, {"photos", "files", "clipboard"}, 0, false},
        {Mode::check, Camera::excluded, {"photos", "files"}, 24, true},
        {Mode::always, Camera::included, {"camera", "photos", "files", "clipboard"}, 0, false},
        {Mode::off, Camera::included, {"camera", "photos", "files"}, 0, false},
    };
    for (const auto& c : cases) {
        PanelOnScreen shown(harness, Kind::both, c.mode, std::nullopt, c.camera);
        auto& panel = *shown.panel;
        EXPECT_EQ(row(panel), c.row);
        EXPECT_EQ(panel.stack->spacing(), c.spacing);
        // Only check mode keeps a timer.
        EXPECT_EQ(panel.clipboardTimer != nullptr, c.watches);
        harness.pasteboard().setImage(picture());
        harness.advance(1);
        // Worked: check mode starts with two boxes and has three after the second's wait; the
        // other modes keep their count.
        EXPECT_EQ(row(panel).size(), c.row.size() + (c.watches ? 1 : 0)) << "only the watch changes the row";
        // Cleared so the next case starts with an empty pasteboard.
        harness.pasteboard().setItems({});
    }
}

TEST_F(UploadContainerViewTest, FourBoxesMakeA440PointRowThatThePanelClips)
{
    PanelOnScreen shown(harness, Kind::both, Mode::always, std::nullopt, UploadContainerView::CameraBox::included);
    auto& panel = *shown.panel;
    Rect rowFrame = harness.frameInWindow(*panel.stack);
    Rect panelFrame = harness.frameInWindow(panel);
    // Four boxes of 110 points make 440; the panel clips whatever passes its edges.
    EXPECT_DOUBLE_EQ(rowFrame.width(), 440);
    EXPECT_DOUBLE_EQ(rowFrame.height(), 120);
    // The row stays centred across the panel even when it is wider than the panel.
    EXPECT_NEAR(rowFrame.midX(), panelFrame.midX(), pixel);
    EXPECT_TRUE(panel.clipsToBounds());
    for (const auto& box : panel.stack->arrangedSubviews())
        EXPECT_DOUBLE_EQ(harness.frameInWindow(*box).width(), 110);
}

TEST_F(UploadContainerViewTest, TitleSitsMidwayAboveTheIconsAndPushesTheRowDown)
{
    PanelOnScreen untitled(harness, Kind::both, Mode::off, std::nullopt);
    EXPECT_EQ(untitled.panel->titleLabel, nullptr);
    // Without a title the row sits at the panel's middle; with one it moves 30 points down.
    EXPECT_NEAR(harness.frameInWindow(*untitled.panel->stack).midY(), harness.frameInWindow(*untitled.panel).midY(), pixel);

    PanelOnScreen titled(harness, Kind::both, Mode::off);
    auto& panel = *titled.panel;
    Rect panelFrame = harness.frameInWindow(panel);
    Rect rowFrame = harness.frameInWindow(*panel.stack);
    ASSERT_TRUE(panel.titleLabel);
    Rect title = harness.frameInWindow(*panel.titleLabel);
    EXPECT_NEAR(rowFrame.midY(), panelFrame.midY() + 30, pixel);
    EXPECT_NEAR(title.midX(), panelFrame.midX(), pixel);
    // The icon boxes are 56 points high over a 10-point gap and the label, centred in the 120-point row.
    double iconTop = harness.frameInWindow(iconBoxOf(harness, *panel.fromPhotosButton)).minY();
    // The title's gap to the panel's top equals its gap to the top of the icons, within two
    // pixels, which is what midway means here.
    EXPECT_NEAR(title.minY() - panelFrame.minY(), iconTop - title.maxY(), 2 * pixel);
    EXPECT_EQ(panel.titleLabel->numberOfLines(), 2);
    // A height over 30 points shows that the text wraps onto the second line.
    EXPECT_GT(title.height(), 30) << "the title takes two lines";
}

TEST_F(UploadContainerViewTest, PanelLookOutlineAndBoxes)
{
    PanelOnScreen shown(harness, Kind::both, Mode::always);
    auto& panel = *shown.panel;
    harness.frameInWindow(panel);
    EXPECT_EQ(panel.cornerRadius(), 12);
    EXPECT_TRUE(*panel.backgroundColor() == Color::label().withAlphaComponent(0.05));
    auto& outline = *panel.dashBorder;
    EXPECT_EQ(outline.lineDashPattern(), (std::vector<double>{6, 4}));
    EXPECT_EQ(outline.lineWidth(), 2);
    EXPECT_TRUE(outline.strokeColor() == Color::gray());
    EXPECT_TRUE(outline.fillColor() == Color::clear());
    EXPECT_TRUE(outline.frame() == panel.bounds());
    EXPECT_TRUE(outline.path().boundingBox() == panel.bounds());

    std::vector<std::string> labels;
    for (const auto& box : panel.stack->arrangedSubviews()) {
        auto label = harness.findView<Label>(box.get());
        ASSERT_TRUE(label);
        labels.push_back(label->text());
        // A touch on the icon is a touch on the box's button.
        Point onIcon = harness.centerOf(iconBoxOf(harness, dynamic_cast<Button&>(*box)));
        // hitTest at the icon's centre must return the box itself, so a touch on the icon reaches
        // the box's button.
        EXPECT_EQ(shown.window->hitTest(onIcon, nullptr), box.get());
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"From photos", "From files", "From clipboard"}));
}

TEST_F(UploadContainerViewTest, LeavingTheWindowStopsTheWatchAndComingBackStartsAFreshOne)
{
    PanelOnScreen shown(harness, Kind::both, Mode::check);
    auto panel = shown.panel;
    auto firstTimer = panel->clipboardTimer;
    // The watch runs only while the panel is in the window; removing the panel invalidates the
    // timer and drops it.
    ASSERT_TRUE(firstTimer && firstTimer->isValid());

    panel->removeFromSuperview();
    EXPECT_FALSE(firstTimer->isValid());
    EXPECT_EQ(panel->clipboardTimer, nullptr);
    harness.pasteboard().setImage(picture());
    harness.advance(2);
    EXPECT_EQ(row(*panel).size(), 2u) << "no watch while away";

    // Adding the panel back checks the pasteboard at once, before any tick, and starts a new
    // timer.
    shown.screen->view()->addSubview(panel);
    EXPECT_EQ(row(*panel).back(), "clipboard") << "evaluated again on the way in";
    ASSERT_TRUE(panel->clipboardTimer);
    EXPECT_NE(panel->clipboardTimer, firstTimer);

    // A weak pointer shows whether anything still owns the last timer once every shared pointer to
    // the panel is dropped.
    std::weak_ptr<Timer> lastTimer = panel->clipboardTimer;
    panel->removeFromSuperview();
    shown.panel.reset();
    panel.reset();
    EXPECT_TRUE(lastTimer.expired()) << "a panel that is gone leaves no timer behind";
}

TEST_F(UploadContainerViewTest, HoveringDragTurnsTheOutlineBlueUntilItLeavesOrEnds)
{
    PanelOnScreen shown(harness, Kind::both, Mode::off);
    auto& outline = *shown.panel->dashBorder;
    auto items = Harness::fileItems({moviePath});
    // Hovering a movie file offers a copy and turns the outline blue; moving to (5, 5), outside
    // the panel, or ending the drag turns it grey again.
    EXPECT_EQ(harness.dragOver(*shown.panel, items), DropOperation::copy);
    EXPECT_TRUE(outline.strokeColor() == Color::systemBlue());
    harness.dragMoveTo({5, 5});
    EXPECT_TRUE(outline.strokeColor() == Color::gray()) << "left the panel";
    harness.dragOver(*shown.panel, items);
    EXPECT_TRUE(outline.strokeColor() == Color::systemBlue());
    harness.dragExit();
    EXPECT_TRUE(outline.strokeColor() == Color::gray()) << "given up";
}

} // namespace
