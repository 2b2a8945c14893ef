#pragma once

#include <QWidget>

#include <memory>

class QCloseEvent;
class QMenu;
class QMenuBar;

namespace kit {
class MainMenu;
class Menu;
} // namespace kit

namespace kit::desktop {

class WindowWidget;

// The real window around a kit window's picture: the application's menu bar on top and the content
// below it at its fixed size, so the window is exactly as much taller as the bar is high. The content is
// shown at the scale at which the whole window fits its screen's free area (without panels and the title
// bar), and follows the screen it is on. Choosing an entry performs its kit action; the standard "Quit"
// answers to the desktop's quit shortcut.
class WindowFrame final : public QWidget {
public:
    WindowFrame(std::unique_ptr<WindowWidget> content, const MainMenu& menu);
    ~WindowFrame() override;

    WindowWidget& content() const { return *content_; }
    QMenuBar& menuBar() const { return *menuBar_; }
    // Whether the window was closed (by its close button or "Quit"), which ends the program: it is not
    // shown again in the meantime.
    bool wasClosed() const { return wasClosed_; }
    // Scales the content to the room its screen leaves and keeps the window on that screen.
    void fitToScreen();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void addItems(QMenu& menu, const Menu& items, const MainMenu& bar);
    void followScreen();
    void keepOnScreen();

    WindowWidget* content_;
    QMenuBar* menuBar_;
    bool wasClosed_ = false;
    QMetaObject::Connection screenChanges_;
    QMetaObject::Connection screenArea_;
};

} // namespace kit::desktop
