#pragma once

#include "kit/media/Asset.h"
#include "kit/media/MediaTime.h"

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

} // namespace tarvel::testing

#include "kit/testing/Harness.h"
#include "kit/testing/media/MediaFixtures.h"
#include "kit/ui/NavigationController.h"
#include "src/app/AppDelegate.h"
#include "src/app/ApplicationManifest.h"
#include "src/timing/AddTimestampsViewController.h"

namespace tarvel::testing {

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
struct MarkingScreen {
    MarkingScreen(kit::Harness& harness, kit::testing::Fixture fixture, int holes = 9) : harness(harness)
    {
        registerApplicationManifest();
        harness.launch([] { return std::make_shared<AppDelegate>(); });
        harness.advance(0.5);
        navigation = dynamic_cast<kit::NavigationController*>(harness.window()->rootViewController().get());
        screen = pushMarkingScreen(harness, kit::testing::MediaFixtures::path(fixture), holes);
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

    kit::Harness& harness;
    kit::NavigationController* navigation = nullptr;
    std::shared_ptr<AddTimestampsViewController> screen;
};

} // namespace tarvel::testing
