/*
 * Checks an interface description and builds screens and their views from it. Storyboard::make
 * runs check once: it rejects duplicate scene identifiers, then lets SceneCheck verify each
 * scene's classes, colours, view ids, constraint items, actions and segues, ending the program on
 * the first problem. instantiateViewController creates a scene's controller and, for a scene with
 * a root scene, its first child. loadViews hands a controller and a scene to ViewLoader, which
 * builds the view tree, registers views by id, then activates constraints and wires actions and
 * outlets. The main storyboard is one process-wide shared pointer.
 */
#include "kit/ui/Storyboard.h"

#include "kit/foundation/Assert.h"
#include "kit/graphics/AssetCatalog.h"
#include "kit/ui/Button.h"
#include "kit/ui/ConstraintExpression.h"
#include "kit/ui/InterfaceConnections.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/LayoutGuide.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/RuntimeClasses.h"
#include "kit/ui/Screen.h"
#include "kit/ui/View.h"

#include <map>
#include <set>

namespace kit {

namespace {

// These are reserved item names in constraint expressions: the scene's root view and its safe-area
// guide.
constexpr const char* rootItem = "view";
constexpr const char* safeAreaItem = "safeArea";

const std::map<std::string, Color (*)()>& systemColors()
{
    // Built on first use, and consulted only after the asset catalog has no colour of that name.
    static const std::map<std::string, Color (*)()> colors{
        {"clearColor", &Color::clear},
        {"blackColor", [] { return Color::black(); }},
        {"whiteColor", [] { return Color::white(); }},
        {"labelColor", &Color::label},
        {"secondaryLabelColor", &Color::secondaryLabel},
        {"separatorColor", &Color::separator},
        {"systemBackgroundColor", &Color::systemBackground},
        {"secondarySystemBackgroundColor", &Color::secondarySystemBackground},
        {"systemGroupedBackgroundColor", &Color::systemGroupedBackground},
        {"systemFillColor", &Color::systemFill},
        {"systemGrayColor", &Color::systemGray},
        {"systemGray2Color", &Color::systemGray2},
        {"systemGray3Color", &Color::systemGray3},
        {"systemGray4Color", &Color::systemGray4},
        {"systemGray5Color", &Color::systemGray5},
        {"systemGray6Color", &Color::systemGray6},
        {"systemBlueColor", &Color::systemBlue},
        {"systemRedColor", &Color::systemRed},
    };
    return colors;
}

// Every description error ends the program here; no error is ever returned to a caller.
[[noreturn]] void stop(const std::string& message) { KIT_FATAL("Interface description: " + message); }

// Pre-order: a view is visited before its subviews, so a duplicate id is reported at its second
// occurrence in document order.
void forEachView(const ViewDescription& view, const std::function<void(const ViewDescription&)>& visit)
{
    visit(view);
    for (const auto& subview : view.subviews)
        forEachView(subview, visit);
}

ConstraintExpression expressionOf(const ConstraintDescription& constraint)
{
    // A parse failure stops with the parser's own message; checking and loading both parse the
    // same text.
    auto parsed = ConstraintExpression::parse(constraint.expression);
    if (!parsed)
        stop(parsed.error().localizedDescription);
    return parsed.value();
}

// Checks one scene against the registry and itself; `scenes` are the identifiers of all scenes.
class SceneCheck {
public:
    // Holds references only, so the scene and the identifier set must outlive run.
    SceneCheck(const SceneDescription& scene, const std::set<std::string>& scenes) : scene_(scene), scenes_(scenes) {}

    void run()
    {
        if (!RuntimeClasses::controller(scene_.controllerClass))
            stop("the scene \"" + scene_.identifier + "\" names the unknown class \"" + scene_.controllerClass + "\"");
        if (!scene_.rootScene.empty())
            needScene(scene_.rootScene, "its root");
        // Views are checked before constraints and actions because checkView fills ids_, which
        // needItem and the action check read.
        if (scene_.view)
            forEachView(*scene_.view, [this](const ViewDescription& view) { checkView(view); });
        for (const auto& constraint : scene_.constraints)
            checkConstraint(constraint);
        for (const auto& action : scene_.actions) {
            if (!ids_.count(action.view))
                stop("an action of the scene \"" + scene_.identifier + "\" names the unknown view \"" + action.view + "\"");
        }
        for (const auto& segue : scene_.segues)
            checkSegue(segue);
    }

private:
    void needScene(const std::string& identifier, const std::string& role)
    {
        if (!scenes_.count(identifier))
            stop("the scene \"" + scene_.identifier + "\" names the unknown scene \"" + identifier + "\" as " + role);
    }

