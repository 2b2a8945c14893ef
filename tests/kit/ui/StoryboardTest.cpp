/*
 * Tests storyboards built from an in-memory interface description. It covers parsing of constraint
 * expressions, turning scenes into controllers with their views, outlets, constraints and actions,
 * and show, present, custom and unwind segues. It also covers the messages a bad description dies
 * with. testInterface supplies the scenes, and the fixture's make helper instantiates one and
 * casts it to the expected class. Scenes name their controller and segue classes as strings, so
 * SetUpTestSuite registers PanelController, PlainController and SlideSegue before any test runs.
 * PanelController records each action, unwind and prepare call it receives, so tests can check the
 * order and the sender.
 */
#include "kit/testing/Harness.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintExpression.h"
#include "kit/ui/InterfaceConnections.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/RuntimeClasses.h"
#include "kit/ui/StandardSegues.h"
#include "kit/ui/Storyboard.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

// Clock time advanced after a present, push, dismiss or unwind, so its transition has finished
// before state is checked.
constexpr double settle = 0.6;

TEST(ConstraintExpressionTest, ReadsTheAlgebraOfAConstraint)
{
    struct Case {
        const char* text;
        ConstraintExpression expected;
    };
    // The expected form is: first term, relation, optional second term, multiplier, constant and
    // optional priority. For example, "- 8" becomes constant -8, "@750" becomes priority 750, and
    // a bare constant leaves the second term nullopt with multiplier 1. Surrounding and repeated
    // spaces are ignored.
    const Case cases[] = {
        {"bar.width == 0", {{"bar", LayoutAttribute::width}, LayoutRelation::equal, std::nullopt, 1, 0}},
        {"a.leading == view.leading + 16",
         {{"a", LayoutAttribute::leading}, LayoutRelation::equal, ConstraintTerm{"view", LayoutAttribute::leading}, 1, 16}},
        {"a.top >= safeArea.top - 8 @750",
         {{"a", LayoutAttribute::top}, LayoutRelation::greaterThanOrEqual, ConstraintTerm{"safeArea", LayoutAttribute::top}, 1,
          -8, 750}},
        {"bar.width <= track.width * 0.5",
         {{"bar", LayoutAttribute::width}, LayoutRelation::lessThanOrEqual, ConstraintTerm{"track", LayoutAttribute::width}, 0.5, 0}},
        {"  card.centerY   ==  view.centerY  ",
         {{"card", LayoutAttribute::centerY}, LayoutRelation::equal, ConstraintTerm{"view", LayoutAttribute::centerY}, 1, 0}},
    };
    for (const auto& c : cases) {
        auto parsed = ConstraintExpression::parse(c.text);
        // ASSERT stops the case on a failed parse before value() is read.
        ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error().localizedDescription;
        EXPECT_EQ(parsed.value(), c.expected) << c.text;
    }
}

TEST(ConstraintExpressionTest, SaysWhatIsWrongWithAConstraintItCannotRead)
{
    struct Case {
        const char* text;
        const char* reason;
    };
    // Each reason is matched as a substring of the error text, so the full message may carry more
    // around it.
    const Case cases[] = {
        {"bar.width", "it needs an item, a relation and a value"},
        {"bar == 0", "\"bar\" is not item.attribute"},
        {"bar.girth == 0", "\"bar.girth\" is not item.attribute"},
        {"bar.width = 0", "\"=\" is not ==, <= or >="},
        {"bar.leading == 8", "a position needs an item to measure from"},
        {"bar.width == track.leading", "a dimension is constrained only to a dimension"},
        {"bar.width == track.width 8", "expected \"+\" or \"-\" before \"8\""},
        {"bar.width == track.width *", "a multiplier must follow \"*\""},
        {"bar.width == 8 @1200", "a priority is a number from 1 to 1000"},
        {"bar.width == 8 pt", "unexpected \"pt\""},
    };
    for (const auto& c : cases) {
        auto parsed = ConstraintExpression::parse(c.text);
        ASSERT_FALSE(parsed.ok()) << c.text;
        EXPECT_NE(parsed.error().localizedDescription.find(c.reason), std::string::npos)
            << c.text << ": " << parsed.error().localizedDescription;
        // Besides the reason, every error must quote the whole input it failed on.
        EXPECT_NE(parsed.error().localizedDescription.find(c.text), std::string::npos) << "names the constraint";
    }
}

