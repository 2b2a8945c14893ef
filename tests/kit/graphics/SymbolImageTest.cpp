/*
 * Tests symbol images. Each name in a fixed list must give a non-empty template symbol with drawn
 * pixels. The image's point size follows the configuration, and its pixel count follows the
 * display scale. Unknown or path-like names and a zero size give the empty image. Equality depends
 * on name, configuration and rendering mode, while weight and upscaling change how the symbol is
 * drawn. The ink helper sums alpha over every pixel as a measure of how much is drawn.
 */
#include "kit/graphics/SymbolImage.h"

#include "kit/graphics/GraphicsContext.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

// Sums alpha over every pixel, so a blank image scores 0 and a thicker stroke scores more; the
// weight test compares these totals.
double ink(const Image& image)
{
    double sum = 0;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            sum += image.pixel(x, y).alpha;
    return sum;
}

TEST(SymbolImage, EverySymbolTheScreensNameIsInTheCatalogue)
{
    for (const char* name : {"gear", "chevron.up.chevron.down", "chevron.left", "chevron.right", "checkmark",
                             "circle.fill", "doc.text.fill", "envelope.fill", "lock.fill", "minus", "plus", "pencil",
                             "photo", "play.fill", "pause.fill", "square.and.arrow.up.fill", "star.fill", "trash",
                             "sparkles", "arrow.uturn.left", "arrow.up.left.and.arrow.down.right", "xmark"}) {
        // Point size 24 with the default weight and scale; ASSERT_FALSE ends the whole test at the
        // first missing name, so later names go unchecked until that one is found.
        Image symbol = symbolImage(name, {24});
        ASSERT_FALSE(symbol.isEmpty()) << name;
        EXPECT_TRUE(symbol.isSymbol()) << name;
        EXPECT_TRUE(symbol.isTemplate()) << name;
        EXPECT_GT(ink(symbol), 0) << name;
    }
}

TEST(SymbolImage, IsAboutThePointSizeTallAtTheDisplayScale)
{
    Image gear = symbolImage("gear", {24}, 3);
    // At display scale 3 the size stays in points, about 24 × 24, while the pixel height is 24 × 3
    // = 72.
    EXPECT_NEAR(gear.size().height, 24, 0.5);
    EXPECT_NEAR(gear.size().width, 24, 0.5);
    EXPECT_EQ(gear.pixelHeight(), 72);
    Image chevron = symbolImage("chevron.left", {24}, 2);
    EXPECT_LT(chevron.size().width, chevron.size().height); // keeps its own aspect
    // The small and large symbol scales bracket the 24-point height from below and above at the
    // same point size.
    EXPECT_LT(symbolImage("gear", {24, FontWeight::regular, SymbolScale::small}).size().height, 24);
    EXPECT_GT(symbolImage("gear", {24, FontWeight::regular, SymbolScale::large}).size().height, 24);
}

TEST(SymbolImage, AMissingOrMalformedNameGivesTheEmptyImage)
{
    // A name with a path separator, a leading dot or a file extension is treated like an unknown
    // name, as is the empty name.
    for (const char* name : {"no.such.symbol", "", "../colors/AccentColor", "gear/../gear", ".gear", "gear.svg"})
        EXPECT_TRUE(symbolImage(name).isEmpty()) << name;
    // A point size of zero gives the empty image even for a known name.
    EXPECT_TRUE(symbolImage("gear", {0}).isEmpty());
}

TEST(SymbolImage, EqualWhenNameAndConfigurationAgree)
{
    SymbolConfiguration config{24};
    EXPECT_EQ(symbolImage("play.fill", config), symbolImage("play.fill", config));
    EXPECT_NE(symbolImage("play.fill", config), symbolImage("pause.fill", config));
    // Changing any one part, whether name, point size, weight or rendering mode, makes the images
    // unequal; a default Image() equals no real symbol.
    EXPECT_NE(symbolImage("play.fill", config), symbolImage("play.fill", {25}));
    EXPECT_NE(symbolImage("play.fill", config), symbolImage("play.fill", {24, FontWeight::bold}));
    EXPECT_NE(symbolImage("play.fill", config),
              symbolImage("play.fill", config).withRenderingMode(ImageRenderingMode::alwaysOriginal));
    EXPECT_NE(symbolImage("play.fill", config), Image());
}

TEST(SymbolImage, HeavierWeightsDrawThickerStrokes)
{
    double regular = ink(symbolImage("checkmark", {24, FontWeight::regular}));
    double bold = ink(symbolImage("checkmark", {24, FontWeight::bold}));
    // Bold must cover more than 1.3 times the regular checkmark's alpha total; for example, a
    // regular total of 100 needs bold above 130.
    EXPECT_GT(bold, regular * 1.3);
}

TEST(SymbolImage, DrawnLargerThanItsPixelsItStaysSharp)
{
    // At scale 1 the dot is 10 × 10 pixels, and it is drawn ten times larger into a 100 × 100
    // context.
    Image dot = symbolImage("circle.fill", {10}, 1); // 10 pixels
    GraphicsContext context({100, 100}, 1);
    context.drawImage(dot, {0, 0, 100, 100}, Color::black());
    Image drawn = context.image();
    int blurred = 0;
    // Counts the pixels along row 50 whose alpha is partial, between 0.05 and 0.95; a crisp circle
    // has about one such pixel at each edge.
    for (int x = 0; x < 100; ++x) {
        double alpha = drawn.pixel(x, 50).alpha;
        blurred += alpha > 0.05 && alpha < 0.95;
    }
    EXPECT_LE(blurred, 4); // an upscaled bitmap would smear each edge over several pixels
    // The centre of the dot is fully covered.
    EXPECT_NEAR(drawn.pixel(50, 50).alpha, 1, 0.01);
}

} // namespace
} // namespace kit
