/*
 * Checks text wrapping against Qt's own layout of the whole paragraph, and checks that huge inputs
 * are measured and truncated within a watchdog's time limit. wholeParagraphLines gives the
 * reference breaks by laying out the paragraph in a single QTextLayout. The wrapping test compares
 * the start, length and width of each line for every sample text at widths from 1 to 2000 points.
 * The remaining tests cover the empty paragraph, a 200,000-character word at width 1, and
 * truncating about a million characters to one line with a tail ellipsis.
 */
#include "kit/graphics/GraphicsRuntime.h"
#include "kit/graphics/Text.h"
#include "kit/graphics/TextLayout.h"
#include "tests/kit/foundation/VirtualTimeFixture.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QTextLayout>

#include <string>
#include <vector>

namespace kit {
namespace {

using detail::WrappedLine;

// The lines of the paragraph laid out whole, as Qt breaks it.
std::vector<WrappedLine> wholeParagraphLines(const QString& paragraph, const QFont& font, double maxWidth)
{
    std::vector<WrappedLine> lines;
    QTextLayout layout(paragraph, font);
    layout.setTextOption(detail::layoutOption(true));
    layout.beginLayout();
    // createLine returns an invalid line once all the text is placed. Each line is given maxWidth
    // before its start, length and natural width are read, because Qt fixes which characters a
    // line holds only when its width is set.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(maxWidth);
        lines.push_back({line.textStart(), line.textLength(), line.naturalTextWidth()});
    }
    layout.endLayout();
    return lines;
}

// Concatenates piece the given number of times; zero times gives the empty string.
std::string repeated(const std::string& piece, size_t times)
{
    std::string text;
    for (size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST(TextLayout, WrappingBreaksEveryLineWhereLayingOutTheWholeParagraphBreaksIt)
{
    // The graphics runtime is ensured before any Font or QFont is built.
    graphics::ensureRuntime();
    struct Case {
        const char* name;
        std::string text;
    };
    // Each is longer than the windows the wrapping works in, so that lines cross their cuts.
    const std::vector<Case> cases = {
        {"words", repeated("Augusta National Golf Club, hole 12 ", 12)},
        {"one long word", repeated("Flamingo", 60)},
        {"long words between short ones", repeated("Pebble " + repeated("Beach", 30) + " links ", 4)},
        {"runs of spaces", repeated("St Andrews       Old    Course ", 10)},
        {"numbers and punctuation", repeated("(par 4) $1,234.50 - 12/31 \"eagle\"! ", 10)},
        {"accents and combining marks", repeated("Ünïcødé Ge\xCC\x81ne\xCC\x80ve ", 20)},
        {"emoji outside the basic plane", repeated("\xE2\x9B\xB3\xF0\x9F\x8F\x8C\xEF\xB8\x8F\xF0\x9F\x8F\x86 ", 40)},
        {"right to left", repeated("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7\xD9\x84\xD9\x85 golf ", 20)},
        {"no spaces in ideographs", repeated("\xE9\xAB\x98\xE5\xB0\x94\xE5\xA4\xAB\xE7\x90\x83\xE5\x9C\xBA", 40)},
    };
    const QFont font = Font::systemFont(16.5, FontWeight::medium).qfont();
    for (const Case& c : cases) {
        const QString paragraph = QString::fromStdString(c.text);
        // Width 1 forces a break at almost every character and 2000 leaves few breaks; the
        // half-point widths exercise fractional line widths.
        for (double width : {1.0, 9.0, 40.0, 133.5, 268.0, 2000.0}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(width));
            auto expected = wholeParagraphLines(paragraph, font, width);
            auto lines = detail::wrappedLines(paragraph, font, width);
            // A differing line count stops this case, since comparing lines index by index would
            // then pair unrelated lines.
            ASSERT_EQ(lines.size(), expected.size());
            for (size_t i = 0; i < lines.size(); ++i) {
                EXPECT_EQ(lines[i].start, expected[i].start) << "line " << i;
                EXPECT_EQ(lines[i].length, expected[i].length) << "line " << i;
                // Where two directions meet, a space's width can depend on text beyond the line's neighbours.
                EXPECT_NEAR(lines[i].width, expected[i].width, 1.01) << "line " << i;
            }
        }
    }
}

TEST(TextLayout, AnEmptyParagraphIsOneEmptyLine)
{
    // Even with no text, one line of length 0 comes back, so an empty paragraph still has a line
    // to measure.
    auto lines = detail::wrappedLines(QString(), Font::systemFont(17).qfont(), 100);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].length, 0);
}

// Laid out whole, a word of n characters at this width costs the square of n: this one took a minute and a
// half.
TEST(TextLayout, AHugeWordIsMeasuredAtAWidthOfOnePointOneCharacterALine)
{
    testing::Watchdog watchdog(60);
    const std::string text(200'000, 'W');
    const Font font = Font::systemFont(14);
    // With a width of 1, each W takes a line of its own, so the height is 200,000 line heights to
    // within one point, and it must be measured under the 60-second watchdog.
    const Size size = measureText(text, font, 1, 0);
    EXPECT_NEAR(size.height, font.lineHeight() * 200'000, 1);
    EXPECT_GT(size.width, 1) << "a character wider than the line still takes a line of its own";
}

TEST(TextLayout, AHugeTextTruncatedToOneLineShowsItsStartAndAnEllipsis)
{
    testing::Watchdog watchdog(60);
    // The 17-character piece repeated 60,000 times makes about a million characters, laid out 200
    // points wide on one line with tail truncation.
    const std::string text = repeated("Augusta National ", 60'000);
    const Font font = Font::systemFont(14);
    auto lines = detail::layoutLines(detail::toQString(text), font, 200, 1, LineBreakMode::byTruncatingTail);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Augusta National"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QChar(0x2026)));
    // The shown line fits in 200 points, while one more word would overflow it, so the truncation
    // keeps as much text as fits.
    EXPECT_LE(detail::singleLineWidth(lines[0], font), 200);
    EXPECT_GT(detail::singleLineWidth(lines[0] + QStringLiteral("Augusta"), font), 200) << "as much as fits is shown";
}

} // namespace
} // namespace kit
