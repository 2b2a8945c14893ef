// Drawing layer trees: the movie overlay once per output frame, and a screen of shadowed cards.

#include "kit/graphics/ImageData.h"
#include "kit/graphics/Layer.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

namespace {

using namespace kit;

// Each index gets its own translucent colour, with hue stepping 30 degrees, so indices 0 to 9 give
// ten distinct hues (0 to 270) and every switch changes the overlay's pixels.
Image scorecardFrame(int index)
{
    QImage pixels(1170, 420, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(QColor::fromHsv(index * 30 % 360, 200, 230, 220));
    return detail::makeImage(std::move(pixels), 3);
}

// The export's tree: a flipped parent of the render size holding the video layer and the overlay, whose
// contents a discrete keyframe animation switches at ten hole-end times.
std::shared_ptr<Layer> overlayTree(double duration)
{
    auto parent = Layer::make();
    parent->setFrame({0, 0, 1080, 1920});
    parent->setGeometryFlipped(true);
    auto video = Layer::make();
    video->setFrame({0, 0, 1080, 1920});
    parent->addSublayer(video);
    auto overlay = Layer::make();
    overlay->setFrame({54, 1400, 972, 349});
    overlay->setContentsGravity(ContentsGravity::resizeAspect);
    auto frames = KeyframeAnimation::make("contents");
    frames->keyTimes.push_back(0);
    for (int i = 0; i < 10; ++i) {
        frames->values.push_back(scorecardFrame(i));
        // The duration cancels out, so key times are (i+1)/11 of the animation. With duration 600,
        // the first switch comes at 1/11 ≈ 0.091, about 54.5 s.
        frames->keyTimes.push_back((i + 1) * duration / 11 / duration);
    }
    // The last picture is repeated so that values and key times both hold 11 entries. The final
    // interval, 10/11 to the end, keeps showing the tenth picture.
    frames->values.push_back(frames->values.back());
    frames->beginTime = animationBeginTimeAtZero;
    frames->duration = duration;
    // A forward fill that is never removed keeps the last picture once the animation has run its
    // duration.
    frames->fillMode = FillMode::forwards;
    frames->removedOnCompletion = false;
    frames->calculationMode = CalculationMode::discrete;
    overlay->addAnimation(frames, "");
    parent->addSublayer(overlay);
    return parent;
}

void BM_OverlayFrame(benchmark::State& state)
{
    const double duration = 600;
    auto tree = overlayTree(duration);
    QImage frame(1080, 1920, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::darkGreen);
    int64_t index = 0;
    for (auto _ : state) {
        QPainter painter(&frame);
        // 18000 frames at 30 fps span exactly the 600 s duration, so the time sweeps 0 to 599.967
        // s and then wraps, crossing every switch. The frame is never refilled, so each pass draws
        // over the previous one.
        tree->render(painter, RenderContext{double(index++ % 18000) / 30, 1});
    }
    // One item per rendered output frame.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OverlayFrame)->Unit(benchmark::kMillisecond);

void BM_ShadowedCards(benchmark::State& state)
{
    auto root = Layer::make();
    root->setFrame({0, 0, 390, 844});
    root->setBackgroundColor(Color::systemGroupedBackground());
    for (int i = 0; i < 40; ++i) {
        auto card = Layer::make();
        // The cards sit in two columns 184 points apart and rows 40 points apart. The last card, i
        // = 39, is at (200, 776) and ends at 808, inside the 844-point root.
        card->setFrame({16.0 + (i % 2) * 184, 16.0 + (i / 2) * 40, 174, 32});
        card->setBackgroundColor(Color::white());
        card->setCornerRadius(16);
        card->setShadowOpacity(0.06);
        card->setShadowRadius(6);
        card->setShadowOffset({0, 0});
        root->addSublayer(card);
    }
    // The bitmap is three times the root's size. The painter's scale(3, 3) maps points onto it,
    // and the same 3 goes to RenderContext.
    QImage screen(390 * 3, 844 * 3, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // A new painter each pass, so the scale starts from identity instead of compounding.
        QPainter painter(&screen);
        painter.scale(3, 3);
        root->render(painter, RenderContext{0, 3});
    }
}
BENCHMARK(BM_ShadowedCards)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
