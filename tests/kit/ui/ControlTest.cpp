/*
 * Checks how controls turn touches into control events, and how those events reach actions and
 * targets, then checks a few concrete controls. The fixture's record adds one logging action for
 * each entry of touchEventNames, so events holds the names in the order they were sent. addButton
 * places a titled system button under the root view and records it. The harness supplies the
 * touches, answers or cancels the colour dialog, and keeps the haptic log.
 */
#include "kit/testing/Harness.h"
#include "kit/ui/Button.h"
#include "kit/ui/ColorPicker.h"
#include "kit/ui/ColorWell.h"
#include "kit/ui/FeedbackGenerator.h"
#include "kit/ui/Stepper.h"
#include "kit/ui/Switch.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

// Each entry pairs one event with the name logged for it; an event left out here is never
// recorded.
const std::vector<std::pair<ControlEvents, std::string>> touchEventNames = {
    {ControlEvent::touchDown, "touchDown"},
    {ControlEvent::touchDragInside, "dragInside"},
    {ControlEvent::touchDragOutside, "dragOutside"},
    {ControlEvent::touchDragEnter, "dragEnter"},
    {ControlEvent::touchDragExit, "dragExit"},
    {ControlEvent::touchUpInside, "upInside"},
    {ControlEvent::touchUpOutside, "upOutside"},
    {ControlEvent::touchCancel, "cancel"},
    {ControlEvent::valueChanged, "valueChanged"},
    {ControlEvent::primaryActionTriggered, "primary"},
};

class ControlTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::phone()};
    std::shared_ptr<Window> window = harness.makeWindow();
    View& root = *window->rootViewController()->view();
    std::vector<std::string> events;

    void record(Control& control)
    {
        // The init-capture copies each name into its own closure, so every action keeps its string
        // after the loop ends.
        for (const auto& [event, name] : touchEventNames)
            control.addAction([this, name = name](Control&) { events.push_back(name); }, event);
    }

    std::shared_ptr<Button> addButton(Rect frame)
    {
        auto button = std::make_shared<Button>(Button::Type::system);
        button->setFrame(frame);
        button->setTitle("Press");
        root.addSubview(button);
        record(*button);
        return button;
    }
};

TEST_F(ControlTest, ATapSendsTouchDownThenTouchUpInsideThenThePrimaryAction)
{
    auto button = addButton({100, 100, 120, 44});
    harness.touchDown(*button);
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_TRUE(button->isTracking());
    harness.touchUp();
    EXPECT_FALSE(button->isHighlighted());
    // The primary action follows touchUpInside on the same release. Highlight and tracking hold
    // only while the finger is down.
    EXPECT_EQ(events, (std::vector<std::string>{"touchDown", "upInside", "primary"}));
}

TEST_F(ControlTest, DraggingOutAndLiftingOutsideSendsDragExitAndNoTouchUpInside)
{
    auto button = addButton({100, 100, 120, 44});
    // The button spans x 100 to 220 and y 100 to 144; the first move stays inside and sends
    // dragInside.
    harness.touchDown(Point{160, 122});
    harness.touchMove({170, 122});
    harness.touchMove({170, 300}); // beyond the slop the platform allows around a control
    // Leaving sends dragExit and dragOutside on the same move and drops the highlight. The next
    // move outside sends only dragOutside. Release there sends upOutside and no primary action.
    EXPECT_FALSE(button->isHighlighted());
    harness.touchMove({180, 310});
    harness.touchUp({180, 310});
    EXPECT_EQ(events, (std::vector<std::string>{"touchDown", "dragInside", "dragExit", "dragOutside",
                                                "dragOutside", "upOutside"}));
}

TEST_F(ControlTest, ATouchNearTheEdgeStillCountsAsInsideAndComingBackSendsDragEnter)
{
    auto button = addButton({100, 100, 120, 44});
    harness.touchDown(Point{160, 122});
    harness.touchMove({160, 180}); // 36 points below: within the slop
    // This move is far past the slop and exits. The move back to 120 sends dragEnter and then
    // dragInside, so release counts as a normal tap.
    harness.touchMove({160, 400});
    harness.touchMove({160, 120});
    harness.touchUp({160, 120});
    EXPECT_EQ(events, (std::vector<std::string>{"touchDown", "dragInside", "dragExit", "dragOutside", "dragEnter",
                                                "dragInside", "upInside", "primary"}));
}

TEST_F(ControlTest, ACancelledTouchSendsTouchCancelAndUnhighlights)
{
    auto button = addButton({100, 100, 120, 44});
    harness.touchDown(*button);
    // A cancel ends tracking without any touch-up event.
    harness.touchCancel();
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_FALSE(button->isTracking());
    EXPECT_EQ(events, (std::vector<std::string>{"touchDown", "cancel"}));
}

