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
// below it at its fixed size, so the window is exactly as much taller as the bar is high. Choosing an
// entry performs its kit action; the standard "Quit" answers to the desktop's quit shortcut.
class WindowFrame final : public QWidget {
public:
    WindowFrame(std::unique_ptr<WindowWidget> content, const MainMenu& menu);
    ~WindowFrame() override;

    WindowWidget& content() const { return *content_; }
    QMenuBar& menuBar() const { return *menuBar_; }
    // Whether the window was closed (by its close button or "Quit"), which ends the program: it is not
    // shown again in the meantime.
    bool wasClosed() const { return wasClosed_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void addItems(QMenu& menu, const Menu& items, const MainMenu& bar);

    WindowWidget* content_;
    QMenuBar* menuBar_;
    bool wasClosed_ = false;
};

} // namespace kit::desktop
