/*
 * Checks that the system font is Inter at every weight and that its metrics match a raw load of
 * the Inter file at the same size. It also checks that measured widths grow with text, size and
 * weight, and that text layout wraps, truncates and draws at the size it measures. inkBounds scans
 * a rendered image for pixels with alpha above one half, and the drawing tests compare that box
 * with font metrics and alignment. The metrics test skips when the Inter file is not at its fixed
 * path.
 */
#include "kit/graphics/Font.h"

#include "kit/graphics/GraphicsContext.h"
#include "kit/graphics/GraphicsRuntime.h"
#include "kit/graphics/Text.h"
#include "kit/graphics/TextLayout.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QRawFont>

namespace kit {
namespace {

const char* const interRegular = "/usr/share/fonts/opentype/inter/Inter-Regular.otf";

// The rows and columns holding ink, as a rect in pixels.
struct InkBounds {
    // The start values lie outside any image, so the first inked pixel replaces all four; with no
    // ink, right stays -1, which the drawing tests read as "nothing drawn".
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    // Rows are inclusive: ink on rows 3 through 7 gives 7 - 3 + 1 = 5.
    int height() const { return bottom - top + 1; }
};

InkBounds inkBounds(const Image& image)
{
    InkBounds b;
    // The 0.5 threshold ignores faint antialiased fringes, so the box follows the glyphs' solid
    // core rather than their softened edges.
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            if (image.pixel(x, y).alpha > 0.5) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

TEST(Font, TheSystemFamilyIsInterInEveryWeight)
{
    for (FontWeight weight : {FontWeight::regular, FontWeight::medium, FontWeight::semibold, FontWeight::bold}) {
        QFontInfo info(Font::systemFont(17, weight).qfont());
        EXPECT_EQ(info.family().toStdString(), "Inter");
    }
}

TEST(Font, APointOfSizeIsOneUnitWhateverTheScreenResolution)
{
    if (!QFile::exists(interRegular))
        GTEST_SKIP() << "Inter is not installed";
    graphics::ensureRuntime(); // a raw font needs the application object too
    QRawFont raw(QString::fromUtf8(interRegular), 100);
    Font font = Font::systemFont(100);
    // Both fonts are loaded at size 100, so metrics compare one to one; Font's descender is
    // negative where QRawFont's descent is positive, hence the negation.
    EXPECT_NEAR(font.ascender(), raw.ascent(), 0.5);
    EXPECT_NEAR(font.descender(), -raw.descent(), 0.5);
    EXPECT_NEAR(font.capHeight(), raw.capHeight(), 0.5);
    // The line height carries no extra leading: it is exactly ascender minus descender.
    EXPECT_NEAR(font.lineHeight(), font.ascender() - font.descender(), 1e-9);
}

TEST(Font, MeasuringGrowsWithTextSizeAndWeight)
{
    Font body = Font::systemFont(17);
    Size one = body.measure("Hole 1");
    EXPECT_GT(one.width, 0);
    EXPECT_NEAR(one.height, body.lineHeight(), 1e-9);
    EXPECT_GT(body.measure("Hole 10").width, one.width);
    // Doubling the size must double the width to within 2%, which holds only if advances are not
    // snapped to pixels per size.
    EXPECT_NEAR(Font::systemFont(34).measure("Hole 1").width, 2 * one.width, 0.02 * one.width); // no hinting
    EXPECT_GT(Font::boldSystemFont(17).measure("Hole 1").width, one.width);
    EXPECT_EQ(body.measure("").width, 0);
}

TEST(Text, WrapsIntoAsManyLinesAsAllowed)
{
    Font font = Font::systemFont(16);
    const char* text = "Mark the moment just after the final putt of each hole.";
    double oneLine = font.measure(text).width;

    // A limit of 0 lines means no limit, so a 120-point width breaks this sentence onto three or
    // more lines.
    Size unlimited = measureText(text, font, 120, 0);
    EXPECT_LE(unlimited.width, 120);
    EXPECT_GE(unlimited.height, 3 * font.lineHeight() - 1e-6);
    EXPECT_NEAR(measureText(text, font, 120, 2).height, 2 * font.lineHeight(), 1e-6);
    // With no width or line arguments nothing wraps, so the width equals a plain single-line
    // measure.
    EXPECT_NEAR(measureText(text, font).width, oneLine, 1e-6);
    // A newline forces a break even when the width is 0, which here imposes no width limit.
    EXPECT_NEAR(measureText("first\nsecond", font, 0, 0).height, 2 * font.lineHeight(), 1e-6);
}

TEST(Text, ALineTooLongEndsInAnEllipsisThatFits)
{
    Font font = Font::systemFont(17);
    // At 100 points and one line, tail truncation must cut the name and end it with U+2026, the
    // ellipsis included in the 100-point width.
    auto lines = detail::layoutLines("Augusta National Golf Club", font, 100, 1, LineBreakMode::byTruncatingTail);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].endsWith(QChar(0x2026)));
    EXPECT_LE(detail::singleLineWidth(lines[0], font), 100);
    EXPECT_TRUE(lines[0].startsWith("Augusta"));

