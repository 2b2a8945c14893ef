/*
 * Builds and tears down the headless world of one test, and offers lookups over it. The
 * constructor saves the current profile, clock and interface style, installs the test's own, takes
 * this thread as the main run loop, captures the console and makes a temporary home. The
 * destructor undoes all of it. In between, runPending, advance and runUntil drive the main run
 * loop, and the view searches walk the windows through visitViews, matching text through textOf.
 */
#include "kit/testing/Harness.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/graphics/GraphicsRuntime.h"
#include "kit/graphics/ImageData.h"
#include "kit/services/DropDelivery.h"
#include "kit/services/Pasteboard.h"
#include "kit/services/RecordingURLOpener.h"
#include "kit/services/WebEngineRuntime.h"
#include "kit/ui/Button.h"
#include "kit/ui/InteractionState.h"
#include "kit/ui/Label.h"
#include "kit/ui/SystemAppearance.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "kit/foundation/Console.h"
#include "kit/ui/ViewController.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace kit {

namespace {

// A function-local static, so readers added under one harness stay for the rest of the process;
// this file gives no way to remove one.
std::vector<Harness::TextReader>& textReaders()
{
    static std::vector<Harness::TextReader> readers;
    return readers;
}

// Not shown if the view or any ancestor that has a superview is hidden. The topmost view's own
// hidden flag is ignored, so a visible view in a hidden window still counts.
bool isShown(const View& view)
{
    for (const View* v = &view; v; v = v->superviewPointer()) {
        if (v->isHidden() && v->superviewPointer())
            return false;
    }
    return true;
}

} // namespace

// Each previous value is read in the initializer list, before the body replaces it, so the
// destructor can put it back.
Harness::Harness(DeviceProfile profile)
    : profile_(std::move(profile)), previousProfile_(DeviceProfile::current()),
      clock_(std::make_shared<VirtualClock>()), previousClock_(Clock::currentShared()),
      previousSystemStyle_(SystemAppearance::interfaceStyle())
{
    ensureWebEngineRuntime(); // the application object is one the web view's widget can live in
    graphics::ensureRuntime();
    DeviceProfile::setCurrent(profile_);
    Clock::setCurrent(clock_);
    RunLoop::main().adoptCurrentThreadAsMain();
    RunLoop::main().reset();
    SystemAppearance::setInterfaceStyle(InterfaceStyle::light);
    console_ = std::make_unique<console::Capture>();
    setUpHome();
    setUpServices();
    detail::resetInteractionState();
}

// Services go first, then the views leave their windows, then the windows this harness holds are
// released. The console capture is dropped before the environment and home are restored, last.
Harness::~Harness()
{
    tearDownServices();
    // Taking every view out of its window ends their animations, and with them the blocks that hold views.
    for (Window* window : Application::shared().windows()) {
        // A copy of the subview list, because each removal changes the window's own list.
        for (const auto& subview : std::vector(window->subviews()))
            subview->removeFromSuperview();
    }
    windows_.clear();
    detail::resetInteractionState();
    Application::shared().reset();
    RunLoop::main().reset();
    console_.reset();
    SystemAppearance::setInterfaceStyle(previousSystemStyle_);
    Clock::setCurrent(previousClock_);
    DeviceProfile::setCurrent(previousProfile_);
    restoreEnvironment();
}

void Harness::setUpHome()
{
    // mkdtemp rewrites the trailing six X characters in place, so it needs a writable,
    // NUL-terminated buffer; it returns null when no directory could be made.
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvel-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    KIT_ASSERT(mkdtemp(buffer.data()), "cannot make a temporary home for the test");
    home_ = buffer.data();
    std::pair<const char*, std::string> variables[] = {
        {"HOME", home_},
        {"XDG_CONFIG_HOME", home_ + "/.config"},
        {"XDG_CACHE_HOME", home_ + "/.cache"},
        {"XDG_PICTURES_DIR", home_ + "/Pictures"},
    };
    for (const auto& [name, value] : variables) {
        const char* old = std::getenv(name);
        // An unset variable is saved as nullopt, so restoring unsets it instead of setting it to
        // an empty string.
        savedEnvironment_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        std::filesystem::create_directories(value);
        setenv(name, value.c_str(), 1);
    }
    UserDefaults::resetStandard();
}

void Harness::restoreEnvironment()
{
    for (const auto& [name, value] : savedEnvironment_) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    // The defaults' writer may be writing into the home still: it finishes before the home goes.
    UserDefaults::standard().flush();
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(home_, ignored);
    UserDefaults::resetStandard();
}

void Harness::launch(const DelegateFactory& makeDelegate, const ConnectionOptions& options, double activationGap)
{
    Application::shared().launch(makeDelegate(), options);
    // The connection's turn still runs: the scene's activation and what the connection queued wait behind it.
    clock_->advanceBy(activationGap);
    runPending();
}

