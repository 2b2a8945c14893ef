/*
 * Exercises constraint layout of views, layout guides, stack views and labels inside a
 * phone-profile window, through a fixture that builds the window and reaches its root view. Each
 * test activates constraints and lets layout run through layoutWindow, through runPending or by
 * asking the harness for a frame. It then compares frames with hand-computed rectangles, often on
 * the 3x pixel grid, hence the near comparisons. Two helper views stand in for controls: one with
 * a settable intrinsic size, one that places its subviews by hand. The harness's console lines
 * record dropped constraints, and a last test drives a layout engine directly on a tree outside
 * any window.
 */
#include "kit/testing/Harness.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutGuide.h"
#include "kit/ui/StackView.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kit;

namespace {

// Returns a view ready for constraint placement but without a superview; each test adds it to a
// tree itself.
std::shared_ptr<View> constrainedView()
{
    auto view = std::make_shared<View>();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    return view;
}

// A view that reports a fixed intrinsic size, which a test may change.
class SizedView : public View {
public:
    // Opts out of autoresizing constraints at construction, so tests and stack views need not do
    // it.
    explicit SizedView(Size size) : size_(size) { setTranslatesAutoresizingMaskIntoConstraints(false); }
    Size intrinsicContentSize() const override { return size_; }
    void setSize(Size size)
    {
        size_ = size;
        // Marks the intrinsic size as changed so the next layout pass reads the new size rather
        // than the old one.
        invalidateIntrinsicContentSize();
    }

private:
    Size size_;
};

// Frames on the pixel grid of a 3x screen are thirds, which floating point only nearly keeps.
void expectFrame(Rect actual, Rect expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

class LayoutTest : public ::testing::Test {
protected:
    Harness harness{DeviceProfile::phone()};
    std::shared_ptr<Window> window = harness.makeWindow();
    View& root = *window->rootViewController()->view();

    // Frame in window coordinates from the harness; tests call it with no layoutWindow before it
    // and expect a solved frame.
    Rect frameOf(View& view) { return harness.frameInWindow(view); }
};

TEST_F(LayoutTest, RootViewFillsTheWindowAndItsSafeAreaComesFromTheProfile)
{
    EXPECT_EQ(root.frame(), Rect(0, 0, 390, 844));
    // The root's frame is checked before any layout pass, the safe-area insets only after one.
    window->layoutWindow();
    EXPECT_EQ(root.safeAreaInsets(), (EdgeInsets{47, 0, 34, 0}));
    // The guide starts at the top inset of 47 and spans 844 - 47 - 34 = 763 points.
    EXPECT_EQ(root.safeAreaLayoutGuide().layoutFrame(), Rect(0, 47, 390, 763));
}

TEST_F(LayoutTest, CentresInTheSafeAreaOfThePhone)
{
    auto box = constrainedView();
    root.addSubview(box);
    auto& safe = root.safeAreaLayoutGuide();
    // Centred horizontally in the full-width safe area, x is (390 - 100) / 2 = 145.
    LayoutConstraint::activate({
        box->centerXAnchor().constraintEqualTo(safe.centerXAnchor()),
        box->centerYAnchor().constraintEqualTo(safe.centerYAnchor()),
        box->widthAnchor().constraintEqualToConstant(100),
        box->heightAnchor().constraintEqualToConstant(100),
    });
    // The safe area runs from 47 to 810: its middle is 428.5, so the top is 378.5, which goes to the
    // nearest pixel of the 3x screen.
    expectFrame(frameOf(*box), Rect(145, 1136.0 / 3, 100, 100));
}

TEST_F(LayoutTest, LowPriorityWidthLosesToARequiredOne)
{
    auto card = constrainedView();
    root.addSubview(card);
    auto zeroWidth = card->widthAnchor().constraintEqualToConstant(0);
    // At 250 this zero width loses to the required 0.9 × 390 = 351; centring gives x = 19.5, which
    // is 58.5 pixels at 3x and lands on pixel 59, and y is 47 + 32 = 79.
    zeroWidth->setPriority(250);
    LayoutConstraint::activate({
        card->topAnchor().constraintEqualTo(root.safeAreaLayoutGuide().topAnchor(), 32),
        card->centerXAnchor().constraintEqualTo(root.safeAreaLayoutGuide().centerXAnchor()),
        card->widthAnchor().constraintEqualTo(root.widthAnchor(), 0.9),
        zeroWidth,
        card->heightAnchor().constraintEqualToConstant(40),
    });
    expectFrame(frameOf(*card), Rect(59.0 / 3, 79, 351, 40)); // x = 19.5 on the pixel grid
}

TEST_F(LayoutTest, InequalityHoldsAgainstAnEqualityAtHighPriority)
{
    auto button = constrainedView();
    auto panel = constrainedView();
    root.addSubview(button);
    root.addSubview(panel);
    auto wantsBottom = panel->bottomAnchor().constraintEqualTo(root.bottomAnchor());
    // At 750 the panel's wish to reach the root's bottom at 844 gives way to the required
    // inequality against the button.
    wantsBottom->setPriority(750);
    LayoutConstraint::activate({
        button->bottomAnchor().constraintEqualTo(root.safeAreaLayoutGuide().bottomAnchor(), -16),
        button->heightAnchor().constraintEqualToConstant(64),
        button->leadingAnchor().constraintEqualTo(root.leadingAnchor()),
        button->trailingAnchor().constraintEqualTo(root.trailingAnchor()),
        panel->heightAnchor().constraintEqualToConstant(150),
        panel->leadingAnchor().constraintEqualTo(root.leadingAnchor(), 20),
        panel->widthAnchor().constraintEqualToConstant(350),
        panel->bottomAnchor().constraintLessThanOrEqualTo(button->topAnchor(), -44),
        wantsBottom,
    });
    // The button's bottom is 810 - 16 = 794 and its top 794 - 64 = 730.
    EXPECT_EQ(frameOf(*button), Rect(0, 730, 390, 64));
    // The inequality caps the panel's bottom at 730 - 44 = 686, and the 750 equality pushes it
    // down to that cap, so the top is 686 - 150 = 536.
    EXPECT_EQ(frameOf(*panel), Rect(20, 536, 350, 150));
}

TEST_F(LayoutTest, StackViewCollapsesAHiddenArrangedView)
{
    auto stack = std::make_shared<StackView>();
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    stack->setAxis(LayoutAxis::vertical);
    stack->setSpacing(4);
    std::vector<std::shared_ptr<View>> rows;
    for (int i = 0; i < 3; ++i) {
        rows.push_back(constrainedView());
        rows.back()->heightAnchor().constraintEqualToConstant(30)->setActive(true);
        stack->addArrangedSubview(rows.back());
    }
    root.addSubview(stack);
    LayoutConstraint::activate({
        stack->topAnchor().constraintEqualTo(root.topAnchor(), 100),
        stack->leadingAnchor().constraintEqualTo(root.leadingAnchor(), 10),
        stack->widthAnchor().constraintEqualToConstant(200),
    });
    // Three rows of 30 with two gaps of 4 make 98; the third row starts at 100 + 2 × 34 = 168, and
    // every row's width of 200 comes from the stack.
    EXPECT_EQ(frameOf(*stack), Rect(10, 100, 200, 98));
    EXPECT_EQ(frameOf(*rows[2]), Rect(10, 168, 200, 30));

    rows[1]->setHidden(true);
    // runPending lets the pending layout run before any frame is read.
    harness.runPending();
    // The hidden row and one gap drop out: 2 × 30 + 4 = 64, and the third row moves up to 100 + 34
    // = 134.
    EXPECT_EQ(frameOf(*stack), Rect(10, 100, 200, 64));
    EXPECT_EQ(frameOf(*rows[0]), Rect(10, 100, 200, 30));
    EXPECT_EQ(frameOf(*rows[2]), Rect(10, 134, 200, 30));
    // No conflict report may appear while the stack collapses the hidden row.
    EXPECT_TRUE(harness.consoleLines().empty());

    rows[1]->setHidden(false);
    harness.runPending();
    // Shown again, the middle row takes back its place at 134.
    EXPECT_EQ(frameOf(*rows[1]), Rect(10, 134, 200, 30));
}

TEST_F(LayoutTest, StackViewFollowsArrangedViewsAddedMovedAndRemoved)
{
    auto stack = std::make_shared<StackView>();
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    stack->setSpacing(5);
    auto a = std::make_shared<SizedView>(Size{10, 10});
    auto b = std::make_shared<SizedView>(Size{20, 10});
    auto c = std::make_shared<SizedView>(Size{30, 10});
    stack->addArrangedSubview(a);
    stack->addArrangedSubview(b);
    root.addSubview(stack);
    LayoutConstraint::activate({stack->leadingAnchor().constraintEqualTo(root.leadingAnchor()),
                                stack->topAnchor().constraintEqualTo(root.topAnchor())});
    window->layoutWindow();
    // a and b side by side with spacing 5: 10 + 5 + 20 = 35 wide, and 10 tall.
    EXPECT_EQ(stack->frame().size, (Size{35, 10}));

    stack->insertArrangedSubview(c, 0);
    window->layoutWindow();
    // c now comes first: c at 0, a at 30 + 5 = 35, b at 35 + 10 + 5 = 50.
    EXPECT_EQ(c->frame().x(), 0);
    EXPECT_EQ(a->frame().x(), 35);
    EXPECT_EQ(b->frame().x(), 50);

    stack->insertArrangedSubview(b, 0); // moves it
    window->layoutWindow();
    EXPECT_EQ(b->frame().x(), 0);
    // Moving b adds no second entry, so the count stays at 3.
    EXPECT_EQ(stack->arrangedSubviews().size(), 3u);

    // Removing a from its superview also takes it out of the arranged views, leaving b and c: 20 +
    // 5 + 30 = 55.
    a->removeFromSuperview();
    window->layoutWindow();
    EXPECT_EQ(stack->arrangedSubviews().size(), 2u);
    EXPECT_EQ(stack->frame().size, (Size{55, 10}));

    stack->removeArrangedSubview(c.get());
    EXPECT_EQ(c->superview(), stack); // still a subview, no longer arranged
    // With c no longer arranged, b alone sizes the stack, so b's new 40 × 12 becomes the stack's
    // size.
    b->setSize({40, 12});
    window->layoutWindow();
    EXPECT_EQ(stack->frame().size, (Size{40, 12}));
}

TEST_F(LayoutTest, ChangingPrioritiesRelayouts)
{
    auto box = constrainedView();
    root.addSubview(box);
    auto narrow = box->widthAnchor().constraintEqualToConstant(50);
    auto wide = box->widthAnchor().constraintEqualToConstant(150);
    narrow->setPriority(750);
    // Of two active widths the higher priority decides: 750 beats 250, giving 50.
    wide->setPriority(250);
    LayoutConstraint::activate({narrow, wide, box->heightAnchor().constraintEqualToConstant(10),
                                box->leadingAnchor().constraintEqualTo(root.leadingAnchor()),
                                box->topAnchor().constraintEqualTo(root.topAnchor())});
    EXPECT_EQ(frameOf(*box).width(), 50);
    // At 249 narrow now ranks below wide's 250, so the pending layout switches to 150.
    narrow->setPriority(249);
    harness.runPending();
    EXPECT_EQ(box->frame().width(), 150);
    // With wide gone, narrow is the only width left and holds even at 249.
    wide->setActive(false);
    harness.runPending();
    EXPECT_EQ(box->frame().width(), 50);
}

TEST_F(LayoutTest, StackViewDistributionsAndAlignments)
{
    // Each case pairs a distribution and an alignment with the frames expected for the first and
    // second view.
    struct Case {
        StackView::Distribution distribution;
        StackView::Alignment alignment;
        Rect first, second;
    };
    // A 300 x 100 horizontal stack, spacing 10, of views of intrinsic size 50 x 20 and 70 x 40.
    const Case cases[] = {
        {StackView::Distribution::fillEqually, StackView::Alignment::fill, {0, 0, 145, 100}, {155, 0, 145, 100}},
        {StackView::Distribution::equalSpacing, StackView::Alignment::leading, {0, 0, 50, 20}, {230, 0, 70, 40}},
        {StackView::Distribution::equalSpacing, StackView::Alignment::center, {0, 40, 50, 20}, {230, 30, 70, 40}},
        {StackView::Distribution::equalSpacing, StackView::Alignment::trailing, {0, 80, 50, 20}, {230, 60, 70, 40}},
        {StackView::Distribution::fillProportionally, StackView::Alignment::fill, {0, 0, 120.833333, 100},
         {130.833333, 0, 169.166667, 100}},
    };
    // fillEqually gives (300 - 10) / 2 = 145 each; equalSpacing leaves 180 between the views,
    // putting the second at 300 - 70 = 230; centre puts the first at (100 - 20) / 2 = 40;
    // fillProportionally splits 290 as 50 : 70, i.e. 120.83 and 169.17.
    for (const auto& c : cases) {
        auto stack = std::make_shared<StackView>();
        stack->setTranslatesAutoresizingMaskIntoConstraints(false);
        stack->setSpacing(10);
        stack->setDistribution(c.distribution);
        stack->setAlignment(c.alignment);
        auto first = std::make_shared<SizedView>(Size{50, 20});
        auto second = std::make_shared<SizedView>(Size{70, 40});
        stack->addArrangedSubview(first);
        stack->addArrangedSubview(second);
        root.addSubview(stack);
        LayoutConstraint::activate({
            stack->topAnchor().constraintEqualTo(root.topAnchor()),
            stack->leadingAnchor().constraintEqualTo(root.leadingAnchor()),
            stack->widthAnchor().constraintEqualToConstant(300),
            stack->heightAnchor().constraintEqualToConstant(100),
        });
        window->layoutWindow();
        // The tolerance of 0.34 is just over one pixel of a 3x screen, by which a solved frame may
        // be rounded.
        auto near = [](Rect a, Rect b) {
            return std::abs(a.x() - b.x()) < 0.34 && std::abs(a.y() - b.y()) < 0.34 &&
                   std::abs(a.width() - b.width()) < 0.34 && std::abs(a.height() - b.height()) < 0.34;
        };
        EXPECT_TRUE(near(first->frame(), c.first)) << static_cast<int>(c.distribution);
        EXPECT_TRUE(near(second->frame(), c.second)) << static_cast<int>(c.distribution);
        // Removing the stack keeps each case's views out of the next case's layout.
        stack->removeFromSuperview();
    }
}

// The editor's screen on the phone: a card of rows in a vertical stack, a button above the safe area's
// bottom, and an option panel that rests above the button without a vertical position of its own.
TEST_F(LayoutTest, EditorScreenOnThePhone)
{
    double f = 0.9, w = 390;
    auto card = std::make_shared<StackView>();
    card->setTranslatesAutoresizingMaskIntoConstraints(false);
    card->setAxis(LayoutAxis::vertical);
    root.addSubview(card);
    auto lowWidth = card->widthAnchor().constraintEqualToConstant(0);
    // At 250 this zero width cannot compete with the required 0.9 × 390 = 351 below.
    lowWidth->setPriority(250);
    auto& safe = root.safeAreaLayoutGuide();
    LayoutConstraint::activate({card->topAnchor().constraintEqualTo(safe.topAnchor(), 32),
                                card->centerXAnchor().constraintEqualTo(safe.centerXAnchor()),
                                card->widthAnchor().constraintEqualTo(root.widthAnchor(), f), lowWidth});
    std::vector<std::shared_ptr<StackView>> rows;
    for (int i = 0; i < 5; ++i) {
        auto row = std::make_shared<StackView>();
        row->setDistribution(StackView::Distribution::fill);
        card->addArrangedSubview(row);
        // Each row is 351 / 14, about 25.07 tall, from the same factor and window width as the
        // card's width.
        row->heightAnchor().constraintEqualToConstant(f * w / 14)->setActive(true);
        rows.push_back(row);
    }
    // Two of five rows are hidden, so at first the card holds three.
    rows[1]->setHidden(true);
    rows[2]->setHidden(true);

    auto button = constrainedView();
    root.addSubview(button);
    LayoutConstraint::activate({button->bottomAnchor().constraintEqualTo(safe.bottomAnchor(), -16),
                                button->heightAnchor().constraintEqualToConstant(64),
                                button->centerXAnchor().constraintEqualTo(safe.centerXAnchor()),
                                button->widthAnchor().constraintEqualTo(root.widthAnchor(), f)});
    auto panel = std::make_shared<StackView>();
    panel->setTranslatesAutoresizingMaskIntoConstraints(false);
    panel->setAxis(LayoutAxis::vertical);
    panel->setDistribution(StackView::Distribution::fillEqually);
    panel->setSpacing(0.5);
    root.addSubview(panel);
    auto panelHeight = panel->heightAnchor().constraintEqualToConstant(150);
    // The panel's only vertical constraint is the inequality that its bottom is at least 730 - 44
    // = 686; the expected frame has it resting exactly there.
    LayoutConstraint::activate({panelHeight, panel->centerXAnchor().constraintEqualTo(root.centerXAnchor()),
                                panel->widthAnchor().constraintEqualTo(root.widthAnchor(), f),
                                panel->bottomAnchor().constraintGreaterThanOrEqualTo(button->topAnchor(), -44)});
    for (int i = 0; i < 4; ++i) {
        auto option = constrainedView();
        panel->addArrangedSubview(option);
        // The fourth option starts hidden, leaving three to share the panel.
        option->setHidden(i == 3);
    }
    window->layoutWindow();

    // Three rows of 351 / 14 (about 25.07): the card's bottom edge goes to the nearest pixel.
    expectFrame(card->frame(), Rect(59.0 / 3, 79, 351, std::round((79 + 3 * 351.0 / 14) * 3) / 3 - 79));
    expectFrame(button->frame(), Rect(59.0 / 3, 730, 351, 64));
    // The panel's top is 686 - 150 = 536.
    expectFrame(panel->frame(), Rect(59.0 / 3, 536, 351, 150));
    // Three visible options share 150 less two 0.5 gaps: 149 / 3 each.
    EXPECT_NEAR(panel->arrangedSubviews()[0]->frame().height(), 149.0 / 3, 0.34);
    EXPECT_TRUE(harness.consoleLines().empty());

    // Three changes go in before one layout: a fourth option, a taller panel and a fourth card
    // row.
    panel->arrangedSubviews()[3]->setHidden(false);
    panelHeight->setConstant(200);
    rows[2]->setHidden(false);
    window->layoutWindow();
    // The 200 tall panel keeps its bottom at 686, so its top rises to 486.
    expectFrame(panel->frame(), Rect(59.0 / 3, 486, 351, 200));
    // Four rows of 351 / 14; the near check allows for the bottom edge's rounding to a pixel.
    EXPECT_NEAR(card->frame().height(), 4 * 351.0 / 14, 0.34);
}

TEST_F(LayoutTest, CompressionResistanceDecidesWhichViewShrinks)
{
    auto stack = std::make_shared<StackView>();
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto yielding = std::make_shared<SizedView>(Size{150, 20});
    auto firm = std::make_shared<SizedView>(Size{150, 20});
    // Two 150 wide views overflow the 200 wide stack by 100; with yielding's resistance set to
    // 700, the test expects yielding to take all of it: 150 - 100 = 50.
    yielding->setContentCompressionResistancePriority(700, LayoutAxis::horizontal);
    stack->addArrangedSubview(yielding);
    stack->addArrangedSubview(firm);
    root.addSubview(stack);
    LayoutConstraint::activate({stack->leadingAnchor().constraintEqualTo(root.leadingAnchor()),
                                stack->topAnchor().constraintEqualTo(root.topAnchor()),
                                stack->widthAnchor().constraintEqualToConstant(200)});
    window->layoutWindow();
    EXPECT_EQ(yielding->frame(), Rect(0, 0, 50, 20));
    EXPECT_EQ(firm->frame(), Rect(50, 0, 150, 20));

    // The overflow is now 150 + 100 - 200 = 50, again taken by yielding, which becomes 100 wide;
    // both views take the new height of 30.
    firm->setSize({100, 30});
    harness.runPending();
    EXPECT_EQ(yielding->frame(), Rect(0, 0, 100, 30));
    EXPECT_EQ(firm->frame(), Rect(100, 0, 100, 30));
}

TEST_F(LayoutTest, ChangingAConstantLaysOutOnTheNextTurn)
{
    auto box = constrainedView();
    root.addSubview(box);
    auto bottom = box->bottomAnchor().constraintEqualTo(root.safeAreaLayoutGuide().bottomAnchor(), -16);
    LayoutConstraint::activate({bottom, box->heightAnchor().constraintEqualToConstant(64),
                                box->leadingAnchor().constraintEqualTo(root.leadingAnchor()),
                                box->widthAnchor().constraintEqualToConstant(100)});
    EXPECT_EQ(frameOf(*box).y(), 810 - 16 - 64);

    // The constant becomes -330, moving the bottom up to 810 - 330 = 480 and the top to 416.
    bottom->setConstant(-16 - 336 + 22);
    EXPECT_EQ(box->frame().y(), 730); // marked, not yet laid out
    harness.runPending();
    EXPECT_EQ(box->frame().y(), 810 - 330 - 64);
}

TEST_F(LayoutTest, UnsatisfiableRequiredConstraintIsDroppedWithOneConsoleLine)
{
    auto box = constrainedView();
    root.addSubview(box);
    auto conflicting = box->widthAnchor().constraintEqualToConstant(80);
    // The identifier lets the test find this constraint's name in the console report.
    conflicting->identifier = "conflicting-width";
    LayoutConstraint::activate({box->widthAnchor().constraintEqualToConstant(120),
                                box->heightAnchor().constraintEqualToConstant(10),
                                box->leadingAnchor().constraintEqualTo(root.leadingAnchor()),
                                box->topAnchor().constraintEqualTo(root.topAnchor())});
    // Activated after the required 120 is in place, this 80 cannot be met and is the one dropped.
    conflicting->setActive(true);
    EXPECT_EQ(frameOf(*box).width(), 120);
    auto lines = harness.consoleLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("conflicting-width"), std::string::npos);
    // Being dropped does not deactivate it: isActive stays true.
    EXPECT_TRUE(conflicting->isActive());
    conflicting->setActive(false); // removing what the solver never took is harmless
    EXPECT_EQ(frameOf(*box).width(), 120);
}

TEST_F(LayoutTest, FramePlacedViewsMixWithConstrainedOnes)
{
    // A constrained container holding a frame-placed child that stretches with it ...
    auto container = constrainedView();
    root.addSubview(container);
    auto width = container->widthAnchor().constraintEqualToConstant(200);
    LayoutConstraint::activate({width, container->heightAnchor().constraintEqualToConstant(100),
                                container->leadingAnchor().constraintEqualTo(root.leadingAnchor(), 10),
                                container->topAnchor().constraintEqualTo(root.topAnchor(), 10)});
    window->layoutWindow();
    auto stretching = std::make_shared<View>(Rect(10, 10, 180, 20));
    stretching->setAutoresizingMask(flexibleWidth);
    // stretching keeps margins of 10 on both sides of the 200 wide container: 10 + 180 + 10.
    container->addSubview(stretching);
    // ... and a frame-placed view holding a constrained child.
    auto placed = std::make_shared<View>(Rect(50, 300, 100, 60));
    root.addSubview(placed);
    auto child = constrainedView();
    placed->addSubview(child);
    // The leading inequality ties views in different subtrees; child's 125 in the window already
    // exceeds container's 10.
    LayoutConstraint::activate({child->trailingAnchor().constraintEqualTo(placed->trailingAnchor(), -5),
                                child->topAnchor().constraintEqualTo(placed->topAnchor(), 5),
                                child->widthAnchor().constraintEqualToConstant(20),
                                child->heightAnchor().constraintEqualToConstant(20),
                                child->leadingAnchor().constraintGreaterThanOrEqualTo(container->leadingAnchor())});
    window->layoutWindow();
    EXPECT_EQ(stretching->frame(), Rect(10, 10, 180, 20));
    // child's right edge sits 100 - 5 = 95 inside placed, so x = 75; adding placed's origin gives
    // 125 and 305 in the window.
    EXPECT_EQ(child->frame(), Rect(75, 5, 20, 20));
    EXPECT_EQ(frameOf(*child), Rect(125, 305, 20, 20));

    width->setConstant(300);
    // placed is moved and widened through its frame alone; child follows to 200 - 5 - 20 = 175.
    placed->setFrame({100, 300, 200, 60});
    window->layoutWindow();
    // Widening the container by 100 widens the flexible-width child by 100, to 280.
    EXPECT_EQ(stretching->frame(), Rect(10, 10, 280, 20));
    EXPECT_EQ(child->frame(), Rect(175, 5, 20, 20));
}

// Sets its subviews' frames by hand, as a custom control does.
class ManualView : public View {
public:
    std::shared_ptr<View> left = std::make_shared<View>();
    std::shared_ptr<View> right = std::make_shared<View>();
    // Counts layoutSubviews calls, so a test can tell how many passes ran.
    int passes = 0;
    ManualView()
    {
        addSubview(left);
        addSubview(right);
    }
    void layoutSubviews() override
    {
        View::layoutSubviews();
        ++passes;
        // The 16 wide edge pieces follow the current bounds, whatever width the constraints gave.
        double w = bounds().width(), h = bounds().height();
        left->setFrame({0, 0, 16, h});
        right->setFrame({w - 16, 0, 16, h});
    }
    // Reports a height of 50 and no intrinsic width, so constraints must supply the width.
    Size intrinsicContentSize() const override { return {noIntrinsicMetric, 50}; }
};

TEST_F(LayoutTest, LayoutSubviewsOverridesPlaceByHandOncePerTurn)
{
    auto strip = std::make_shared<ManualView>();
    strip->setTranslatesAutoresizingMaskIntoConstraints(false);
    root.addSubview(strip);
    LayoutConstraint::activate({strip->leadingAnchor().constraintEqualTo(root.leadingAnchor(), 20),
                                strip->trailingAnchor().constraintEqualTo(root.trailingAnchor(), -20),
                                strip->bottomAnchor().constraintEqualTo(root.bottomAnchor(), -100)});
    harness.runPending();
    // Width 390 - 20 - 20 = 350; the bottom is 844 - 100 = 744, so with the intrinsic height the
    // top is 694.
    EXPECT_EQ(strip->frame(), Rect(20, 694, 350, 50));
    // The right edge piece starts at 350 - 16 = 334.
    EXPECT_EQ(strip->right->frame(), Rect(334, 0, 16, 50));
    int passes = strip->passes;
    // Three requests before one runPending must coalesce into a single pass.
    strip->setNeedsLayout();
    strip->setNeedsLayout();
    strip->setNeedsLayout();
    harness.runPending();
    EXPECT_EQ(strip->passes, passes + 1);
}

TEST_F(LayoutTest, LabelIntrinsicSizeComesFromInterMetrics)
{
    auto label = std::make_shared<Label>("Edit your scorecard");
    label->setFont(Font::systemFont(18, FontWeight::semibold));
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    root.addSubview(label);
    LayoutConstraint::activate({label->leadingAnchor().constraintEqualTo(root.leadingAnchor(), 20),
                                label->topAnchor().constraintEqualTo(root.topAnchor(), 100)});
    Size text = measureText("Edit your scorecard", Font::systemFont(18, FontWeight::semibold));
    // Rounds the measured width up to the next third of a point; the 1e-9 keeps a width already on
    // the grid from moving one third further.
    double expectedWidth = std::ceil(text.width * 3 - 1e-9) / 3;
    // Loose bounds make sure the measurement is plausible before the exact comparison below relies
    // on it.
    EXPECT_GT(expectedWidth, 100);
    EXPECT_LT(expectedWidth, 250);
    EXPECT_DOUBLE_EQ(label->intrinsicContentSize().width, expectedWidth);
    window->layoutWindow();
    EXPECT_NEAR(label->frame().width(), expectedWidth, 1e-9);

    // The shorter text shrinks the label on the next pending layout, with no constraint changed.
    label->setText("Continue");
    harness.runPending();
    EXPECT_LT(label->frame().width(), expectedWidth);
}

TEST_F(LayoutTest, WrappedLabelTakesTheHeightOfTheWidthItIsGiven)
{
    auto label = std::make_shared<Label>("Mark the end of each hole while the video plays");
    label->setNumberOfLines(0);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    root.addSubview(label);
    auto width = label->widthAnchor().constraintEqualToConstant(120);
    LayoutConstraint::activate({width, label->leadingAnchor().constraintEqualTo(root.leadingAnchor()),
                                label->topAnchor().constraintEqualTo(root.topAnchor())});
    harness.runPending();
    Font font = label->font();
    // Measured at the same 120 width; more than two line heights shows the text really wraps.
    double expected = measureText(label->text(), font, 120, 0).height;
    EXPECT_GT(expected, 2 * font.lineHeight());
    EXPECT_NEAR(label->frame().height(), expected, 0.34);

    // At 2000 the height drops to the one measured with no width limit.
    width->setConstant(2000);
    harness.runPending();
    EXPECT_NEAR(label->frame().height(), measureText(label->text(), font).height, 0.34);
}

TEST_F(LayoutTest, ConstraintsAreFoundAgainAmongTheWindowsConstraints)
{
    auto toast = constrainedView();
    // The toast hangs from the window itself, so its constraints to window anchors end up in the
    // window's list.
    window->addSubview(toast);
    auto top = toast->topAnchor().constraintEqualTo(window->topAnchor(), -100);
    LayoutConstraint::activate({top, toast->centerXAnchor().constraintEqualTo(window->centerXAnchor()),
                                toast->heightAnchor().constraintEqualToConstant(57),
                                toast->widthAnchor().constraintEqualToConstant(200)});
    const auto& held = window->constraints();
    // Looks the constraint up again by first item and attribute.
    auto found = std::find_if(held.begin(), held.end(), [&](const auto& c) {
        return c->firstItem() == toast.get() && c->firstAttribute() == LayoutAttribute::top;
    });
    ASSERT_NE(found, held.end());
    EXPECT_EQ(*found, top);
    // Centred: (390 - 200) / 2 = 95, and the -100 top places it above the window.
    EXPECT_EQ(frameOf(*toast), Rect(95, -100, 200, 57));

    toast->removeFromSuperview();
    // Removing the view deactivates the constraints that involve it.
    EXPECT_FALSE(top->isActive());
    top->setConstant(56); // a constraint of a removed view changes nothing
    harness.runPending();
}

TEST_F(LayoutTest, AnchorsOfViewsWithoutACommonAncestorCannotBeActivated)
{
    auto a = constrainedView(), b = constrainedView();
    root.addSubview(a);
    // b has no superview, so a and b share no ancestor; activation must abort with a message
    // containing common ancestor.
    EXPECT_DEATH(a->leadingAnchor().constraintEqualTo(b->leadingAnchor())->setActive(true), "common ancestor");
}

} // namespace