    void needColor(const std::string& name)
    {
        // An empty name means no colour and passes; any other name must resolve through
        // interfaceColorNamed.
        if (!name.empty() && !interfaceColorNamed(name))
            stop("the scene \"" + scene_.identifier + "\" names the unknown colour \"" + name + "\"");
    }

    void checkView(const ViewDescription& view)
    {
        if (!RuntimeClasses::view(view.viewClass))
            stop("the scene \"" + scene_.identifier + "\" names the unknown view class \"" + view.viewClass + "\"");
        needColor(view.backgroundColor);
        needColor(view.textColor);
        // Views without an id are allowed but cannot be named by constraints or actions; a false
        // `second` from insert means the id was already taken, including by the seeded rootItem.
        if (!view.id.empty() && !ids_.insert(view.id).second)
            stop("the scene \"" + scene_.identifier + "\" has two views \"" + view.id + "\"");
    }

    void needItem(const std::string& item, const std::string& expression)
    {
        // Since the whole tree was visited first, a constraint may name any view in the scene,
        // wherever it sits.
        if (item != rootItem && item != safeAreaItem && !ids_.count(item))
            stop("the constraint \"" + expression + "\" of the scene \"" + scene_.identifier +
                 "\" names the unknown view \"" + item + "\"");
    }

    void checkConstraint(const ConstraintDescription& constraint)
    {
        ConstraintExpression expression = expressionOf(constraint);
        needItem(expression.first.item, constraint.expression);
        if (expression.second)
            needItem(expression.second->item, constraint.expression);
    }

    void checkSegue(const SegueDescription& segue)
    {
        std::string name = "the segue \"" + segue.identifier + "\"";
        // Unwind segues have no fixed destination scene, since it is found at run time, so only
        // the action name is required.
        if (segue.kind == SegueKind::unwind) {
            if (segue.unwindAction.empty())
                stop(name + " of the scene \"" + scene_.identifier + "\" unwinds to no action");
            return;
        }
        needScene(segue.destination, "the destination of " + name);
        if (segue.kind == SegueKind::custom && !RuntimeClasses::segue(segue.segueClass))
            stop(name + " of the scene \"" + scene_.identifier + "\" names the unknown segue class \"" +
                 segue.segueClass + "\"");
    }

    const SceneDescription& scene_;
    const std::set<std::string>& scenes_;
    // Seeded with rootItem so constraints and actions may refer to the root view without it
    // declaring an id.
    std::set<std::string> ids_{rootItem};
};

// Makes the views of one scene for one screen.
class ViewLoader {
public:
    ViewLoader(ViewController& controller, const SceneDescription& scene) : controller_(controller), scene_(scene) {}

    std::shared_ptr<View> load()
    {
        // The whole tree is built first, so every id is in views_ before constraints and actions
        // look it up.
        auto root = make(*scene_.view);
        // A root with an empty frame takes the main screen's bounds.
        if (root->frame().isEmpty())
            root->setFrame(Screen::main().bounds());
        // make registers only views with ids; the root is always reachable under rootItem.
        views_[rootItem] = root;
        for (const auto& constraint : scene_.constraints)
            addConstraint(constraint);
        for (const auto& action : scene_.actions)
            connectAction(action);
        return root;
    }

private:
    std::string sceneName() const { return "the scene \"" + scene_.identifier + "\" (" + scene_.controllerClass + ")"; }

