#include "kit/desktop/WindowFrame.h"

#include "kit/desktop/WindowWidget.h"
#include "kit/ui/MainMenu.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>
#include <QVBoxLayout>

namespace kit::desktop {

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

void WindowFrame::closeEvent(QCloseEvent* event)
{
    wasClosed_ = true;
    QWidget::closeEvent(event);
}

void WindowFrame::addItems(QMenu& menu, const Menu& items, const MainMenu& bar)
{
    for (const auto& element : items.children) {
        if (auto* group = dynamic_cast<const Menu*>(element.get())) {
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
        connect(item, &QAction::triggered, this, [weak] {
            if (auto chosen = weak.lock())
                chosen->perform();
        });
    }
}

} // namespace kit::desktop