// A screen with an outlet of each kind, an action and an unwind action, recording what reaches it.
class PanelController : public ViewController {
public:
    // Outlets and actions are registered by name in the constructor, so they exist before the
    // storyboard connects the scene's views on first load. The names must match those used in
    // panelScene.
    PanelController()
    {
        interfaceConnections().outlet("title", title);
        interfaceConnections().outlet("gap", gap);
        interfaceConnections().action("closeTapped:", [this](Responder& sender) { senders.push_back(&sender); });
        interfaceConnections().unwindAction("unwindToPanel:", [this](StoryboardSegue& segue) {
            unwoundFrom.push_back(segue.source().get());
            // Records whether this screen was still presenting at the moment its unwind action
            // ran.
            presentedWhenUnwound.push_back(presentedViewController() != nullptr);
        });
    }
    // title is null if the outlet was never connected; -1 marks a load that happened without it.
    void viewDidLoad() override { widthAtLoad = title ? title->frame().width() : -1; }
    void prepareForSegue(StoryboardSegue& segue, Responder* sender) override
    {
        prepared.push_back(segue.identifier());
        // sender is stored as given and may be null, as when performSegue was called with nullptr.
        preparedSenders.push_back(sender);
    }

    std::shared_ptr<Label> title;
    std::shared_ptr<LayoutConstraint> gap;
    std::vector<Responder*> senders;
    std::vector<ViewController*> unwoundFrom;
    std::vector<bool> presentedWhenUnwound;
    std::vector<std::string> prepared;
    std::vector<Responder*> preparedSenders;
    double widthAtLoad = 0;
};

// A screen that answers no unwind.
class PlainController : public ViewController {};

class SlideSegue : public StoryboardSegue {
public:
    using StoryboardSegue::StoryboardSegue;
    // Static, so the count carries across tests in the process; tests compare against a value read
    // just before.
    static inline int performed = 0;
    void perform() override
    {
        ++performed;
        // Presents without animation, so the destination is already presented when perform
        // returns.
        source()->present(destination(), false);
    }
};

// The panel scene: a Label wired to the outlet title, and a Button wired to closeTapped: through
// its view id. The fifth constraint is also bound to the outlet gap. Its segues cover each kind,
// and "back" unwinds to whichever screen answers unwindToPanel:. The death tests spoil entries by
// index (subviews 0 and 1, constraints 0 and 4, segues 0 and 2, actions 0), so reordering these
// lists changes what those tests break.
SceneDescription panelScene(std::string identifier)
{
    return {
        .identifier = std::move(identifier),
        .controllerClass = "PanelController",
        .view = ViewDescription{
            .backgroundColor = "systemBackgroundColor",
            .subviews = {
                {.id = "title", .viewClass = "Label", .outlet = "title", .frame = {20, 60, 200, 30}, .text = "Panel"},
                {.id = "close", .viewClass = "Button", .frame = {20, 120, 100, 44}, .text = "Close"},
            },
        },
        .constraints = {
            {"title.leading == safeArea.leading + 16"},
            {"title.top == safeArea.top + 10"},
            {"title.width == view.width * 0.5"},
            {"close.leading == title.leading"},
            {"close.top == title.bottom + 30", "gap"},
            {"title.height == 30"},
        },
        .actions = {{.view = "close", .action = "closeTapped:"}},
        .segues = {
            {.identifier = "push", .kind = SegueKind::show, .destination = "plain"},
            {.identifier = "present", .kind = SegueKind::present, .destination = "plain"},
            {.identifier = "slide", .kind = SegueKind::custom, .destination = "plain", .segueClass = "SlideSegue"},
            {.identifier = "back", .kind = SegueKind::unwind, .unwindAction = "unwindToPanel:"},
        },
    };
}

