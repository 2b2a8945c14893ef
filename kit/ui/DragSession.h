#pragma once

#include "kit/graphics/Geometry.h"
#include "kit/ui/DragItem.h"
#include "kit/ui/LongPressGestureRecognizer.h"

#include <functional>
#include <memory>
#include <vector>

namespace kit {

class DragSession;
class View;
class Window;

// A view that takes drags that began in this application. The session asks the nearest such view under
// the drag (the view hit, then its superviews) whether it can handle the drag, once per drag; one that can
// is asked for a proposal at every move, hears when the drag leaves it, and performs the drop when the drag
// is let go over it with a copy or a move proposed.
class DragDestination {
public:
    virtual ~DragDestination() = default;
    virtual bool canHandleDrag(const DragSession& session) = 0;
    virtual DropProposal dragDidUpdate(const DragSession& session) = 0;
    virtual void dragDidExit(const DragSession& session) { (void)session; }
    virtual void performDrag(const DragSession& session) = 0;
};

// A drag inside the application: its items, where it is, the view it began in, and a picture of what is
// dragged following the finger. One drag runs at a time. Main thread only.
class DragSession : public std::enable_shared_from_this<DragSession> {
public:
    // The drag under way, if any.
    static std::shared_ptr<DragSession> current();
    // Begins a drag of `items` from `source` at `location` (window points); `preview` (a view of the
    // dragged thing, in window coordinates) follows the drag until it ends. A drag under way is cancelled.
    static std::shared_ptr<DragSession> begin(View& source, std::vector<DragItem> items, Point location,
                                              std::shared_ptr<View> preview);

    const std::vector<DragItem>& items() const { return items_; }
    // The view the drag began in, while it exists.
    View* sourceView() const;
    bool isLocal() const { return true; }
    Point locationInWindow() const { return location_; }
    Point locationInView(const View& view) const;

    // Moves the drag; returns what the destination under it proposes.
    DropOperation moveTo(Point location);
    // Lets the drag go at its last location; returns whether a destination performed the drop.
    bool drop();
    // Gives the drag up: the destination under it hears that it left.
    void cancel();
    bool hasEnded() const { return ended_; }

private:
    DragSession(View& source, std::vector<DragItem> items, Point location, std::shared_ptr<View> preview);
    std::shared_ptr<View> destinationAt(Point location);
    bool canHandle(View& view, DragDestination& destination);
    void exitDestination();
    void end();

    std::vector<DragItem> items_;
    std::weak_ptr<View> source_;
    Window* window_;
    Point location_;
    Point previewOffset_;
    std::shared_ptr<View> preview_;
    std::weak_ptr<View> destination_;
    DropOperation proposed_ = DropOperation::cancel;
    std::vector<std::pair<std::weak_ptr<View>, bool>> asked_;
    bool ended_ = false;
};

// Lifts a drag: a press held still for `liftDelay`, then a move of more than `dragThreshold`, begins it
// through `beginDrag` (which answers whether a drag began); from then on the touch moves the drag and
// letting go drops it. It recognizes side by side with a context menu's long press, so a held press may
// show a menu and a move then drags instead.
class DragLiftGestureRecognizer final : public LongPressGestureRecognizer {
public:
    using DragBeginner = std::function<bool(Point pressLocationInWindow, Point locationInWindow)>;

    explicit DragLiftGestureRecognizer(DragBeginner beginDrag);
    std::string typeName() const override { return "DragLiftGestureRecognizer"; }

    static constexpr double liftDelay = 0.5;
    static constexpr double dragThreshold = 10;

private:
    void changed();

    DragBeginner beginDrag_;
    Point pressLocation_;
    std::shared_ptr<DragSession> session_;
};

} // namespace kit
