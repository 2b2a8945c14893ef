#pragma once

#include "kit/media/Asset.h"
#include "kit/media/MediaTime.h"
#include "kit/testing/Harness.h"
#include "kit/testing/media/MediaFixtures.h"
#include "kit/ui/NavigationController.h"
#include "src/app/AppDelegate.h"
#include "src/app/ApplicationManifest.h"
#include "src/export/FinalVideoViewController.h"
#include "src/timing/AddTimestampsViewController.h"

#include <memory>
#include <optional>

namespace tarvel::testing {

// An asset of any length, with or without a (sample-less) video track of a given picture size: for the
// strip's arithmetic, where no frame needs to be decoded.
class SpanAsset : public kit::Asset {
public:
    static std::shared_ptr<SpanAsset> make(double seconds, std::optional<kit::Size> videoSize = std::nullopt,
                                           int32_t timescale = 600, float frameRate = 30)
    {
        auto asset = std::shared_ptr<SpanAsset>(new SpanAsset());
        std::vector<std::shared_ptr<kit::AssetTrack>> tracks;
        kit::MediaTime duration = kit::MediaTime::makeWithSeconds(seconds, timescale);
        if (videoSize) {
            kit::AssetTrack::Facts facts;
            facts.naturalSize = *videoSize;
            facts.nominalFrameRate = frameRate;
            facts.timeRange = kit::TimeRange::make(kit::MediaTime::zero(), duration);
            tracks.push_back(std::make_shared<kit::AssetTrack>(facts));
        }
        asset->setTracks(std::move(tracks), duration);
        return asset;
    }

private:
    SpanAsset() = default;
};

inline kit::MediaTime seconds(double value) { return kit::MediaTime::makeWithSeconds(value, 600); }

// The hole-marking screen pushed over the launched application's editor, as the media screen pushes it:
// the movie and the number of holes filled in.
inline std::shared_ptr<AddTimestampsViewController> pushMarkingScreen(kit::Harness& harness, const std::string& movie,
                                                                      int holes)
{
    auto* navigation = dynamic_cast<kit::NavigationController*>(harness.window()->rootViewController().get());
    auto screen = std::make_shared<AddTimestampsViewController>();
    screen->videoURL = kit::URL::fileURLWithPath(movie);
    screen->selectedHoles = holes;
    screen->screenshotsWhite.resize(holes + 1);
    screen->screenshotsBlack.resize(holes + 1);
    navigation->pushViewController(screen, true);
    return screen;
}

// Tarvel launched in the harness with the hole-marking screen of a fixture's movie.
inline std::shared_ptr<AddTimestampsViewController> launchWithMarkingScreen(kit::Harness& harness, const std::string& movie,
                                                                            int holes)
{
    registerApplicationManifest();
    harness.launch([] { return std::make_shared<AppDelegate>(); });
    harness.advance(0.5);
    return pushMarkingScreen(harness, movie, holes);
}

// Drives a hole-marking screen the way the golfer does.
struct MarkingScreen {
    // The screen as the road brought it in.
    MarkingScreen(kit::Harness& harness, std::shared_ptr<AddTimestampsViewController> shown)
        : harness(harness),
          navigation(dynamic_cast<kit::NavigationController*>(harness.window()->rootViewController().get())),
          screen(std::move(shown))
    {
    }
    MarkingScreen(kit::Harness& harness, kit::testing::Fixture fixture, int holes = 9)
        : MarkingScreen(harness, launchWithMarkingScreen(harness, kit::testing::MediaFixtures::path(fixture), holes))
    {
    }

    // Past the reveal and the card's arrival, with the first frame on screen.
    void settle()
    {
        harness.advance(1);
        harness.runUntil([&] { return !screen->player->currentFrame().isEmpty() || !hasVideo(); }, 10);
        harness.advance(0.1);
    }
    bool hasVideo() const
    {
        return screen->asset && !screen->asset->tracksWithMediaType(kit::MediaType::video).empty();
    }
    kit::PopupCardController* card() const
    {
        return dynamic_cast<kit::PopupCardController*>(harness.topViewController());
    }
    void closeCardByHand()
    {
        if (auto* shown = card())
            harness.tap(shown->primaryButton());
        harness.advance(1);
    }
    kit::Button& controlButton(size_t position) const
    {
        return static_cast<kit::Button&>(*screen->stackViewButtons->arrangedSubviews().at(position));
    }
    kit::ViewController* top() const { return navigation->topViewController(); }

    // Taps Mark and lets the deferred mark run, and the button spring back.
    void mark()
    {
        harness.tap(*screen->addTimeButton);
        harness.advance(0.5);
    }
    // The player moved to `time` (seconds) as a scrub leaves it, then, once the strip has followed it as
    // the golfer would wait to see, a mark there.
    bool markAt(double time)
    {
        screen->player->seek(seconds(time), kit::MediaTime::zero(), kit::MediaTime::zero());
        bool followed = harness.runUntil([&] { return screen->trimmer->progress() == seconds(time); }, 10);
        mark();
        return followed;
    }
    // The result screen on top once the hand-off's push has run; null when something else is there.
    std::shared_ptr<FinalVideoViewController> resultScreen()
    {
        harness.advance(1);
        const auto& stack = navigation->viewControllers();
        return stack.empty() ? nullptr : std::dynamic_pointer_cast<FinalVideoViewController>(stack.back());
    }

    kit::Harness& harness;
    kit::NavigationController* navigation = nullptr;
    std::shared_ptr<AddTimestampsViewController> screen;
};

} // namespace tarvel::testing
