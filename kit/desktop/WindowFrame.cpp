/*
 * Wraps a content widget and the kit main menu in one top-level widget and keeps the content's
 * scale fitted to its screen. A show hooks screen changes, a screen change rehooks that screen's
 * free-area signal, and a move or a free-area change refits. A new scale resizes the content, the
 * fixed-size layout resizes the frame, and keepOnScreen moves the frame back inside the free area.
 */
#include "kit/desktop/WindowFrame.h"

#include "kit/desktop/WindowWidget.h"
#include "kit/ui/MainMenu.h"

#include <algorithm>

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>
#include <QVBoxLayout>

namespace kit::desktop {

// The raw pointer is taken before the unique_ptr is released; from setParent on, the frame owns
// the content as its Qt child.
WindowFrame::WindowFrame(std::unique_ptr<WindowWidget> content, const MainMenu& bar)
    : content_(content.get()), menuBar_(new QMenuBar(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The frame follows its parts' sizes: the content's is fixed, so the window cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setMenuBar(menuBar_);
    content_->setParent(this);
    layout->addWidget(content.release());

    for (const auto& menu : bar.menus)
        addItems(*menuBar_->addMenu(QString::fromStdString(menu->title)), *menu, bar);
    setFocusProxy(content_);
}

WindowFrame::~WindowFrame() = default;

// Until the window manager has put its title bar on, the frame's margins read as none; the move that
// follows brings them, and the fit is made again. A window the user drags partly off its screen stays
// where it is put.
void WindowFrame::fitToScreen()
{
    QScreen* shown = screen();
    if (!shown)
        return;
    // The difference is the window manager's decoration. For example, a 1920x1080 free area with
    // 30 pixels of title bar and a 24-pixel menu bar leaves 1920x1026 for the content.
    QSize margins = frameGeometry().size() - geometry().size();
    QSize room = shown->availableGeometry().size() - margins - QSize(0, menuBar_->sizeHint().height());
    WindowScale fitted = WindowScale::fitting(content_->pointSize(), {double(room.width()), double(room.height())});
    // An unchanged scale stops here, so the Move event raised by keepOnScreen's own move ends
    // without another resize.
    if (fitted == content_->scale())
        return;
    content_->setScale(fitted);
    adjustSize();
    keepOnScreen();
}

void WindowFrame::keepOnScreen()
{
    if (!isVisible() || !screen())
        return;
    QRect area = screen()->availableGeometry();
    QRect frame = frameGeometry();
    // When the frame is wider or taller than the area, max keeps its left or top edge on screen.
    // For example, a 900-wide frame at x=1500 in an area spanning 0..1919 moves to x=1020.
    QPoint corner(std::clamp(frame.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())),
                  std::clamp(frame.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
    if (corner != frame.topLeft())
        move(corner);
}

// A screen's free area changes with its panels and its resolution.
void WindowFrame::followScreen()
{
    disconnect(screenArea_);
    if (QScreen* shown = screen())
        screenArea_ = connect(shown, &QScreen::availableGeometryChanged, this, [this] { fitToScreen(); });
    fitToScreen();
}

bool WindowFrame::event(QEvent* event)
{
    bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
        // Connected on the first show that has a window handle, and only once, however often the
        // window is shown again.
        if (!screenChanges_ && windowHandle())
            screenChanges_ = connect(windowHandle(), &QWindow::screenChanged, this, [this] { followScreen(); });
        followScreen();
        break;
    case QEvent::Move:
        fitToScreen();
        break;
    default:
        break;
    }
    return handled;
}

void WindowFrame::closeEvent(QCloseEvent* event)
{
    wasClosed_ = true;
    QWidget::closeEvent(event);
}

void WindowFrame::addItems(QMenu& menu, const Menu& items, const MainMenu& bar)
{
    for (const auto& element : items.children) {
        if (auto* group = dynamic_cast<const Menu*>(element.get())) {
            // Inline groups are flattened into this menu behind a separator, which is left out
            // when nothing is above it.
            if (group->options & Menu::displayInline) {
                if (!menu.isEmpty())
                    menu.addSeparator();
                addItems(menu, *group, bar);
            } else {
                addItems(*menu.addMenu(QString::fromStdString(group->title)), *group, bar);
            }
            continue;
        }
        auto action = std::dynamic_pointer_cast<MenuAction>(element->shared_from_this());
        if (!action || action->isHidden())
            continue;
        QAction* item = menu.addAction(QString::fromStdString(action->title));
        item->setEnabled(!action->isDisabled());
        if (action == bar.quitAction())
            item->setShortcut(QKeySequence::Quit);
        std::weak_ptr<MenuAction> weak = action;
        // Only actions with an availability rule are checked again each time their menu opens; the
        // others keep the state read here.
        if (action->availability) {
            connect(&menu, &QMenu::aboutToShow, item, [weak, item] {
                if (auto shown = weak.lock())
                    item->setEnabled(!shown->isDisabled());
            });
        }
        connect(item, &QAction::triggered, this, [weak] {
            if (auto chosen = weak.lock())
                chosen->perform();
        });
    }
}

} // namespace kit::desktop
