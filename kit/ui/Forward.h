/*
 * Declares the kit's UI types without defining them, so headers can name them through pointers and
 * references without including their headers.
 */
#pragma once

namespace kit {

class Application;
class ApplicationDelegate;
class BarButtonItem;
class ImageView;
class Label;
class LayoutConstraint;
class LayoutEngine;
class LayoutGuide;
class LayoutItem;
class NavigationItem;
class PropertyAnimator;
class Responder;
class Scene;
class SceneDelegate;
class StackView;
class Touch;
class Event;
class View;
class ViewController;
class VisualEffectView;
class Window;
class WindowScene;
struct DeviceProfile;

} // namespace kit
