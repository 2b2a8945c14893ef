#pragma once

#include "kit/graphics/Font.h"
#include "kit/graphics/Geometry.h"
#include "kit/ui/Control.h"
#include "kit/ui/ViewController.h"

#include <optional>
#include <string>
#include <vector>

namespace kit {

// The screens that no code creates, written down as data: which class each scene makes, the views it
// brings with their frames and constraints, which fields and actions of the screen they connect to, and
// the segues that lead away from it. A Storyboard reads it.

// A view of a scene. `frame` is where the view sits when the scene loads, before any layout (the screen
// may read it in viewDidLoad); constraints take over at the first layout pass.
struct ViewDescription {
    std::string id;                 // how constraints and action connections name the view
    std::string viewClass = "View"; // a view class known to RuntimeClasses
    std::string outlet;             // the screen's field that receives the view, if any
    Rect frame;
    std::string backgroundColor;    // an asset colour ("AccentColor") or a system one ("systemGray5Color")
    double cornerRadius = 0;
    std::string text;               // a label's text, a button's title
    std::string textColor;          // named as backgroundColor is
    double fontSize = 0;            // 0: the class's own font
    FontWeight fontWeight = FontWeight::regular;
    std::vector<ViewDescription> subviews;
};

// A constraint as its algebra reads: "bar.width == track.width * 0.5 + 8 @750". Items are view ids,
// "view" for the scene's root view and "safeArea" for the root view's safe area.
struct ConstraintDescription {
    std::string expression;
    std::string outlet; // the screen's field that receives the constraint, if any
};

// What a control sends to the screen: the action the screen declared under `action`.
struct ActionConnection {
    std::string view;
    ControlEvents events = ControlEvent::touchUpInside;
    std::string action;
};

enum class SegueKind {
    show,    // pushed on the source's navigation controller, presented when it has none
    present, // presented modally, animated
    custom,  // a segue class known to RuntimeClasses
    unwind,  // back to the nearest screen that answers `unwindAction`
};

struct SegueDescription {
    std::string identifier;
    SegueKind kind = SegueKind::show;
    std::string destination; // a scene identifier; unwinds have none
    std::string segueClass;  // custom segues
    std::string unwindAction;
};

struct SceneDescription {
    std::string identifier;
    std::string controllerClass;
    // For a navigation controller: the scene of the screen at the bottom of its stack.
    std::string rootScene;
    std::optional<ModalPresentationStyle> presentationStyle;
    // None: the screen builds its views in code.
    std::optional<ViewDescription> view;
    std::vector<ConstraintDescription> constraints;
    std::vector<ActionConnection> actions;
    std::vector<SegueDescription> segues;

    const SegueDescription* segue(const std::string& identifier) const;
};

struct InterfaceDescription {
    std::vector<SceneDescription> scenes;

    const SceneDescription* scene(const std::string& identifier) const;
};

} // namespace kit