std::shared_ptr<Window> Harness::makeWindow(std::shared_ptr<ViewController> root)
{
    auto window = std::make_shared<Window>();
    window->setRootViewController(root ? std::move(root) : std::make_shared<ViewController>());
    window->makeKeyAndVisible();
    // Held here so the window lives at least until the harness goes, whatever the test keeps.
    windows_.push_back(window);
    // Work the window queued while being shown runs before it is handed back.
    runPending();
    return window;
}

Window* Harness::window() const { return Application::shared().keyWindow(); }

void Harness::runPending()
{
    // Rounds repeat until one runs no task, since a task may queue another; the cap of 1000 rounds
    // ends a chain of tasks that always queue a successor.
    for (int round = 0; round < 1000 && RunLoop::main().runDueTasks() > 0; ++round) {
    }
}

void Harness::advance(double seconds)
{
    runPending();
    RunLoop::main().advance(seconds);
}

bool Harness::runUntil(const std::function<bool()>& condition, double timeoutSeconds)
{
    // Qt's own events run too while the harness waits: a web page loads and draws through them, as it does
    // in the desktop shell, whose run loop turns inside Qt's.
    return RunLoop::main().runUntil([&] {
        QCoreApplication::processEvents();
        return condition();
    }, timeoutSeconds);
}

void Harness::visitViews(View* root, const std::function<bool(View&)>& visit) const
{
    // Preorder: a view is visited before its subviews, and a true from visit stops the whole walk.
    // Subviews are copied first so visit may change the hierarchy.
    auto walk = [&](auto& self, View& view) -> bool {
        if (visit(view))
            return true;
        for (const auto& subview : std::vector<std::shared_ptr<View>>(view.subviews())) {
            if (self(self, *subview))
                return true;
        }
        return false;
    };
    // With a root only its subtree is walked; without one, each window in the application's order,
    // stopping at the first window whose walk stopped.
    if (root) {
        walk(walk, *root);
        return;
    }
    for (Window* window : Application::shared().windows()) {
        if (walk(walk, *window))
            return;
    }
}

void Harness::addTextReader(TextReader reader) { textReaders().push_back(std::move(reader)); }

std::optional<std::string> Harness::textOf(const View& view)
{
    // Built-in kinds are tried before registered readers; readers go in the order they were added,
    // and the first that gives text wins.
    if (auto* label = dynamic_cast<const Label*>(&view))
        return label->text();
    if (auto* button = dynamic_cast<const Button*>(&view))
        return button->configuration() ? button->configuration()->title : button->currentTitle();
    if (auto* field = dynamic_cast<const TextField*>(&view))
        return field->text();
    if (auto* textView = dynamic_cast<const TextView*>(&view))
        return textView->text();
    for (const auto& reader : textReaders()) {
        if (auto text = reader(view))
            return text;
    }
    return std::nullopt;
}

std::vector<std::shared_ptr<View>> Harness::findViewsWithText(const std::string& text, View* root) const
{
    std::vector<std::shared_ptr<View>> found;
    visitViews(root, [&](View& view) {
        if (isShown(view) && textOf(view) == text)
            found.push_back(view.sharedView());
        return false;
    });
    return found;
}

std::shared_ptr<View> Harness::findViewWithText(const std::string& text, View* root) const
{
    auto found = findViewsWithText(text, root);
    return found.empty() ? nullptr : found.front();
}

std::shared_ptr<View> Harness::findViewWithTag(int tag, View* root) const
{
    std::shared_ptr<View> found;
    visitViews(root, [&](View& view) {
        // Stops at the first view with the tag, so a view wins over its subviews and an earlier
        // window over a later one.
        if (view.tag() == tag)
            found = view.sharedView();
        return found != nullptr;
    });
    return found;
}

Rect Harness::frameInWindow(View& view)
{
    // Pending layout settles first so the frame is current; a view in no window is converted
    // without it.
    if (Window* window = view.window())
        window->layoutWindow();
    return view.convertRectTo(view.bounds(), nullptr);
}

Image Harness::screenshotImage(View* view)
{
    if (view)
        return view->renderImage(profile_.scale);
    Window* key = window();
    return key ? key->render() : Image();
}

Result<void> Harness::screenshot(const std::string& path, View* view)
{
    Image image = screenshotImage(view);
    if (image.isEmpty())
        return Error{"Harness", 1, "Nothing to take a screenshot of"};
    return image.writePNG(path);
}

std::vector<std::string> Harness::consoleLines() const { return console_->lines(); }

bool Harness::consoleContains(const std::string& text) const
{
    auto lines = console_->lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

} // namespace kit
