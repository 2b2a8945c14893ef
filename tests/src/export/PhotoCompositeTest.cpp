/*
 * Checks two functions. overlayRectInPhoto maps an overlay rectangle from preview points into
 * photo pixels by way of the photo fitted into the preview. compositeScorecard draws a card over
 * the photo at that rectangle, keeping the photo's size and giving scale 1.
 */
#include "src/export/PhotoComposite.h"

#include "kit/graphics/GraphicsContext.h"

#include <gtest/gtest.h>

namespace tarvel {
namespace {

// An opaque image of one colour at the given size and scale.
kit::Image solidImage(kit::Size size, kit::Color color, double scale = 1)
{
    kit::GraphicsContext context(size, scale, kit::ContextOpacity::opaque);
    context.fillRect({0, 0, size.width, size.height}, color);
    return context.image();
}

TEST(PhotoCompositeTest, TheOverlayIsMeasuredFromThePictureTheFittedPreviewShows)
{
    struct Case {
        const char* name;
        kit::Size photo, preview;
        kit::Rect overlay, expected;
    };
    // The first case fits 3000 × 4000 into 300 × 400 at a factor of 10, so (30, 40, 150, 50)
    // becomes (300, 400, 1500, 500). The last case fits 1200 × 800 into 300 × 200 at 4, and a
    // rectangle partly outside the picture is scaled without being clipped.
    const Case cases[] = {
        {"preview of the photo's aspect", {3000, 4000}, {300, 400}, {30, 40, 150, 50}, {300, 400, 1500, 500}},
        // A wider preview shows the photo centred with bands at the sides: 300 × 400 at x = 50.
        {"wider preview", {3000, 4000}, {400, 400}, {80, 40, 150, 50}, {300, 400, 1500, 500}},
        // A taller one: 300 × 400 at y = 50.
        {"taller preview", {3000, 4000}, {300, 500}, {30, 90, 150, 50}, {300, 400, 1500, 500}},
        {"overlay partly outside", {1200, 800}, {300, 200}, {-30, 180, 60, 30}, {-120, 720, 240, 120}},
    };
    for (const auto& c : cases) {
        kit::Rect r = overlayRectInPhoto(c.photo, c.preview, c.overlay);
        // The comparisons allow 1e-9 because the factors are floating-point quotients.
        EXPECT_NEAR(r.minX(), c.expected.minX(), 1e-9) << c.name;
        EXPECT_NEAR(r.minY(), c.expected.minY(), 1e-9) << c.name;
        EXPECT_NEAR(r.width(), c.expected.width(), 1e-9) << c.name;
        EXPECT_NEAR(r.height(), c.expected.height(), 1e-9) << c.name;
    }
}

TEST(PhotoCompositeTest, TheCompositeKeepsThePhotosSizeAndDrawsTheCardInItsPlace)
{
    kit::Image photo = solidImage({3000, 4000}, kit::Color::rgba(0, 0, 1));
    kit::Image card = solidImage({150, 50}, kit::Color::rgba(1, 0, 0), 3);
    // The card maps as in the first case above, spanning x 300 to 1800 and y 400 to 900 in the
    // photo. Its own scale of 3 has no bearing on where it lands.
    kit::Image composed = compositeScorecard(photo, card, {300, 400}, {30, 40, 150, 50});
    ASSERT_EQ(composed.pixelWidth(), 3000);
    ASSERT_EQ(composed.pixelHeight(), 4000);
    EXPECT_EQ(composed.scale(), 1);
    struct Probe {
        int x, y;
        bool card;
    };
    // Probes two pixels just inside the card's edges and four just outside, plus a far corner,
    // which must keep the photo's blue.
    for (Probe p : {Probe{301, 401, true}, Probe{1798, 898, true}, Probe{298, 401, false}, Probe{301, 398, false},
                    Probe{1802, 898, false}, Probe{1798, 902, false}, Probe{10, 3990, false}}) {
        kit::Rgba pixel = composed.pixel(p.x, p.y);
        EXPECT_NEAR(pixel.red, p.card ? 1 : 0, 0.02) << p.x << ", " << p.y;
        EXPECT_NEAR(pixel.blue, p.card ? 0 : 1, 0.02) << p.x << ", " << p.y;
    }
}

} // namespace
} // namespace tarvel
