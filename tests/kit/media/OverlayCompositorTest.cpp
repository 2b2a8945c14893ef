#include "kit/media/export/OverlayCompositor.h"

#include "kit/graphics/Layer.h"
#include "kit/media/VideoComposition.h"
#include "kit/media/ffmpeg/FFmpeg.h"
#include "tests/kit/media/ExportTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kit::exporting {
namespace {

TEST(OverlayCompositorTest, DrawsOncePerChangeOfContentsAndInTheMovieGeometry)
{
    auto parent = Layer::make(), video = Layer::make(), overlay = Layer::make();
    parent->setFrame({0, 0, 64, 64});
    video->setFrame({0, 0, 64, 64});
    overlay->setFrame({0, 48, 64, 16}); // the top quarter, counted from the bottom
    parent->addSublayer(video);
    parent->addSublayer(overlay);
    auto animation = KeyframeAnimation::make("contents");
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
    ffmpeg::Frame frame;
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = frame->height = 64;
    ASSERT_GE(av_frame_get_buffer(frame.get(), 0), 0);
    std::string seen;
    for (int k = 0; k < 90; ++k) {
        for (int plane = 0; plane < 3; ++plane)
            std::memset(frame->data[plane], plane ? 128 : 16, size_t(frame->linesize[plane]) * (plane ? 32 : 64));
        compositor.composite(k / 30.0, frame.get());
        int y = frame->data[0][8 * frame->linesize[0] + 32], below = frame->data[0][40 * frame->linesize[0] + 32];
        EXPECT_EQ(below, 16) << "frame " << k;
        char colour = y == 63 ? 'r' : y == 173 ? 'g' : y == 32 ? 'b' : '?';
        if (seen.empty() || seen.back() != colour)
            seen += colour;
    }
    EXPECT_EQ(seen, "rgb");
    EXPECT_EQ(compositor.drawCount(), 3);
}

} // namespace
} // namespace kit::exporting
