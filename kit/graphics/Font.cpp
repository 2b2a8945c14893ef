#include "kit/graphics/Font.h"

#include "kit/graphics/GraphicsRuntime.h"
#include "kit/graphics/TextLayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>

namespace kit {

namespace {

QFont::Weight qtWeight(FontWeight weight)
{
    switch (weight) {
    case FontWeight::regular:
        return QFont::Normal;
    case FontWeight::medium:
        return QFont::Medium;
    case FontWeight::semibold:
        return QFont::DemiBold;
    case FontWeight::bold:
        return QFont::Bold;
    }
    return QFont::Normal;
}

// Qt sizes fonts in points of its default resolution, which a font and a fresh image share; a point of ours
// is one unit of the painter's coordinates, so sizes are converted through that resolution.
double defaultDpi()
{
    static const double dpi = [] {
        graphics::ensureRuntime();
        return QImage(1, 1, QImage::Format_ARGB32_Premultiplied).logicalDpiY();
    }();
    return dpi;
}

QFontMetricsF metrics(const Font& font) { return QFontMetricsF(font.qfont()); }

} // namespace

Font Font::systemFont(double pointSize, FontWeight weight) { return Font(pointSize, weight); }

QFont Font::qfont() const
{
    double dpi = defaultDpi();
    QFont font(QString::fromUtf8(graphics::systemFontFamily()));
    font.setPointSizeF(pointSize_ * 72.0 / dpi);
    font.setWeight(qtWeight(weight_));
    // Unhinted outlines keep advances proportional, so text measured in points lines up at every scale.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

double Font::ascender() const { return metrics(*this).ascent(); }
double Font::descender() const { return -metrics(*this).descent(); }
double Font::lineHeight() const { return ascender() - descender(); }
double Font::capHeight() const { return metrics(*this).capHeight(); }

Size Font::measure(std::string_view text) const
{
    return {detail::singleLineWidth(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), *this),
            lineHeight()};
}

} // namespace kit