    std::shared_ptr<View> make(const ViewDescription& description)
    {
        // check already confirmed that this class is registered.
        auto view = RuntimeClasses::view(description.viewClass)();
        view->setFrame(description.frame);
        if (!description.backgroundColor.empty())
            view->setBackgroundColor(interfaceColorNamed(description.backgroundColor));
        // A zero or negative radius leaves the view's default.
        if (description.cornerRadius > 0)
            view->setCornerRadius(description.cornerRadius);
        applyText(*view, description);
        if (!description.id.empty())
            views_[description.id] = view;
        // Outlets are connected as each view is made, before its subviews are added and before any
        // constraint exists.
        if (!description.outlet.empty())
            connectOutlet(description.outlet, view, description.viewClass);
        for (const auto& subview : description.subviews)
            view->addSubview(make(subview));
        return view;
    }

    static void applyText(View& view, const ViewDescription& description)
    {
        // Resolved once and applied only to labels and buttons; other view classes ignore text,
        // font and text colour.
        std::optional<Color> color =
            description.textColor.empty() ? std::nullopt : interfaceColorNamed(description.textColor);
        if (auto* label = dynamic_cast<Label*>(&view)) {
            // A label always takes the text, even when empty, while a button keeps its title
            // unless text is given.
            label->setText(description.text);
            // A fontSize of 0 keeps the default font; the weight is used only together with a
            // size.
            if (description.fontSize > 0)
                label->setFont(Font::systemFont(description.fontSize, description.fontWeight));
            if (color)
                label->setTextColor(*color);
        } else if (auto* button = dynamic_cast<Button*>(&view)) {
            if (!description.text.empty())
                button->setTitle(description.text);
            if (description.fontSize > 0)
                button->setTitleFont(Font::systemFont(description.fontSize, description.fontWeight));
            if (color)
                button->setTitleColor(color);
        }
    }

    template <class Value>
    void connectOutlet(const std::string& outlet, const std::shared_ptr<Value>& value, const std::string& className)
    {
        // Shared by views and constraints; either failure stops with the scene's name and the
        // outlet.
        switch (controller_.interfaceConnections().connect(outlet, value)) {
        case InterfaceConnections::Connection::connected:
            return;
        case InterfaceConnections::Connection::unknownName:
            stop(sceneName() + " connects the outlet \"" + outlet + "\", which its screen does not have");
        case InterfaceConnections::Connection::wrongType:
            stop(sceneName() + " connects a " + className + " to the outlet \"" + outlet + "\" of another type");
        }
    }

    LayoutAnchor anchor(const ConstraintTerm& term)
    {
        // The safe-area item anchors to the root view's guide rather than to any view in views_.
        if (term.item == safeAreaItem)
            return LayoutAnchor(views_.at(rootItem)->safeAreaLayoutGuide().handle(), term.attribute);
        View& view = *views_.at(term.item);
        // Each view a constraint names, except the root, stops turning its autoresizing mask into
        // constraints, so its frame does not compete with the new ones; the root keeps its mask.
        if (term.item != rootItem)
            view.setTranslatesAutoresizingMaskIntoConstraints(false);
        return LayoutAnchor(view.handle(), term.attribute);
    }

    void addConstraint(const ConstraintDescription& description)
    {
        ConstraintExpression expression = expressionOf(description);
        LayoutAnchor first = anchor(expression.first);
        std::optional<LayoutAnchor> second;
        if (expression.second)
            second = anchor(*expression.second);
        // A one-item expression, such as a fixed width, passes null as the second anchor.
        auto constraint = LayoutConstraint::make(first, expression.relation, second ? &*second : nullptr,
                                                 expression.multiplier, expression.constant);
        constraint->setPriority(expression.priority);
        // The priority is set before activation.
        constraint->setActive(true);
        if (!description.outlet.empty())
            connectOutlet(description.outlet, constraint, "constraint");
    }

