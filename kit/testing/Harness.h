#pragma once

#include "kit/foundation/Result.h"
#include "kit/graphics/Geometry.h"
#include "kit/graphics/Image.h"
#include "kit/services/ActivityViewController.h"
#include "kit/services/DropSession.h"
#include "kit/services/FileDialog.h"
#include "kit/services/MailComposeViewController.h"
#include "kit/services/StoreReviewController.h"
#include "kit/ui/Application.h"
#include "kit/ui/DeviceProfile.h"
#include "kit/ui/KeyRouting.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class AlertController;
class Clock;
class DropDelivery;
class MemoryPasteboard;
class Pasteboard;
class RecordingURLOpener;
struct HapticEvent;
class VirtualClock;
namespace console {
class Capture;
}

// Runs an application (or a bare window) headless for one test: a device profile, a fresh temporary home
// (config, cache, pictures), an empty defaults store, no application information, a virtual clock, this
// thread as the main thread and the console captured. Destroying it puts everything back, so tests do not
// leak into each other.
class Harness {
public:
    explicit Harness(DeviceProfile profile = DeviceProfile::phone());
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    using DelegateFactory = std::function<std::shared_ptr<ApplicationDelegate>()>;
    // Boots the application delegate and runs the turn in which its scene becomes active. With an
    // `activationGap`, that turn comes so many seconds of virtual time after the connection, as when the
    // first frame keeps a real launch busy, so what waits for the active scene is told from what runs at
    // connection.
    void launch(const DelegateFactory& makeDelegate, const ConnectionOptions& options = {}, double activationGap = 0);
    // A key, visible window of the profile's screen showing `root` (a plain controller when none).
    std::shared_ptr<Window> makeWindow(std::shared_ptr<ViewController> root = nullptr);
    // The key window.
    Window* window() const;

    const DeviceProfile& profile() const { return profile_; }
    const std::string& home() const { return home_; }
    VirtualClock& clock() { return *clock_; }

    // Runs what is due now.
    void runPending();
    // Moves virtual time on, running every task, timer and animation tick when it falls due.
    void advance(double seconds);
    // Runs the main queue and Qt's events until `condition` holds or `timeoutSeconds` of real time pass,
    // waiting for work from other threads meanwhile; virtual time stands still. Returns whether the
    // condition held.
    bool runUntil(const std::function<bool()>& condition, double timeoutSeconds = 5);

    // Views in the windows, depth first, back to front.
    template <class T>
    std::vector<std::shared_ptr<T>> findViews(View* root = nullptr) const
    {
        std::vector<std::shared_ptr<T>> found;
        visitViews(root, [&](View& view) {
            if (auto typed = std::dynamic_pointer_cast<T>(view.sharedView()))
                found.push_back(std::move(typed));
            return false;
        });
        return found;
    }
    template <class T>
    std::shared_ptr<T> findView(View* root = nullptr) const
    {
        std::shared_ptr<T> found;
        visitViews(root, [&](View& view) {
            found = std::dynamic_pointer_cast<T>(view.sharedView());
            return found != nullptr;
        });
        return found;
    }
    // The first visible view whose text (as a text reader gives it) is `text`.
    std::shared_ptr<View> findViewWithText(const std::string& text, View* root = nullptr) const;
    std::vector<std::shared_ptr<View>> findViewsWithText(const std::string& text, View* root = nullptr) const;
    std::shared_ptr<View> findViewWithTag(int tag, View* root = nullptr) const;

    // Text readers say what text a view shows (labels here; buttons and text fields add theirs).
    using TextReader = std::function<std::optional<std::string>(const View&)>;
    static void addTextReader(TextReader reader);
    static std::optional<std::string> textOf(const View& view);

    // A view's frame in its window's coordinates, after pending layout.
    Rect frameInWindow(View& view);
    // A picture of the key window (or of one view) at the profile's scale, as the screen shows it now.
    Image screenshotImage(View* view = nullptr);
    Result<void> screenshot(const std::string& path, View* view = nullptr);

    // Touches, through the path the desktop's mouse takes. Points are in the key window's coordinates; a
    // view is touched at its centre.
    void tap(View& view);
    void tap(Point point);
    void touchDown(View& view);
    void touchDown(Point point);
    void touchMove(View& view);
    void touchMove(Point point);
    void touchUp();
    void touchUp(View& view);
    void touchUp(Point point);
    void touchCancel();
    // Touches down at the first point, moves through the others in `stepsPerSegment` steps each, spread
    // over `duration` of virtual time, and lifts at the last.
    void drag(const std::vector<Point>& path, double duration = 0.3, int stepsPerSegment = 4);
    Point centerOf(View& view);
    // The mouse wheel or the touchpad over a point (a view's centre): the scroll views there move their
    // content by `delta` points (positive: towards its end), through the path the desktop's wheel takes.
    void scroll(View& view, Point delta);
    void scroll(Point point, Point delta);
    // A press held still long enough for a context menu or a drag's lift, then let go.
    void longPress(Point point);
    // A drag inside the application: a press held still until the drag lifts, then moved along the path
    // in `stepsPerSegment` steps each and let go at its end.
    void liftAndDrag(const std::vector<Point>& path, int stepsPerSegment = 4);
    // The desktop's secondary mouse button at a point: opens the context menu there.
    bool secondaryClick(Point point);