    // Clipping mode leaves the text whole in the line and lets drawing cut it off.
    auto clipped = detail::layoutLines("Augusta National Golf Club", font, 100, 1, LineBreakMode::byClipping);
    EXPECT_EQ(clipped[0].toStdString(), "Augusta National Golf Club");
}

TEST(Text, DrawsAtTheSizeItMeasuresAtEveryScale)
{
    Font font = Font::systemFont(20, FontWeight::semibold);
    for (double scale : {1.0, 2.0, 3.0}) {
        // An 80 by 40 point context at this scale is 80 * scale by 40 * scale pixels.
        GraphicsContext context({80, 40}, scale);
        TextStyle style{font, Color::black(), TextAlignment::center};
        context.drawText("HH", {0, 0, 80, 40}, style);
        InkBounds ink = inkBounds(context.image());
        ASSERT_GE(ink.right, 0) << "nothing drawn at scale " << scale;
        // "HH" has nothing above the cap line or below the baseline, so its ink height is cap
        // height times scale, give or take 1.5 pixels of antialiasing.
        EXPECT_NEAR(ink.height(), font.capHeight() * scale, 1.5) << "scale " << scale;
        double inkWidth = ink.right - ink.left + 1;
        // Centre alignment puts the ink's middle at 40 points: for example, 80 pixels at scale 2.
        EXPECT_NEAR(ink.left + inkWidth / 2, 40 * scale, 1.5 * scale) << "centred at scale " << scale;
    }
}

TEST(Text, TheSameTextDrawnAgainFollowsItsWidthFontAndLineLimit)
{
    // Each draw is a fresh context at scale 2, 600 pixels wide; the line limit defaults to one.
    auto draw = [](double width, Font font, int lines = 1) {
        GraphicsContext context({300, 80}, 2);
        context.drawText("Augusta National Golf Club", {0, 0, width, 80}, TextStyle{font, Color::black(), TextAlignment::left, lines});
        return context.image();
    };
    Font small = Font::systemFont(14), large = Font::systemFont(20);
    InkBounds wide = inkBounds(draw(300, small));
    InkBounds narrow = inkBounds(draw(100, small));
    // At scale 2 the 100-point width is 200 pixels, so the truncated line's ink must end by pixel
    // 200.
    EXPECT_LE(narrow.right, 200); // cut short with an ellipsis
    EXPECT_LT(narrow.right, wide.right);
    InkBounds wideAgain = inkBounds(draw(300, small));
    // Drawing wide again must match the first wide draw, so nothing left from the narrow draw
    // changes its layout.
    EXPECT_EQ(wideAgain.right, wide.right);
    EXPECT_GT(inkBounds(draw(300, large)).height(), wide.height());
    // A line limit of 0 lets the name wrap in 100 points, so the ink is taller than two single
    // lines.
    EXPECT_GT(inkBounds(draw(100, small, 0)).height(), 2 * wide.height()); // wrapped onto several lines
}

} // namespace
} // namespace kit