// scenes[0] is panel and scenes[2] is navigation, and the death tests rely on those positions.
// plain can both unwind and present a fresh panel, which lets the unwind test build a chain that
// alternates screens that answer with ones that do not.
InterfaceDescription testInterface()
{
    SceneDescription plain{
        .identifier = "plain",
        .controllerClass = "PlainController",
        .segues = {{.identifier = "back", .kind = SegueKind::unwind, .unwindAction = "unwindToPanel:"},
                   {.identifier = "panel", .kind = SegueKind::present, .destination = "panel"}},
    };
    SceneDescription navigation{.identifier = "navigation", .controllerClass = "NavigationController", .rootScene = "panel"};
    SceneDescription sheet{.identifier = "sheet", .controllerClass = "PlainController",
                           .presentationStyle = ModalPresentationStyle::overFullScreen};
    return {.scenes = {panelScene("panel"), plain, navigation, sheet}};
}

class StoryboardTest : public ::testing::Test {
protected:
    // Runs once before the suite, so every storyboard below can resolve the class names its scenes
    // use.
    static void SetUpTestSuite()
    {
        RuntimeClasses::registerController<PanelController>("PanelController");
        RuntimeClasses::registerController<PlainController>("PlainController");
        RuntimeClasses::registerSegue<SlideSegue>("SlideSegue");
    }

    Harness harness{DeviceProfile::phone()};
    // Each test gets a fresh storyboard; as the death tests show, make checks the names in the
    // description.
    std::shared_ptr<Storyboard> storyboard = Storyboard::make(testInterface());

    template <class T>
    std::shared_ptr<T> make(const std::string& scene)
    {
        // The cast yields null when the scene builds another class. EXPECT is used because gtest's
        // fatal assertions cannot appear in a function that returns a value.
        auto controller = std::dynamic_pointer_cast<T>(storyboard->instantiateViewController(scene));
        EXPECT_TRUE(controller) << scene;
        return controller;
    }
};

TEST_F(StoryboardTest, ASceneMakesItsClassWithViewsOutletsConstraintsAndActions)
{
    auto panel = make<PanelController>("panel");
    EXPECT_EQ(panel->interfaceScene(), storyboard->description().scene("panel"));
    EXPECT_FALSE(panel->isViewLoaded()); // views come when first needed
    // Making the window loads the view, which connects the outlets and then calls viewDidLoad.
    harness.makeWindow(panel);

    ASSERT_TRUE(panel->title);
    EXPECT_EQ(panel->title->text(), "Panel");
    EXPECT_EQ(panel->widthAtLoad, 200); // the described frame, before any layout
    harness.runPending();
    // x is 16 from safeArea.leading + 16, and y is 47 + 10, where 47 is the window position of the
    // safe area's top. Width 195 is half the 390-point view, and height 30 comes from title.height
    // == 30.
    EXPECT_EQ(harness.frameInWindow(*panel->title), (Rect{16, 47 + 10, 195, 30}));

    ASSERT_TRUE(panel->gap);
    // Changing the constant through the outlet moves the close button: its top becomes 57 + 30 +
    // 50 = 137.
    panel->gap->setConstant(50);
    auto close = harness.findViewWithText("Close");
    ASSERT_TRUE(close);
    EXPECT_EQ(harness.frameInWindow(*close).y(), 47 + 10 + 30 + 50);

    harness.tap(*close);
    ASSERT_EQ(panel->senders.size(), 1u);
    // The action's sender is the button view itself.
    EXPECT_EQ(panel->senders.front(), close.get());
}

TEST_F(StoryboardTest, ANavigationSceneHoldsItsRootSceneAndAPresentationStyleIsApplied)
{
    auto navigation = make<NavigationController>("navigation");
    ASSERT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<PanelController>(navigation->viewControllers().front()));
    EXPECT_EQ(make<PlainController>("sheet")->modalPresentationStyle, ModalPresentationStyle::overFullScreen);
}

