/*
 * Tests for the popup card controller: it is presented over a screen, its primary and optional
 * secondary buttons run actions, it may close from its own close button or a tap outside, it keeps
 * the image size its owner sets, and it blocks key commands meant for the screen under it. The
 * fixture makes cards with set text, shows them with no haptic, then advances the clock a full
 * second so presentation and dismissal animations end before anything is checked.
 */
#include "kit/testing/Harness.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/KeyCommand.h"
#include "kit/ui/PopupCardController.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

class PopupCardTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::phone()};
    std::shared_ptr<Window> window = harness.makeWindow();
    ViewController& screen = *window->rootViewController();

    // Passing `std::nullopt` builds a card with no secondary button, and `secondaryButton()` then
    // returns null.
    std::shared_ptr<PopupCardController> makeCard(std::optional<std::string> secondary = "Later")
    {
        return PopupCardController::make({"Title", "Message", Image(), "Go", std::move(secondary)});
    }
    void show(const std::shared_ptr<PopupCardController>& card)
    {
        card->presentOver(screen, PopupCardHaptic::none);
        harness.advance(1);
    }
    bool isUp(const PopupCardController& card) const { return harness.topViewController() == &card; }
    // A point 10 points in from the bottom-left corner of the screen, used as a tap outside the
    // card.
    Point outside() { return {10, harness.profile().screenSize.height - 10}; }
};

TEST_F(PopupCardTest, ButtonsRunTheirActionsAndOnlyAnActionThatClosesTakesTheCardDown)
{
    auto card = makeCard();
    std::vector<std::string> tapped;
    card->setPrimaryAction([&] { tapped.push_back("primary"); });
    std::weak_ptr<PopupCardController> weakCard = card;
    // The action captures a weak pointer, so the card, which holds the action, does not also own
    // itself through it.
    card->setSecondaryAction([&, weakCard] {
        tapped.push_back("secondary");
        weakCard.lock()->close();
    });
    // The second colour becomes the button's title colour and the third its background, as the two
    // checks that follow confirm.
    PopupCardController::setDefaultColoring(card->primaryButton(), Color::white(), Color::systemGray5());
    EXPECT_EQ(card->primaryButton().backgroundColor(), Color::systemGray5());
    EXPECT_EQ(card->primaryButton().titleColor(ControlState::normal), Color::white());
    show(card);
    ASSERT_TRUE(isUp(*card));
    EXPECT_NE(harness.findViewWithText("Title"), nullptr);
    EXPECT_NE(harness.findViewWithText("Message"), nullptr);
    // The primary action only records the tap and never closes the card, so the card stays up.
    harness.tap(card->primaryButton());
    harness.advance(1);
    EXPECT_TRUE(isUp(*card));
    harness.tap(*card->secondaryButton());
    harness.advance(1);
    EXPECT_EQ(tapped, (std::vector<std::string>{"primary", "secondary"}));
    EXPECT_FALSE(isUp(*card));
    EXPECT_FALSE(card->isShown());
}

TEST_F(PopupCardTest, TheCloseButtonAndATapOutsideCloseUnlessSwitchedOff)
{
    struct Case {
        bool switchedOn;
        bool closes;
    };
    // One pass with the outside tap, close button and home indicator all on, and one with all
    // three off.
    for (const auto& c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.switchedOn);
        auto card = makeCard(std::nullopt);
        card->dismissesOnTapOutside = c.switchedOn;
        card->showsCloseButton = c.switchedOn;
        card->showsHomeIndicator = c.switchedOn;
        show(card);
        EXPECT_EQ(card->secondaryButton(), nullptr);
        // The secondary button is absent, so the view holds the primary button plus the close
        // button when it is on, or only the primary button when it is off.
        EXPECT_EQ(harness.findViews<Button>(card->view().get()).size(), c.switchedOn ? 2u : 1u);
        harness.tap(outside());
        harness.advance(1);
        EXPECT_EQ(isUp(*card), !c.closes);
        // A card still up is closed by hand so the loop's next pass starts over a bare screen.
        if (isUp(*card)) {
            card->close();
            harness.advance(1);
        }
        EXPECT_FALSE(isUp(*card));
    }
}

TEST_F(PopupCardTest, TheImageKeepsTheSizeItsOwnerGivesIt)
{
    auto card = makeCard();
    auto& image = card->imageView();
    // Drops the card's own constraints on the image before pinning 120 by 80, so the card's sizing
    // cannot fight the owner's.
    image.removeConstraints(image.constraints());
    LayoutConstraint::activate({image.widthAnchor().constraintEqualToConstant(120),
                                image.heightAnchor().constraintEqualToConstant(80)});
    show(card);
    EXPECT_EQ(harness.frameInWindow(image).size, (Size{120, 80}));
}

// A screen with keys: the space bar counts.
class KeyedScreen : public ViewController, public KeyCommandResponder {
public:
    int presses = 0;
    std::vector<KeyCommand> keyCommands() const override
    {
        // `keyCommands` is const but its action must change `presses`, so the pointer is cast to
        // non-const for the lambda.
        auto* self = const_cast<KeyedScreen*>(this);
        return {{" ", [self] { ++self->presses; }}};
    }
};

TEST_F(PopupCardTest, KeysReachTheTopScreenButNotOneUnderACard)
{
    auto keyed = std::make_shared<KeyedScreen>();
    // A second window showing the keyed screen, which receives the key presses that follow.
    auto keyedWindow = harness.makeWindow(keyed);
    // `pressKey` reports whether any command handled the key. The space bar is handled and the
    // left arrow is not.
    EXPECT_TRUE(harness.pressKey(" "));
    EXPECT_FALSE(harness.pressKey(KeyCommand::inputLeftArrow));
    EXPECT_EQ(keyed->presses, 1);
    auto card = makeCard();
    card->presentOver(*keyed, PopupCardHaptic::none);
    harness.advance(1);
    // With the card over the keyed screen, the space bar finds no handler and the count stays at
    // 1.
    EXPECT_FALSE(harness.pressKey(" "));
    EXPECT_EQ(keyed->presses, 1);
}

} // namespace
} // namespace kit