TEST_F(ControlTest, ADisabledControlSendsNothing)
{
    auto button = addButton({100, 100, 120, 44});
    button->setEnabled(false);
    harness.tap(*button);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(button->state(), ControlState::disabled);
}

// Logs its name, or its name and the sender's current title, into a log it holds by reference.
class Recorder : public std::enable_shared_from_this<Recorder> {
public:
    explicit Recorder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void tapped() { log_.push_back(name_); }
    void tappedBy(Button& sender) { log_.push_back(name_ + ":" + *sender.currentTitle()); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

TEST_F(ControlTest, TargetsRunInRegistrationOrderAndAGoneTargetIsSkipped)
{
    auto button = addButton({100, 100, 120, 44});
    events.clear();
    auto first = std::make_shared<Recorder>(events, "first");
    auto second = std::make_shared<Recorder>(events, "second");
    auto third = std::make_shared<Recorder>(events, "third");
    // A null target clears the actions that record added, so only the recorders' entries appear
    // below.
    button->removeTarget(nullptr);
    button->addTarget(first, &Recorder::tapped, ControlEvent::touchUpInside);
    button->addTarget(second, &Recorder::tappedBy, ControlEvent::touchUpInside);
    button->addTarget(third, &Recorder::tapped, ControlEvent::touchUpInside | ControlEvent::touchDown);
    // The button does not keep its targets alive: once second is gone, its entry is skipped.
    second.reset();
    harness.tap(*button);
    // touchDown reaches only third. touchUpInside reaches first, then third, in the order they
    // were added.
    EXPECT_EQ(events, (std::vector<std::string>{"third", "first", "third"}));

    events.clear();
    // Removes third for touchDown only; it still receives touchUpInside.
    button->removeTarget(third.get(), ControlEvent::touchDown);
    harness.tap(*button);
    EXPECT_EQ(events, (std::vector<std::string>{"first", "third"}));
}

class SelfTargetingButton : public Button {
public:
    int downs = 0;
    void pressed() { ++downs; }
};

TEST_F(ControlTest, AButtonThatIsItsOwnTargetIsNotKeptAliveByIt)
{
    auto button = std::make_shared<SelfTargetingButton>();
    button->setFrame({10, 200, 100, 40});
    // The target is a raw pointer to the button itself, so it adds no owner.
    button->addTarget(button.get(), &SelfTargetingButton::pressed, ControlEvent::touchDown);
    root.addSubview(button);
    harness.tap(*button);
    EXPECT_EQ(button->downs, 1);

    std::weak_ptr<SelfTargetingButton> weak = button;
    button->removeFromSuperview();
    button.reset();
    // Once out of the view tree and reset, nothing holds the button, so the self-target formed no
    // cycle.
    EXPECT_TRUE(weak.expired());
}

TEST_F(ControlTest, ApplicationEventsOnHighBitsGoOutSynchronouslyThroughSendActions)
{
    constexpr ControlEvents interactionDidEnd = 1u << 26, didBegin = 1u << 27, didChange = 1u << 28,
                            didEnd = 1u << 29;
    auto control = std::make_shared<Control>(Rect(0, 0, 10, 10));
    std::vector<int> order;
    control->addAction([&](Control&) { order.push_back(26); }, interactionDidEnd);
    control->addAction([&](Control&) { order.push_back(27); }, didBegin);
    control->addAction([&](Control&) { order.push_back(28); }, didChange);
    control->addAction([&](Control&) { order.push_back(29); }, didEnd);
    control->sendActions(didBegin);
    control->sendActions(didChange);
    // The 0 between the sends shows each sendActions call ran its actions before returning.
    order.push_back(0);
    // One call with both bits runs the actions in the order they were added, so 26 comes before
    // 29.
    control->sendActions(didEnd | interactionDidEnd);
    EXPECT_EQ(order, (std::vector<int>{27, 28, 0, 26, 29}));
    EXPECT_EQ(control->allControlEvents(), interactionDidEnd | didBegin | didChange | didEnd);
}

TEST_F(ControlTest, StepperStepsOnTouchDownAndStaysWithinItsBounds)
{
    auto stepper = std::make_shared<Stepper>();
    stepper->setFrame({100, 300, 94, 32});
    stepper->setMinimumValue(1);
    stepper->setMaximumValue(3);
    stepper->setValue(1);
    root.addSubview(stepper);
    int changes = 0;
    stepper->addAction([&](Control&) { ++changes; }, ControlEvent::valueChanged);
    // The stepper spans x 100 to 194; 120 hits its left, minus half and 175 its right, plus half.
    Point minus{120, 316}, plus{175, 316};

    harness.tap(minus);
    // Minus at the minimum leaves the value at 1 and sends no valueChanged.
    EXPECT_EQ(stepper->value(), 1);
    EXPECT_EQ(changes, 0);
    harness.touchDown(plus);
    // The value steps on touch down, before the touch lifts.
    EXPECT_EQ(stepper->value(), 2);
    harness.touchUp();
    harness.tap(plus);
    harness.tap(plus);
    EXPECT_EQ(stepper->value(), 3);
    // The third plus press comes at the maximum, so only two presses change the value.
    EXPECT_EQ(changes, 2);

    stepper->setMaximumValue(2);
    // Lowering the maximum clamps the current value, and setValue clamps below the minimum.
    EXPECT_EQ(stepper->value(), 2);
    stepper->setValue(-5);
    EXPECT_EQ(stepper->value(), 1);
    stepper->setWraps(true);
    // With wraps on, minus from the minimum goes round to the maximum, 2.
    harness.tap(minus);
    EXPECT_EQ(stepper->value(), 2);
}

TEST_F(ControlTest, SwitchFlipsOnATapAndSendsValueChanged)
{
    auto toggle = std::make_shared<Switch>();
    toggle->setFrame({200, 400, 51, 31});
    root.addSubview(toggle);
    record(*toggle);
    harness.tap(*toggle);
    EXPECT_TRUE(toggle->isOn());
    toggle->setOn(false);
    // Setting the value in code added no event: the log holds only what the tap sent.
    EXPECT_EQ(events, (std::vector<std::string>{"touchDown", "upInside", "valueChanged"}));
    EXPECT_EQ(toggle->intrinsicContentSize(), (Size{51, 31}));
}

TEST_F(ControlTest, ColorWellAsksTheColourDialogAndTakesItsOpaqueAnswer)
{
    auto well = std::make_shared<ColorWell>();
    well->setFrame({300, 300, 30, 30});
    well->setSelectedColor(Color::black());
    well->setSupportsAlpha(false);
    root.addSubview(well);
    int changes = 0;
    well->addAction([&](Control&) { ++changes; }, ControlEvent::valueChanged);

    harness.tap(*well);
    ASSERT_TRUE(harness.isColorDialogOpen());
    // The request carries the well's alpha setting and its current colour.
    EXPECT_FALSE(ColorPicker::pendingRequest()->supportsAlpha);
    EXPECT_EQ(ColorPicker::pendingRequest()->initialColor, Color::black());
    EXPECT_TRUE(harness.answerColorDialog(Color::rgba(1, 1, 0, 0.4)));
    // The well drops the answer's alpha of 0.4 because it does not support alpha.
    EXPECT_EQ(well->selectedColor(), Color::rgba(1, 1, 0, 1));
    EXPECT_EQ(changes, 1);

    harness.tap(*well);
    // A cancel keeps the colour and sends no valueChanged. With no dialog open, a later answer is
    // refused.
    EXPECT_TRUE(harness.cancelColorDialog());
    EXPECT_EQ(well->selectedColor(), Color::rgba(1, 1, 0, 1));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(harness.answerColorDialog(Color::red()));
}

TEST_F(ControlTest, AnInstalledPresenterAnswersInsteadOfTheHarness)
{
    std::optional<ColorPickerRequest> seen;
    // The presenter calls its completion before returning, so the colour is set by the time the
    // tap returns and the harness dialog never opens.
    ColorPicker::setPresenter([&](const ColorPickerRequest& request, ColorPicker::Completion completion) {
        seen = request;
        completion(Color::systemRed());
    });
    auto well = std::make_shared<ColorWell>();
    well->setFrame({300, 300, 30, 30});
    root.addSubview(well);
    harness.tap(*well);
    EXPECT_TRUE(seen.has_value());
    EXPECT_FALSE(harness.isColorDialogOpen());
    EXPECT_EQ(well->selectedColor(), Color::systemRed());
}

TEST_F(ControlTest, ButtonContentFollowsStateAndPlacementAttributes)
{
    auto button = std::make_shared<Button>();
    button->setFrame({20, 500, 120, 31});
    button->setTitle("   9     ");
    button->setTitle("held", ControlState::highlighted);
    button->setTitleFont(Font::systemFont(16));
    Image chevron = symbolImage("chevron.up.chevron.down", {11, FontWeight::regular});
    button->setImage(chevron);
    button->setContentHorizontalAlignment(ContentHorizontalAlignment::left);
    root.addSubview(button);
    EXPECT_EQ(button->currentTitleColor(), Color::white());
    EXPECT_EQ(button->currentImage(), symbolImage("chevron.up.chevron.down", {11, FontWeight::regular}));
    // Symbol images compare by name and configuration; the same name at size 12 is a different
    // image.
    EXPECT_NE(button->currentImage(), symbolImage("chevron.up.chevron.down", {12, FontWeight::regular}));

    Rect title = button->titleRect(), image = button->imageRect();
    // Left alignment in left-to-right order puts the image at the left edge and the title right
    // after it.
    EXPECT_NEAR(image.x(), 0, 1e-9);
    EXPECT_NEAR(title.x(), image.maxX(), 1e-9);

    button->setSemanticContentAttribute(SemanticContentAttribute::forceRightToLeft);
    title = button->titleRect();
    image = button->imageRect();
    // Forcing right-to-left swaps the order: the title comes first and the image follows it.
    EXPECT_NEAR(title.x(), 0, 1e-9);
    EXPECT_NEAR(image.x(), title.maxX(), 1e-9);

    // Insets run top, left, bottom, right. The -10 on the left moves only the image 10 points
    // left; the title keeps its place.
    button->setImageEdgeInsets({1, -10, 0, 0});
    EXPECT_NEAR(button->imageRect().x(), image.x() - 10, 1e-9);
    EXPECT_NEAR(button->imageRect().y(), image.y() + 0.5, 1e-9); // centred: both edges share the move
    EXPECT_EQ(button->titleRect(), title);

    harness.touchDown(*button);
    // While the touch is down the highlighted title replaces the normal one. After release the
    // padded title returns, spaces included, and the text search matches it exactly.
    EXPECT_EQ(button->currentTitle(), "held");
    harness.touchUp();
    EXPECT_EQ(button->currentTitle(), "   9     ");
    EXPECT_EQ(harness.findViewWithText("   9     "), button);
}

TEST_F(ControlTest, AClearButtonOverAViewTakesItsTapsUnlessItTakesNoTouches)
{
    auto toast = std::make_shared<View>();
    toast->setTranslatesAutoresizingMaskIntoConstraints(false);
    toast->setBackgroundColor(Color::white());
    window->addSubview(toast);
    // The toast sits 56 points below the window top, 200 wide and centred on the 390-point width.
    // It spans x 95 to 295 and y 56 to 113, so (195, 80) is inside it.
    auto top = toast->topAnchor().constraintEqualTo(window->topAnchor(), 56);
    LayoutConstraint::activate({top, toast->centerXAnchor().constraintEqualTo(window->centerXAnchor()),
                                toast->widthAnchor().constraintEqualToConstant(200),
                                toast->heightAnchor().constraintEqualToConstant(57)});
    auto tapButton = std::make_shared<Button>();
    tapButton->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The button has no title and no background, yet it fills the toast and takes the tap.
    toast->addSubview(tapButton);
    LayoutConstraint::activate({tapButton->leadingAnchor().constraintEqualTo(toast->leadingAnchor()),
                                tapButton->trailingAnchor().constraintEqualTo(toast->trailingAnchor()),
                                tapButton->topAnchor().constraintEqualTo(toast->topAnchor()),
                                tapButton->bottomAnchor().constraintEqualTo(toast->bottomAnchor())});
    int taps = 0;
    tapButton->addAction([&](Control& sender) {
        ++taps;
        EXPECT_EQ(sender.superview(), toast);
    }, ControlEvent::touchUpInside);
    harness.tap(Point{195, 80});
    EXPECT_EQ(taps, 1);

    // The constraint that places the toast's top is found again among the window's.
    const auto& held = window->constraints();
    // Activation placed the constraint among the window's constraints, and the one found is the
    // same object.
    auto found = std::find_if(held.begin(), held.end(), [&](const auto& c) {
        return c->firstItem() == toast.get() && c->firstAttribute() == LayoutAttribute::top;
    });
    ASSERT_NE(found, held.end());
    EXPECT_EQ(*found, top);

    // With interaction off the button no longer takes the touch, so the count stays at 1.
    tapButton->setUserInteractionEnabled(false);
    harness.tap(Point{195, 80});
    EXPECT_EQ(taps, 1);
}

TEST_F(ControlTest, HapticsAreRecordedInOrder)
{
    ImpactFeedbackGenerator(ImpactFeedbackGenerator::Style::soft).impactOccurred();
    SelectionFeedbackGenerator().selectionChanged();
    ImpactFeedbackGenerator heavy(ImpactFeedbackGenerator::Style::heavy);
    heavy.prepare();
    heavy.impactOccurred();
    // prepare adds no entry: the three calls that deliver feedback give three entries, in call
    // order.
    ASSERT_EQ(harness.haptics().size(), 3u);
    EXPECT_EQ(harness.haptics()[0], (HapticEvent{HapticEvent::Kind::impact, "soft", 1}));
    EXPECT_EQ(harness.haptics()[1].kind, HapticEvent::Kind::selection);
    EXPECT_EQ(harness.haptics()[2].style, "heavy");
}

} // namespace