    // Typing into the first responder: one key per user-perceived character ("\n" is the return key).
    // Work the keys queue on the main queue runs after each key.
    void typeText(const std::string& text);
    // All of the text in one edit, as a paste.
    void pasteText(const std::string& text);
    void pressReturn();
    void pressBackspace(int times = 1);
    // A key for the top screen's key commands (" ", KeyCommand::inputLeftArrow, ...), as the desktop
    // delivers it while no text input is active; returns whether a command took it.
    bool pressKey(const std::string& input);
    // A key that does not type (Escape, Delete, Ctrl+Left...), routed as the desktop routes it: Escape to
    // the topmost thing, the others to the text input; returns whether something took it.
    bool pressKey(KeyAction action);
    Responder* firstResponder() const;

    // The colour dialog a colour well opened.
    bool isColorDialogOpen() const;
    bool answerColorDialog(Color color);
    bool cancelColorDialog();

    // The alert on screen (the topmost presented one), and its action of that title, chosen by a tap on its
    // button once the alert has finished coming in.
    AlertController* presentedAlert() const;
    bool chooseAlertAction(const std::string& title);
    // The controller shown on top of the key window: the last one presented, else the root.
    ViewController* topViewController() const;

    // The shown menu's action of that title, chosen by a tap on its row.
    bool isMenuShown() const;
    bool chooseMenuAction(const std::string& title);

    // The open-file dialog that a document picker or a photo picker opened, answered with a file or
    // cancelled. Work the answer queues on the main queue runs before these return.
    bool isDocumentPickerOpen() const;
    bool answerDocumentPicker(const std::string& path);
    bool cancelDocumentPicker();
    bool isPhotoPickerOpen() const;
    bool answerPhotoPicker(const std::string& path);
    bool cancelPhotoPicker();

    const std::vector<HapticEvent>& haptics() const;

    // Every test starts with services that only record: URLs opened, share sheets shown, store reviews
    // asked for, and an empty pasteboard in memory that the test may fill.
    RecordingURLOpener& urlOpener();
    const std::vector<URL>& openedURLs() const;
    const std::vector<std::vector<ActivityItem>>& shareRequests() const;
    const std::vector<StoreReviewController::Request>& storeReviewRequests() const;
    Pasteboard& pasteboard();

    // Mail cannot be sent unless a test makes it available; the composer then waits on screen until the
    // test answers it as the user would leave it. Work the answer queues on the main queue runs before
    // `answerMailComposer` returns; it is false when no composer waits.
    void setMailAvailable(bool available);
    MailComposeViewController* presentedMailComposer() const;
    bool answerMailComposer(MailComposeResult result);

    // Drags from outside the application, through the path the desktop's drops take. `dragOver` starts a
    // drag of the items over the view's centre (or moves the one under way there); `drop` lets it go and
    // returns whether a target took it. `dropOnto` is the whole of it.
    DropOperation dragOver(View& view, std::vector<std::shared_ptr<ItemProvider>> items);
    DropOperation dragMoveTo(Point point);
    void dragExit();
    bool drop();
    bool dropOnto(View& view, std::vector<std::shared_ptr<ItemProvider>> items);
    // Items as the desktop's drags and clipboard hand them over.
    static std::vector<std::shared_ptr<ItemProvider>> fileItems(const std::vector<std::string>& paths);
    static std::shared_ptr<ItemProvider> imageItem(const Image& image);
    static std::shared_ptr<ItemProvider> textItem(const std::string& text);

    std::vector<std::string> consoleLines() const;
    bool consoleContains(const std::string& text) const;

private:
    void visitViews(View* root, const std::function<bool(View&)>& visit) const;
    void setUpHome();
    void restoreEnvironment();
    void setUpServices();
    void tearDownServices();
    bool answerFileDialog(FileDialogPurpose purpose, std::vector<URL> chosen);

    DeviceProfile profile_;
    DeviceProfile previousProfile_;
    std::shared_ptr<VirtualClock> clock_;
    std::shared_ptr<Clock> previousClock_;
    InterfaceStyle previousSystemStyle_ = InterfaceStyle::light;
    std::string home_;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnvironment_;
    std::vector<std::shared_ptr<Window>> windows_;
    std::unique_ptr<console::Capture> console_;
    std::shared_ptr<RecordingURLOpener> urlOpener_;
    std::shared_ptr<MemoryPasteboard> pasteboard_;
    std::unique_ptr<DropDelivery> drag_;
};

} // namespace kit
