/*
 * Turns Qt events on this widget into kit input in points and paints the kit window's picture.
 * Mouse buttons go through a MouseTouchTracker, which is cancelled by leaving, losing focus,
 * hiding, losing the grab, deactivation and a scale change. Keys, committed input-method text and
 * wheel deltas go straight to the input target, and drags go to the drop receiver. The kit
 * window's display handler only marks the picture stale and schedules a paint; paintEvent does the
 * render lazily.
 */
#include "kit/desktop/WindowWidget.h"

#include "kit/desktop/KeyboardInput.h"
#include "kit/graphics/ImageData.h"
#include "kit/ui/WheelScrolling.h"
#include "kit/ui/Window.h"

#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

namespace kit::desktop {

namespace {

QSize qsize(Size size) { return {int(size.width), int(size.height)}; }

// A touchpad moves the content as far as the fingers move on screen; a wheel's notch is a fixed number of
// points at any scale.
Point scrollDelta(const QWheelEvent& event, const WindowScale& scale)
{
    // Wheel deltas count upwards; the content moves towards its end as the wheel turns down.
    if (!event.pixelDelta().isNull())
        return scale.pointDistance({double(-event.pixelDelta().x()), double(-event.pixelDelta().y())});
    // angleDelta counts eighths of a degree, 120 per standard notch; one notch down gives y = -120
    // and so scrolls pointsPerWheelNotch points towards the end.
    QPoint angle = event.angleDelta();
    return {-angle.x() / 120.0 * pointsPerWheelNotch, -angle.y() / 120.0 * pointsPerWheelNotch};
}

} // namespace

// mouse_ is built from *input_, which relies on input_ being declared before mouse_. The display
// handler captures this and is cleared in the destructor.
WindowWidget::WindowWidget(std::shared_ptr<Window> window, std::unique_ptr<InputTarget> input, Size points)
    : window_(window), input_(std::move(input)), mouse_(*input_), points_(points), drops_(window)
{
    setAcceptDrops(true);
    setFixedSize(qsize(scale_.pixelSize(points_)));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    window->setDisplayHandler([this] { windowContentChanged(); });
}

WindowWidget::~WindowWidget()
{
    // The window may outlive this widget; clearing the handler stops it calling into a destroyed
    // widget.
    if (auto window = window_.lock())
        window->setDisplayHandler({});
}

Window* WindowWidget::window() const { return window_.lock().get(); }

void WindowWidget::setScale(WindowScale scale)
{
    if (scale == scale_)
        return;
    mouse_.cancel(); // the touch's points would jump
    scale_ = scale;
    setFixedSize(qsize(scale_.pixelSize(points_)));
    windowContentChanged();
}

void WindowWidget::windowContentChanged()
{
    needsRender_ = true;
    update();
}

QImage WindowWidget::pictureAtPoints()
{
    auto window = window_.lock();
    if (!window)
        return {};
    // Rendered at render()'s default and then resampled to exactly points_, so the screenshot's
    // size does not depend on the screen's ratio or the current fit.
    return detail::qimage(window->render()).scaled(qsize(points_), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void WindowWidget::raiseToFront()
{
    QWidget* top = QWidget::window(); // the frame around this widget
    top->setWindowState((top->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    top->show();
    top->raise();
    top->activateWindow();
}

const Image& WindowWidget::picture(double devicePixelRatio)
{
    auto window = window_.lock();
    // For example, a factor of 0.75, a kit window scale of 1 and a ratio of 2 ask for 1.5. With
    // the window gone, wanted is 0 and the last picture is kept.
    double wanted = window ? scale_.pictureScale(window->scale(), devicePixelRatio) : 0;
    if (needsRender_ || wanted != pictureScale_) {
        if (window)
            picture_ = window->render(wanted);
        pictureScale_ = wanted;
        needsRender_ = false;
        ++renderCount_;
    }
    return picture_;
}

void WindowWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The widget is marked opaque, so Qt does not clear it first; this fill is what shows where
    // there is no picture.
    painter.fillRect(rect(), Qt::black);
    // The device painted on: the screen's backing store, or an image a test renders into.
    const Image& shown = picture(painter.device()->devicePixelRatioF());
    if (!shown.isEmpty()) {
        QImage pixels = detail::qimage(shown);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(rect()), pixels);
    }
    ++paintCount_;
}

Point WindowWidget::pointOf(QPointF position) const { return scale_.pointAt({position.x(), position.y()}); }

bool WindowWidget::isInside(QPointF position) const { return QRectF(rect()).contains(position); }

void WindowWidget::inputDelivered()
{
    // The first responder may have changed; input methods follow it.
    if (QInputMethod* method = QGuiApplication::inputMethod())
        method->update(Qt::ImEnabled);
}

void WindowWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        mouse_.secondaryPressed(pointOf(event->position()));
        inputDelivered();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    mouse_.pressed(pointOf(event->position()));
    inputDelivered();
}

void WindowWidget::mouseMoveEvent(QMouseEvent* event)
{
    // buttons() is the held state, not the button that changed; moves with the left button up are
    // hover and are ignored.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    mouse_.moved(pointOf(event->position()), isInside(event->position()));
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A release outside the widget, which the mouse grab can deliver, cancels the touch instead of
    // ending it.
    mouse_.released(pointOf(event->position()), isInside(event->position()));
    inputDelivered();
}

void WindowWidget::leaveEvent(QEvent* event)
{
    mouse_.cancel();
    QWidget::leaveEvent(event);
}

void WindowWidget::focusOutEvent(QFocusEvent* event)
{
    mouse_.cancel();
    QWidget::focusOutEvent(event);
}

void WindowWidget::hideEvent(QHideEvent* event)
{
    mouse_.cancel();
    QWidget::hideEvent(event);
}

bool WindowWidget::event(QEvent* event)
{
    // Losing the grab or the window's activation can end a drag without a release ever reaching
    // this widget.
    if (event->type() == QEvent::UngrabMouse || event->type() == QEvent::WindowDeactivate)
        mouse_.cancel();
    return QWidget::event(event);
}

void WindowWidget::keyPressEvent(QKeyEvent* event)
{
    // Keys with no kit meaning go to QWidget, which ignores them, so parents and shortcuts still
    // see them.
    auto input = keyInputFor(*event);
    if (!input) {
        QWidget::keyPressEvent(event);
        return;
    }
    deliver(*input, *input_);
    inputDelivered();
}

void WindowWidget::inputMethodEvent(QInputMethodEvent* event)
{
    if (auto text = committedText(*event)) {
        input_->insertText(*text);
        inputDelivered();
    }
    event->accept();
}

QVariant WindowWidget::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Qt offers an input method here only while a kit text input is active.
    if (query == Qt::ImEnabled)
        return input_->isEditingText();
    return QWidget::inputMethodQuery(query);
}

void WindowWidget::wheelEvent(QWheelEvent* event)
{
    input_->scroll(pointOf(event->position()), scrollDelta(*event, scale_));
    event->accept();
}

// Tab is a key for the text input, not a move between widgets.
bool WindowWidget::focusNextPrevChild(bool) { return false; }

void WindowWidget::dragEnterEvent(QDragEnterEvent* event)
{
    drops_.dragEntered(*event, pointOf(event->position()));
}

void WindowWidget::dragMoveEvent(QDragMoveEvent* event)
{
    drops_.dragMoved(*event, pointOf(event->position()));
}

void WindowWidget::dragLeaveEvent(QDragLeaveEvent*)
{
    drops_.dragLeft();
}

void WindowWidget::dropEvent(QDropEvent* event)
{
    drops_.dropped(*event, pointOf(event->position()));
}

} // namespace kit::desktop
