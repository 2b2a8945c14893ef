/*
 * Sets kit's interface style when made, then again on each application palette change it sees as
 * an event filter on the application object; the filter passes every event on.
 */
#include "kit/desktop/DesktopAppearance.h"

#include "kit/ui/SystemAppearance.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace kit::desktop {

DesktopAppearance::DesktopAppearance()
{
    qApp->installEventFilter(this);
    follow();
}

DesktopAppearance::~DesktopAppearance()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

InterfaceStyle DesktopAppearance::styleOfPalette(const QPalette& palette)
{
    // Lightness runs from 0 to 255: a window colour of lightness 127 or less counts as dark, 128
    // or more as light.
    return palette.color(QPalette::Active, QPalette::Window).lightness() < 128 ? InterfaceStyle::dark
                                                                                : InterfaceStyle::light;
}

void DesktopAppearance::follow() { SystemAppearance::setInterfaceStyle(styleOfPalette(QGuiApplication::palette())); }

bool DesktopAppearance::eventFilter(QObject* watched, QEvent* event)
{
    // Events sent to other objects are ignored, so a widget's own palette change does not change
    // the style.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        follow();
    return false;
}

} // namespace kit::desktop
