/*
 * Builds the scene picture. While the software keyboard is down it is the harness screenshot as
 * is. While the keyboard is up, the screenshot is redrawn with a drawn number pad laid over the
 * keyboard's frame in the window's light or dark look.
 */
#include "kit/graphics/GraphicsContext.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/Window.h"
#include "tests/gallery/Gallery.h"

#include <string>

namespace tarvel::gallery {

namespace {

// The phone's number pad, as a stand-in picture: three columns of four rows of keys.
void drawNumberPad(kit::GraphicsContext& context, kit::Rect band, bool dark)
{
    context.fillRect(band, dark ? kit::Color::fromHex(0x2B2B2D) : kit::Color::fromHex(0xD1D3D9));
    const double gap = 6, top = 6, keyHeight = 46;
    // Four gaps span three columns, one at each side and two between: a band 390 wide gives (390 -
    // 24) / 3 = 122 per key.
    double keyWidth = (band.width() - 4 * gap) / 3;
    const char* labels[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "", "0", "\u232B"};
    kit::TextStyle style;
    style.font = kit::Font::systemFont(25);
    style.color = dark ? kit::Color::white() : kit::Color::black();
    style.alignment = kit::TextAlignment::center;
    for (int i = 0; i < 12; ++i) {
        // Index 10 falls in row 3, column 1, the middle of the bottom row.
        int row = i / 3, column = i % 3;
        kit::Rect key{band.x() + gap + column * (keyWidth + gap), band.y() + top + row * (keyHeight + gap),
                      keyWidth, keyHeight};
        // The blank key and the last key get no key face; every label is still drawn, centred
        // vertically on its key.
        if (labels[i][0] != '\0' && i != 11)
            context.fillRoundedRect(key, 5, dark ? kit::Color::fromHex(0x6B6B6D) : kit::Color::white());
        double textHeight = style.font.lineHeight();
        context.drawText(labels[i], {key.x(), key.midY() - textHeight / 2, key.width(), textHeight}, style);
    }
}

} // namespace

kit::Image sceneImage(kit::Harness& harness)
{
    kit::Image window = harness.screenshotImage();
    if (!kit::Keyboard::isVisible() || window.isEmpty())
        return window;
    kit::GraphicsContext context(window.size(), window.scale(), kit::ContextOpacity::opaque);
    context.drawImage(window, {{0, 0}, window.size()});
    bool dark = harness.window()->effectiveUserInterfaceStyle() == kit::InterfaceStyle::dark;
    drawNumberPad(context, kit::Keyboard::frame(), dark);
    return context.image();
}

} // namespace tarvel::gallery