TEST_F(LayoutTest, AConstraintTheSolverCannotKeepIsReportedOnceWhateverItsPriority)
{
    // The same check runs at a required and at a non-required priority, each pass with a fresh
    // box.
    for (double priority : {LayoutPriority::required, LayoutPriority::defaultHigh}) {
        auto box = constrainedView();
        root.addSubview(box);
        // A NaN constant can never be satisfied, whatever the priority.
        auto width = box->widthAnchor().constraintEqualToConstant(std::nan(""));
        width->setPriority(priority);
        // With the priority in the identifier, each pass counts only lines that name its own
        // constraint.
        width->identifier = "notANumber" + std::to_string(int(priority));
        LayoutConstraint::activate({width, box->heightAnchor().constraintEqualToConstant(10)});
        // The box's other constraints are still solved despite the bad width.
        EXPECT_EQ(frameOf(*box).height(), 10);
        // One more pending pass runs before counting, so a report repeated on a later pass would
        // be caught.
        harness.runPending();
        auto lines = harness.consoleLines();
        auto reports = std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find("Unable to simultaneously satisfy constraints") != std::string::npos &&
                   line.find(width->identifier) != std::string::npos;
        });
        EXPECT_EQ(reports, 1) << "priority " << priority;
        // Removes the box so the next pass starts without it.
        box->removeFromSuperview();
    }
}

// The engine keeps plain pointers to its constraints: one dropped while the engine still solves it
// (here an engine of a tree outside any window, which nobody tells of the removal) must leave it.
TEST(LayoutEngineTest, AConstraintDestroyedWhileSolvedLeavesTheEngine)
{
    View root;
    root.setFrame({0, 0, 100, 100});
    auto box = constrainedView();
    root.addSubview(box);
    auto width = box->widthAnchor().constraintEqualToConstant(40);
    width->setActive(true);
    // The engine is built and attached to this tree by hand.
    LayoutEngine engine(root, 1);
    engine.attach(root);
    EXPECT_EQ(engine.frameFor(*box).width(), 40);

    // The view lets go of the constraint and the test drops its handle, while the engine still
    // points to it.
    box->removeConstraint(width);
    width.reset();
    auto wider = box->widthAnchor().constraintEqualToConstant(60);
    // The new constraint must be added to the engine as well as to the view.
    box->addConstraint(wider);
    engine.addConstraint(*wider);
    // A width of 60 shows that the 40 no longer takes part in solving.
    EXPECT_EQ(engine.frameFor(*box).width(), 60);
}
