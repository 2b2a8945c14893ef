#pragma once

#include "kit/desktop/InputTarget.h"
#include "kit/desktop/MouseTouchTracker.h"
#include "kit/graphics/Image.h"

#include <QWidget>

#include <memory>

namespace kit {
class Window;
}

namespace kit::desktop {

// The real window showing one kit window: a fixed-size widget that paints the kit window's picture
// (rendered at the kit window's scale, shown by Qt at the monitor's ratio) and passes the mouse, the
// keyboard and the wheel on to an input target. It renders again only after the kit window reports a
// change.
class WindowWidget final : public QWidget {
public:
    WindowWidget(std::shared_ptr<Window> window, std::unique_ptr<InputTarget> input, QSize size);
    ~WindowWidget() override;

    Window* window() const;
    bool showsWindow(const Window& window) const { return window_.lock().get() == &window; }
    // The kit window changed: render again before the next paint.
    void windowContentChanged();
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

private:
    const Image& picture();
    bool isInside(QPointF position) const;
    void inputDelivered();

    std::weak_ptr<Window> window_;
    std::unique_ptr<InputTarget> input_;
    MouseTouchTracker mouse_;
    Image picture_;
    bool needsRender_ = true;
    int paintCount_ = 0;
    int renderCount_ = 0;
};

} // namespace kit::desktop
