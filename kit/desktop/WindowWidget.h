#pragma once

#include "kit/desktop/InputTarget.h"
#include "kit/desktop/MouseTouchTracker.h"
#include "kit/desktop/WindowScale.h"
#include "kit/graphics/Image.h"
#include "kit/services/DesktopDropReceiver.h"

#include <QWidget>

#include <memory>

namespace kit {
class Window;
}

namespace kit::desktop {

// The real window showing one kit window of a fixed size in points: a widget of that size at its window
// scale that paints the kit window's picture (rendered at the scale's picture scale, shown by Qt at the
// monitor's ratio) and passes the mouse, the keyboard, the wheel and drops on to an input target in
// points. It renders again only after the kit window reports a change or the scale or the ratio changes.
class WindowWidget final : public QWidget {
public:
    WindowWidget(std::shared_ptr<Window> window, std::unique_ptr<InputTarget> input, Size points);
    ~WindowWidget() override;

    Size pointSize() const { return points_; }
    const WindowScale& scale() const { return scale_; }
    // Resizes the widget to the window's points at `scale`.
    void setScale(WindowScale scale);

    Window* window() const;
    bool showsWindow(const Window& window) const { return window_.lock().get() == &window; }
    // The kit window changed: render again before the next paint.
    void windowContentChanged();
    // The window's picture at one pixel per point, whatever scale the screen shows it at (the shell's
    // screenshot).
    QImage pictureAtPoints();
    // Brings the window to the front (a second launch asked for it).
    void raiseToFront();
    int paintCount() const { return paintCount_; }
    int renderCount() const { return renderCount_; }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    const Image& picture(double devicePixelRatio);
    Point pointOf(QPointF position) const;
    bool isInside(QPointF position) const;
    void inputDelivered();

    std::weak_ptr<Window> window_;
    std::unique_ptr<InputTarget> input_;
    MouseTouchTracker mouse_;
    Size points_;
    WindowScale scale_;
    Image picture_;
    double pictureScale_ = 0;
    bool needsRender_ = true;
    int paintCount_ = 0;
    int renderCount_ = 0;
    DesktopDropReceiver drops_;
};

} // namespace kit::desktop
