#pragma once

#include "kit/graphics/Color.h"

#include <QObject>

class QPalette;

namespace kit::desktop {

// Keeps kit's system appearance in step with the desktop's light or dark preference. Qt 6.4 has no colour
// scheme to ask, but the platform theme gives dark desktops a dark palette, so the window colour's lightness
// tells; a desktop Qt cannot read gives the default, light palette.
class DesktopAppearance final : public QObject {
public:
    DesktopAppearance();
    ~DesktopAppearance() override;

    static InterfaceStyle styleOfPalette(const QPalette& palette);
    void follow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kit::desktop