    void connectAction(const ActionConnection& connection)
    {
        // views_.at would throw on an unknown id, but check already rejected those; whether the
        // view is a control is only known here, at load.
        auto* control = dynamic_cast<Control*>(views_.at(connection.view).get());
        if (!control)
            stop(sceneName() + " connects the action \"" + connection.action + "\" to \"" + connection.view +
                 "\", which is not a control");
        // The action must exist when connected, and it is looked up by name again on every send.
        if (!controller_.interfaceConnections().findAction(connection.action))
            stop(sceneName() + " connects the action \"" + connection.action + "\", which its screen does not have");
        // The closure holds the controller weakly, so a control does not keep its screen alive;
        // once the controller is gone the action does nothing.
        std::weak_ptr<Responder> weakController = controller_.weak_from_this();
        control->addAction(
            [weakController, name = connection.action](Control& sender) {
                auto owner = weakController.lock();
                if (!owner)
                    return;
                // The owner is the controller captured above, which is why the downcast from
                // Responder holds.
                auto& controller = static_cast<ViewController&>(*owner);
                (*controller.interfaceConnections().findAction(name))(sender);
            },
            connection.events);
    }

    ViewController& controller_;
    const SceneDescription& scene_;
    std::map<std::string, std::shared_ptr<View>> views_;
};

// Empty until setMain is called.
std::shared_ptr<Storyboard>& mainStoryboard()
{
    static std::shared_ptr<Storyboard> storyboard;
    return storyboard;
}

} // namespace

std::optional<Color> interfaceColorNamed(const std::string& name)
{
    // Asset catalog colours come first, so an asset named like a system colour takes its place.
    if (auto asset = AssetCatalog::color(name))
        return asset;
    auto it = systemColors().find(name);
    if (it == systemColors().end())
        return std::nullopt;
    return it->second();
}

const SegueDescription* SceneDescription::segue(const std::string& identifier) const
{
    // The first segue with the identifier wins; null when none matches.
    for (const auto& described : segues) {
        if (described.identifier == identifier)
            return &described;
    }
    return nullptr;
}

const SceneDescription* InterfaceDescription::scene(const std::string& identifier) const
{
    for (const auto& described : scenes) {
        if (described.identifier == identifier)
            return &described;
    }
    return nullptr;
}

std::shared_ptr<Storyboard> Storyboard::make(InterfaceDescription description)
{
    // check runs before the pointer is returned, so a storyboard that fails never reaches a
    // caller.
    std::shared_ptr<Storyboard> storyboard(new Storyboard(std::move(description)));
    storyboard->check();
    return storyboard;
}

const std::shared_ptr<Storyboard>& Storyboard::main() { return mainStoryboard(); }

void Storyboard::setMain(std::shared_ptr<Storyboard> storyboard) { mainStoryboard() = std::move(storyboard); }

void Storyboard::check() const
{
    // All identifiers are collected before any scene is checked, because a scene may name later
    // scenes as its root or as a segue destination.
    std::set<std::string> identifiers;
    for (const auto& scene : description_.scenes) {
        if (!identifiers.insert(scene.identifier).second)
            stop("two scenes are called \"" + scene.identifier + "\"");
    }
    for (const auto& scene : description_.scenes)
        SceneCheck(scene, identifiers).run();
}

std::shared_ptr<ViewController> Storyboard::instantiateViewController(const std::string& sceneIdentifier) const
{
    const SceneDescription* scene = description_.scene(sceneIdentifier);
    if (!scene)
        stop("there is no scene \"" + sceneIdentifier + "\"");
    auto controller = RuntimeClasses::controller(scene->controllerClass)();
    // shared_from_this needs the storyboard to be owned by a shared_ptr, which make provides.
    controller->setInterfaceScene(shared_from_this(), scene);
    if (scene->presentationStyle)
        controller->modalPresentationStyle = *scene->presentationStyle;
    if (!scene->rootScene.empty()) {
        auto* navigation = controller->asNavigationController();
        if (!navigation)
            stop("the scene \"" + scene->identifier + "\" has a root scene but is no navigation controller");
        // Recursive, so a root scene with its own root scene yields nested navigation controllers;
        // the stack is set without animation.
        navigation->setViewControllers({instantiateViewController(scene->rootScene)}, false);
    }
    return controller;
}

std::shared_ptr<View> Storyboard::loadViews(ViewController& controller, const SceneDescription& scene) const
{
    // A fresh loader per call, so ids from one load never carry into another.
    return ViewLoader(controller, scene).load();
}

} // namespace kit