TEST_F(StoryboardTest, SeguesShowPresentOrUseTheirClassAfterTheSourcePrepares)
{
    auto navigation = make<NavigationController>("navigation");
    harness.makeWindow(navigation);
    auto& panel = static_cast<PanelController&>(*navigation->topViewController());
    harness.runPending();

    // The source's prepareForSegue runs before a show segue pushes onto the navigation stack.
    panel.performSegue("push", &panel);
    harness.advance(settle);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_TRUE(dynamic_cast<PlainController*>(navigation->topViewController()));
    // Popping without animation leaves the navigation stack as it was before the push.
    navigation->popViewController(false);

    auto alone = make<PanelController>("panel");
    harness.makeWindow(alone);
    alone->performSegue("push", nullptr); // without a navigation controller, "show" presents
    harness.advance(settle);
    EXPECT_TRUE(std::dynamic_pointer_cast<PlainController>(alone->presentedViewController()));
    alone->dismiss(false);
    harness.advance(settle);

    int slidesBefore = SlideSegue::performed;
    alone->performSegue("slide", alone.get());
    // The custom class's perform runs synchronously, so the counter rises with no clock advance.
    EXPECT_EQ(SlideSegue::performed, slidesBefore + 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<PlainController>(alone->presentedViewController()));
    // Only this instance's segues are logged; the first panel lives inside the navigation
    // controller and has a log of its own.
    EXPECT_EQ(alone->prepared, (std::vector<std::string>{"push", "slide"}));
    EXPECT_EQ(alone->preparedSenders, (std::vector<Responder*>{nullptr, alone.get()}));
}

TEST_F(StoryboardTest, AnUnwindRunsTheNearestAnsweringScreensActionThenReturnsToIt)
{
    // panel (answers) presents plain, which presents another panel (answers), which presents plain.
    auto bottom = make<PanelController>("panel");
    harness.makeWindow(bottom);
    bottom->performSegue("present", bottom.get());
    harness.advance(settle);
    auto middle = bottom->presentedViewController();
    middle->performSegue("panel", middle.get());
    harness.advance(settle);
    auto upper = std::dynamic_pointer_cast<PanelController>(middle->presentedViewController());
    ASSERT_TRUE(upper);
    upper->performSegue("present", upper.get());
    harness.advance(settle);
    auto top = upper->presentedViewController();

    // Searching from top, the nearest screen that answers is upper. Its action runs at once, while
    // top is still presented.
    top->performSegue("back", top.get());
    EXPECT_EQ(upper->unwoundFrom, (std::vector<ViewController*>{top.get()}));
    EXPECT_EQ(upper->presentedWhenUnwound, (std::vector<bool>{true})); // the action runs before the return
    // The search stops at the first screen that answers, so bottom is never asked.
    EXPECT_TRUE(bottom->unwoundFrom.empty());
    harness.advance(settle);
    EXPECT_FALSE(upper->presentedViewController());
    // Only top was dismissed; bottom still presents middle.
    EXPECT_EQ(bottom->presentedViewController(), middle);

    middle->performSegue("back", middle.get()); // from the middle, the bottom panel is the nearest
    harness.advance(settle);
    EXPECT_EQ(bottom->unwoundFrom, (std::vector<ViewController*>{middle.get()}));
    EXPECT_FALSE(bottom->presentedViewController());
}

TEST_F(StoryboardTest, AnUnwindFindsAScreenBeneathItInTheNavigationStack)
{
    auto navigation = make<NavigationController>("navigation");
    harness.makeWindow(navigation);
    auto& panel = static_cast<PanelController&>(*navigation->topViewController());
    panel.performSegue("push", &panel);
    harness.advance(settle);
    auto pushed = navigation->viewControllers().back();

    // The unwind search also walks down the navigation stack, then pops back to the screen that
    // answered.
    pushed->performSegue("back", pushed.get());
    harness.advance(settle);
    EXPECT_EQ(panel.unwoundFrom, (std::vector<ViewController*>{pushed.get()}));
    EXPECT_EQ(navigation->topViewController(), &panel);
}

TEST_F(StoryboardTest, AnUnwindThatNoScreenAnswersReturnsToThePresenter)
{
    auto root = std::make_shared<PlainController>();
    harness.makeWindow(root);
    auto plain = make<PlainController>("plain");
    root->present(plain, false);
    harness.advance(settle);

    // No screen answers unwindToPanel:, so the unwind dismisses plain back to its presenter.
    plain->performSegue("back", plain.get());
    harness.advance(settle);
    EXPECT_FALSE(root->presentedViewController());

    auto alone = make<PlainController>("plain"); // the window's root: nowhere to go, nothing happens
    harness.makeWindow(alone);
    alone->performSegue("back", alone.get());
    harness.advance(settle);
    EXPECT_EQ(harness.window()->rootViewController(), alone);
}

