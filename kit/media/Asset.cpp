/*
 * Holds an asset's tracks and duration, and builds file assets by loading them at once. The path
 * overload of `URLAsset::make` opens a demuxer, wraps each track's facts in an `AssetTrack`, and
 * sets the duration to the latest numeric track end, starting from zero. A failed open keeps the
 * demuxer's error and leaves the asset empty. A URL that is not a file never reaches the demuxer
 * and records a not-found error.
 */
#include "kit/media/Asset.h"

#include "kit/media/MediaError.h"
#include "kit/media/ffmpeg/Demuxer.h"
#include "kit/media/ffmpeg/TrackFacts.h"

namespace kit {

std::vector<std::shared_ptr<AssetTrack>> Asset::tracksWithMediaType(MediaType type) const
{
    std::vector<std::shared_ptr<AssetTrack>> matching;
    // Matching tracks keep their order in the asset.
    for (const auto& track : tracks_)
        if (track->mediaType() == type)
            matching.push_back(track);
    return matching;
}

std::shared_ptr<AssetTrack> Asset::trackWithTrackID(int trackID) const
{
    // With duplicate IDs the first track wins; nullptr when none matches.
    for (const auto& track : tracks_)
        if (track->trackID() == trackID)
            return track;
    return nullptr;
}

void Asset::setTracks(std::vector<std::shared_ptr<AssetTrack>> tracks, MediaTime duration)
{
    tracks_ = std::move(tracks);
    duration_ = duration;
}

std::shared_ptr<URLAsset> URLAsset::make(const URL& url, Options options)
{
    // File URLs are loaded through their path.
    if (url.isFileURL())
        return make(url.path(), options);
    std::shared_ptr<URLAsset> asset(new URLAsset(url.absoluteString()));
    asset->loadError_ = mediaError(MediaErrorCode::fileNotFound, "Only files can be read: " + url.absoluteString());
    return asset;
}

std::shared_ptr<URLAsset> URLAsset::make(const std::string& path, Options options)
{
    std::shared_ptr<URLAsset> asset(new URLAsset(path));
    auto demuxer = ffmpeg::Demuxer::open(path);
    if (!demuxer) {
        asset->loadError_ = demuxer.error();
        return asset;
    }
    std::vector<std::shared_ptr<AssetTrack>> tracks;
    MediaTime duration = MediaTime::zero();
    for (auto& facts : ffmpeg::readTrackFacts(*demuxer.value(), options.preferPreciseDurationAndTiming)) {
        auto track = std::make_shared<AssetTrack>(std::move(facts));
        MediaTime end = track->timeRange().end();
        // Non-numeric ends are skipped, so they cannot set the duration.
        if (end.isNumeric() && end > duration)
            duration = end;
        tracks.push_back(std::move(track));
    }
    asset->setTracks(std::move(tracks), duration);
    return asset;
}

} // namespace kit
