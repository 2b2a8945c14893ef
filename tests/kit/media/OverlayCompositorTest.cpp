/*
 * Tests OverlayCompositor, which draws the layers of a tree other than the video layer over
 * decoded 4:2:0 pictures in place. drawCount tells how many times the overlay was drawn. The first
 * test checks where the overlay lands and that one animation of contents is drawn only once per
 * change. The second checks the same redraw rule for every animatable property of a ShapeLayer.
 */
#include "kit/media/export/OverlayCompositor.h"

#include "kit/graphics/Layer.h"
#include "kit/graphics/ShapeLayer.h"
#include "kit/media/VideoComposition.h"
#include "kit/media/ffmpeg/FFmpeg.h"
#include "tests/kit/media/ExportTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace kit::exporting {
namespace {

// A 4:2:0 picture of `size` × `size`, its samples not yet set.
ffmpeg::Frame blankFrame(int size)
{
    ffmpeg::Frame frame;
    // Format and size must be set before av_frame_get_buffer. An alignment of 0 lets FFmpeg choose
    // the line padding.
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = frame->height = size;
    EXPECT_GE(av_frame_get_buffer(frame.get(), 0), 0);
    return frame;
}

TEST(OverlayCompositorTest, DrawsOncePerChangeOfContentsAndInTheMovieGeometry)
{
    auto parent = Layer::make(), video = Layer::make(), overlay = Layer::make();
    parent->setFrame({0, 0, 64, 64});
    video->setFrame({0, 0, 64, 64});
    // Counted from the bottom of a 64-high parent, this layer covers picture rows 0 to 15. Row 8
    // is inside it and row 40 is not.
    overlay->setFrame({0, 48, 64, 16}); // the top quarter, counted from the bottom
    parent->addSublayer(video);
    parent->addSublayer(overlay);
    auto animation = KeyframeAnimation::make("contents");
    // In a discrete 3 s animation, the three keys at thirds of the duration each hold for one
    // second.
    animation->values = {testing::solidImage(4, 4, 0xffff0000), testing::solidImage(4, 4, 0xff00ff00),
                         testing::solidImage(4, 4, 0xff0000ff)};
    animation->keyTimes = {0, 1 / 3.0, 2 / 3.0};
    animation->beginTime = animationBeginTimeAtZero;
    animation->duration = 3;
    animation->fillMode = FillMode::forwards;
    animation->removedOnCompletion = false;
    animation->calculationMode = CalculationMode::discrete;
    overlay->addAnimation(animation, "");
    AnimationTool::postProcessingAsVideoLayer(video, parent);

    OverlayCompositor compositor(parent, video, 64, 64);
    // Drawn ahead, as the export does while the first picture is decoded: the first frame uses that drawing.
    compositor.prepare(0);
    // prepare has already drawn the time-0 contents once.
    EXPECT_EQ(compositor.drawCount(), 1);
    ffmpeg::Frame frame = blankFrame(64);
    ASSERT_TRUE(frame->data[0]);
    std::string seen;
    // 90 pictures at 30 per second cover the whole 3 s animation.
    for (int k = 0; k < 90; ++k) {
        // Each picture is reset to luma 16 and chroma 128, so that earlier drawing cannot carry
        // over. Chroma planes have 32 rows.
        for (int plane = 0; plane < 3; ++plane)
            std::memset(frame->data[plane], plane ? 128 : 16, size_t(frame->linesize[plane]) * (plane ? 32 : 64));
        compositor.composite(k / 30.0, frame.get());
        int y = frame->data[0][8 * frame->linesize[0] + 32], below = frame->data[0][40 * frame->linesize[0] + 32];
        EXPECT_EQ(below, 16) << "frame " << k;
        // Any luma other than the three expected levels becomes '?', which breaks the expected
        // sequence.
        char colour = y == 63 ? 'r' : y == 173 ? 'g' : y == 32 ? 'b' : '?';
        // Only changes are recorded, so one second of the same colour adds one letter.
        if (seen.empty() || seen.back() != colour)
            seen += colour;
    }
    EXPECT_EQ(seen, "rgb");
    // The drawing made by prepare serves the first second, and each of the two changes adds one
    // more.
    EXPECT_EQ(compositor.drawCount(), 3);
}

// Two different values of the type a property holds.
std::pair<AnimationValue, AnimationValue> twoValuesLike(const AnimationValue& model)
{
    struct Values {
        std::pair<AnimationValue, AnimationValue> operator()(double) const { return {0.25, 0.75}; }
        std::pair<AnimationValue, AnimationValue> operator()(Point) const { return {Point{8, 8}, Point{24, 24}}; }
        std::pair<AnimationValue, AnimationValue> operator()(Size) const { return {Size{8, 8}, Size{16, 16}}; }
        std::pair<AnimationValue, AnimationValue> operator()(Rect) const
        {
            return {Rect{0, 0, 8, 8}, Rect{0, 0, 16, 16}};
        }
        std::pair<AnimationValue, AnimationValue> operator()(AffineTransform) const
        {
            return {AffineTransform(), AffineTransform::scale(2, 2)};
        }
        std::pair<AnimationValue, AnimationValue> operator()(Color) const
        {
            return {Color::rgba(1, 0, 0), Color::rgba(0, 1, 0)};
        }
        std::pair<AnimationValue, AnimationValue> operator()(const Image&) const
        {
            return {testing::solidImage(4, 4, 0xffff0000), testing::solidImage(4, 4, 0xff00ff00)};
        }
    };
    // std::visit picks the overload for the type the model holds, so both values have that type. A
    // new alternative in AnimationValue would need its own operator here to compile.
    return std::visit(Values{}, model);
}

// The property switches from one value to the other at 1 s and keeps it.
std::shared_ptr<Animation> switchAtOneSecond(const std::string& property, std::pair<AnimationValue, AnimationValue> values)
{
    auto animation = KeyframeAnimation::make(property);
    animation->values = {values.first, values.second};
    // With keys at 0 and 0.5 of a 2 s duration, the switch comes at 1 s. fillMode forwards
    // together with removedOnCompletion false keeps the second value after 2 s.
    animation->keyTimes = {0, 0.5};
    animation->calculationMode = CalculationMode::discrete;
    animation->beginTime = animationBeginTimeAtZero;
    animation->duration = 2;
    animation->fillMode = FillMode::forwards;
    animation->removedOnCompletion = false;
    return animation;
}

bool sameValue(const std::optional<AnimationValue>& shown, const AnimationValue& expected)
{
    if (!shown || shown->index() != expected.index())
        return false;
    // Images count as equal only when they share the same data. Every other type uses ==.
    if (const auto* image = std::get_if<Image>(&expected))
        return std::get<Image>(*shown).sharedData() == image->sharedData();
    return *shown == expected;
}

TEST(OverlayCompositorTest, EveryAnimatablePropertyIsAnimatedAndRedrawsTheOverlayWhenItChanges)
{
    auto properties = ShapeLayer::make()->animatableProperties();
    // These checks keep the loop from passing trivially over a short or empty property list.
    ASSERT_NE(std::find(properties.begin(), properties.end(), "contents"), properties.end());
    ASSERT_NE(std::find(properties.begin(), properties.end(), "strokeEnd"), properties.end());
    for (std::string_view name : properties) {
        std::string property(name);
        SCOPED_TRACE(property);
        auto parent = Layer::make(), video = Layer::make();
        auto overlay = ShapeLayer::make();
        parent->setFrame({0, 0, 32, 32});
        video->setFrame({0, 0, 32, 32});
        overlay->setFrame({0, 0, 16, 16});
        parent->addSublayer(video);
        parent->addSublayer(overlay);
        auto model = overlay->modelValue(property);
        ASSERT_TRUE(model);
        auto values = twoValuesLike(*model);
        overlay->addAnimation(switchAtOneSecond(property, values), "");
        // The animation itself is checked first, so a wrong presentation value is not mistaken for
        // a cache fault.
        EXPECT_TRUE(sameValue(overlay->presentationValue(property, 0.5), values.first));
        EXPECT_TRUE(sameValue(overlay->presentationValue(property, 1.5), values.second));

        OverlayCompositor compositor(parent, video, 32, 32);
        auto frame = blankFrame(32);
        // 0.25 s and 0.75 s fall before the switch, and 1.25 s and 1.75 s after it. That makes
        // exactly one draw per side.
        compositor.composite(0.25, frame.get());
        compositor.composite(0.75, frame.get());
        EXPECT_EQ(compositor.drawCount(), 1) << "an unchanged presentation is drawn again";
        compositor.composite(1.25, frame.get());
        compositor.composite(1.75, frame.get());
        EXPECT_EQ(compositor.drawCount(), 2) << "the change is not seen by the overlay's cache";
    }
}

} // namespace
} // namespace kit::exporting