using StoryboardDeathTest = StoryboardTest;

// Storyboard::make checks every name in the description and dies with a message quoting the bad
// one. Each case spoils a fresh copy. The cases cover a misspelt class, view class, colour,
// constraint view, segue destination, segue class, action view and root scene. A constraint that
// fails to parse dies with "cannot be read".
TEST_F(StoryboardDeathTest, ADescriptionThatNamesWhatDoesNotExistStopsNamingIt)
{
    struct Case {
        std::function<void(InterfaceDescription&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {[](auto& d) { d.scenes[0].controllerClass = "PanelControler"; }, "unknown class \"PanelControler\""},
        {[](auto& d) { d.scenes[0].view->subviews[0].viewClass = "Lable"; }, "unknown view class \"Lable\""},
        {[](auto& d) { d.scenes[0].view->backgroundColor = "mauve"; }, "unknown colour \"mauve\""},
        {[](auto& d) { d.scenes[0].constraints[0].expression = "titel.top == view.top"; }, "unknown view \"titel\""},
        {[](auto& d) { d.scenes[0].constraints[0].expression = "title.top = view.top"; }, "cannot be read"},
        {[](auto& d) { d.scenes[0].segues[0].destination = "nowhere"; }, "unknown scene \"nowhere\""},
        {[](auto& d) { d.scenes[0].segues[2].segueClass = "Teleport"; }, "unknown segue class \"Teleport\""},
        {[](auto& d) { d.scenes[0].actions[0].view = "open"; }, "unknown view \"open\""},
        {[](auto& d) { d.scenes[2].rootScene = "missing"; }, "unknown scene \"missing\""},
    };
    for (const auto& c : cases) {
        InterfaceDescription spoiled = testInterface();
        c.spoil(spoiled);
        EXPECT_DEATH((void)Storyboard::make(spoiled), c.message) << c.message;
    }
}

// These faults pass make and only surface when the panel's view loads and its connections are
// made. The cases are: an outlet name the screen lacks, a Button wired to the Label-typed title
// outlet, an action the screen lacks, and an action attached to a Label, which is not a control.
TEST_F(StoryboardDeathTest, AnOutletOrActionTheScreenLacksStopsWhenTheViewsLoad)
{
    struct Case {
        std::function<void(InterfaceDescription&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {[](auto& d) { d.scenes[0].view->subviews[0].outlet = "heading"; }, "outlet \"heading\", which its screen does not have"},
        {[](auto& d) { d.scenes[0].constraints[4].outlet = "spacing"; }, "outlet \"spacing\", which its screen does not have"},
        {[](auto& d) { d.scenes[0].view->subviews[1].outlet = "title"; }, "connects a Button to the outlet \"title\" of another type"},
        {[](auto& d) { d.scenes[0].actions[0].action = "openTapped:"; }, "action \"openTapped:\", which its screen does not have"},
        {[](auto& d) { d.scenes[0].actions[0].view = "title"; }, "which is not a control"},
    };
    for (const auto& c : cases) {
        InterfaceDescription spoiled = testInterface();
        c.spoil(spoiled);
        // make must succeed here, so the death can only come from loading the view.
        auto spoiledStoryboard = Storyboard::make(spoiled);
        auto panel = spoiledStoryboard->instantiateViewController("panel");
        EXPECT_DEATH(panel->loadViewIfNeeded(), c.message) << c.message;
    }
}

TEST_F(StoryboardDeathTest, PerformingASegueTheSceneLacksStopsNamingIt)
{
    auto panel = make<PanelController>("panel");
    EXPECT_DEATH(panel->performSegue("toNowhere", panel.get()), "no segue with identifier \"toNowhere\" in the scene \"panel\"");
    auto coded = std::make_shared<PlainController>();
    // A controller made in code has no scene behind it, so performing any segue dies.
    EXPECT_DEATH(coded->performSegue("back", coded.get()), "no interface description made");
}

} // namespace
