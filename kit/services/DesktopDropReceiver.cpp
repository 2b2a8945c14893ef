/*
 * Turns the widget's Qt drag events into one DropDelivery per drag. Entering builds the delivery
 * from the drag's mime data. Each move and the drop ask it what the target under the drag
 * proposes. Leaving or dropping ends it and discards it. Every acceptance given to Qt is reported
 * as a copy.
 */
#include "kit/services/DesktopDropReceiver.h"

#include "kit/services/DropDelivery.h"
#include "kit/services/MimeDataConversion.h"
#include "kit/ui/Window.h"

#include <QDragMoveEvent>
#include <QDropEvent>

namespace kit {

DesktopDropReceiver::DesktopDropReceiver(std::weak_ptr<Window> window) : window_(std::move(window)) {}

DesktopDropReceiver::~DesktopDropReceiver() = default;

void DesktopDropReceiver::dragEntered(QDragMoveEvent& event, Point location)
{
    // A delivery left from an earlier drag is discarded first; its destructor ends it as if the
    // drag had left.
    delivery_.reset();
    auto window = window_.lock();
    if (!window || !event.mimeData()) {
        event.ignore();
        return;
    }
    // The proposal that moveTo returns is not used here. Qt acts on the answer given at the next
    // move.
    delivery_ = std::make_unique<DropDelivery>(window, itemProviders(detail::itemsFromMimeData(*event.mimeData())));
    delivery_->moveTo(location);
    event.setDropAction(Qt::CopyAction);
    event.accept();
}

void DesktopDropReceiver::dragMoved(QDragMoveEvent& event, Point location)
{
    if (!delivery_) {
        event.ignore();
        return;
    }
    answer(event, location);
}

void DesktopDropReceiver::answer(QDragMoveEvent& event, Point location)
{
    DropOperation operation = delivery_->moveTo(location);
    // A proposed move is also reported to Qt as a copy, because these drags come from other
    // applications and the session never allows a move.
    if (operation == DropOperation::copy || operation == DropOperation::move) {
        event.setDropAction(Qt::CopyAction);
        event.accept();
    } else {
        event.ignore();
    }
}

void DesktopDropReceiver::dragLeft()
{
    if (delivery_)
        delivery_->exit();
    delivery_.reset();
}

void DesktopDropReceiver::dropped(QDropEvent& event, Point location)
{
    if (!delivery_) {
        event.ignore();
        return;
    }
    delivery_->moveTo(location);
    bool performed = delivery_->drop();
    // The delivery is reset after every drop, performed or not, so a later move that comes without
    // a new enter is ignored.
    delivery_.reset();
    if (performed) {
        event.setDropAction(Qt::CopyAction);
        event.accept();
    } else {
        event.ignore();
    }
}

} // namespace kit
