/*
 * Runs the single drag inside the application. `begin` cancels any running session, then stores
 * the new one weakly for `current` and strongly so it stays alive until `end` releases it.
 * `moveTo` moves the preview, finds the nearest destination under the point and records its
 * proposal. `drop` performs only on a copy or move proposal; otherwise it, like `cancel`, tells
 * the destination the drag left, and both then end the session and remove the preview.
 * `DragLiftGestureRecognizer` drives the session from its state changes.
 */
#include "kit/ui/DragSession.h"

#include "kit/foundation/Assert.h"
#include "kit/ui/MenuPresentation.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

std::weak_ptr<DragSession>& currentSession()
{
    static std::weak_ptr<DragSession> session;
    return session;
}

std::shared_ptr<DragSession>& runningSession()
{
    static std::shared_ptr<DragSession> session; // alive from begin until it ends
    return session;
}

} // namespace

std::shared_ptr<DragSession> DragSession::current() { return currentSession().lock(); }

std::shared_ptr<DragSession> DragSession::begin(View& source, std::vector<DragItem> items, Point location,
                                                std::shared_ptr<View> preview)
{
    KIT_ASSERT(source.window(), "a drag begins from a view in a window");
    // Cancelling first makes the old destination hear `dragDidExit` and takes the old preview off
    // the window before the new session is stored.
    if (auto running = current())
        running->cancel();
    std::shared_ptr<DragSession> session(new DragSession(source, std::move(items), location, std::move(preview)));
    currentSession() = session;
    runningSession() = session;
    return session;
}

DragSession::DragSession(View& source, std::vector<DragItem> items, Point location, std::shared_ptr<View> preview)
    : items_(std::move(items)), source_(source.sharedView()), window_(source.window()), location_(location),
      preview_(std::move(preview))
{
    if (preview_) {
        preview_->setUserInteractionEnabled(false);
        // Keeps the preview where it was relative to the finger: a center of (100,100) with the
        // touch at (110,120) gives (-10,-20), so a move to (200,200) centers the preview at
        // (190,180).
        previewOffset_ = preview_->center() - location;
        window_->addSubview(preview_);
    }
}

View* DragSession::sourceView() const { return source_.lock().get(); }

Point DragSession::locationInView(const View& view) const { return view.convertPointFrom(location_, nullptr); }

std::shared_ptr<View> DragSession::destinationAt(Point location)
{
    // Walks from the deepest hit view up through its superviews; the first destination that
    // accepts wins, so a nested destination comes before an enclosing one.
    View* hit = window_->hitTest(location, nullptr);
    for (View* view = hit; view; view = view->superviewPointer()) {
        if (auto* destination = dynamic_cast<DragDestination*>(view); destination && canHandle(*view, *destination))
            return view->sharedView();
    }
    return nullptr;
}

bool DragSession::canHandle(View& view, DragDestination& destination)
{
    // Answers are cached per view for the whole session; an entry whose view has gone locks to
    // null and never matches.
    for (const auto& [asked, answer] : asked_) {
        if (asked.lock().get() == &view)
            return answer;
    }
    bool answer = destination.canHandleDrag(*this);
    asked_.emplace_back(view.sharedView(), answer);
    return answer;
}

DropOperation DragSession::moveTo(Point location)
{
    if (ended_)
        return DropOperation::cancel;
    location_ = location;
    if (preview_)
        preview_->setCenter(location + previewOffset_);
    auto destination = destinationAt(location);
    // Any change of destination, also to none, first tells the old one the drag left and resets
    // the proposal.
    if (destination != destination_.lock()) {
        exitDestination();
        destination_ = destination;
    }
    proposed_ = destination ? dynamic_cast<DragDestination&>(*destination).dragDidUpdate(*this).operation
                            : DropOperation::cancel;
    return proposed_;
}

bool DragSession::drop()
{
    if (ended_)
        return false;
    // `end` releases the static strong reference, which may be the last one, so this keeps the
    // session alive until `drop` returns.
    auto keepAlive = shared_from_this();
    auto destination = destination_.lock();
    // A `forbidden` or `cancel` proposal, or no live destination, only exits.
    bool performs = destination && (proposed_ == DropOperation::copy || proposed_ == DropOperation::move);
    if (performs)
        dynamic_cast<DragDestination&>(*destination).performDrag(*this);
    else
        exitDestination();
    end();
    return performs;
}

void DragSession::cancel()
{
    if (ended_)
        return;
    auto keepAlive = shared_from_this();
    exitDestination();
    end();
}

void DragSession::exitDestination()
{
    if (auto destination = destination_.lock())
        dynamic_cast<DragDestination&>(*destination).dragDidExit(*this);
    destination_.reset();
    proposed_ = DropOperation::cancel;
}

void DragSession::end()
{
    ended_ = true;
    if (preview_)
        preview_->removeFromSuperview();
    preview_ = nullptr;
    // Leaves the static reference alone when it holds some other session.
    if (runningSession().get() == this)
        runningSession() = nullptr;
}

DragLiftGestureRecognizer::DragLiftGestureRecognizer(DragBeginner beginDrag) : beginDrag_(std::move(beginDrag))
{
    setMinimumPressDuration(liftDelay);
    setRecognizesSimultaneously(true);
    // The action runs on each state change, and the cast is valid because this recognizer added it
    // to itself.
    addAction([](GestureRecognizer& recognizer) { static_cast<DragLiftGestureRecognizer&>(recognizer).changed(); });
}

void DragLiftGestureRecognizer::changed()
{
    // In window points, the same space the session uses.
    Point location = locationIn(nullptr);
    switch (state()) {
    case State::began:
        pressLocation_ = location;
        session_ = nullptr;
        break;
    case State::changed:
        if (session_) {
            // A press at (0,0) moved to (6,8) is exactly 10 away, not more, so no drag begins yet;
            // (6,9) begins it.
            session_->moveTo(location);
        } else if (std::hypot(location.x - pressLocation_.x, location.y - pressLocation_.y) > dragThreshold) {
            // A menu the held press opened gives way to the drag.
            MenuPresentation::dismiss();
            if (beginDrag_ && beginDrag_(pressLocation_, location)) {
                // `beginDrag_` reports only success, so the session is taken from `current`;
                // moving it at once finds a destination under the finger straight away.
                session_ = DragSession::current();
                if (session_)
                    session_->moveTo(location);
            }
        }
        break;
    case State::ended:
        if (session_)
            session_->drop();
        session_ = nullptr;
        break;
    case State::cancelled:
    case State::failed:
        // A failed or cancelled press gives the drag up rather than dropping it.
        if (session_)
            session_->cancel();
        session_ = nullptr;
        break;
    default: break;
    }
}

} // namespace kit
