#pragma once

#include "kit/foundation/Result.h"
#include "kit/foundation/URL.h"
#include "kit/media/AssetTrack.h"
#include "kit/media/MediaTime.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

// Timed media: its tracks and its duration, the end of its longest track.
class Asset {
public:
    virtual ~Asset() = default;

    MediaTime duration() const { return duration_; }
    const std::vector<std::shared_ptr<AssetTrack>>& tracks() const { return tracks_; }
    std::vector<std::shared_ptr<AssetTrack>> tracksWithMediaType(MediaType type) const;
    std::shared_ptr<AssetTrack> trackWithTrackID(int trackID) const;

protected:
    Asset() = default;
    void setTracks(std::vector<std::shared_ptr<AssetTrack>> tracks, MediaTime duration);

private:
    std::vector<std::shared_ptr<AssetTrack>> tracks_;
    MediaTime duration_ = MediaTime::zero();
};

// A movie file. It loads when made (tracks and duration are known at once); a file that is not a movie
// or cannot be read gives an asset with no tracks, zero duration and the reason in `loadError()`.
class URLAsset : public Asset {
public:
    struct Options {
        // Find the exact end of each track even when the container does not say (reads the file through).
        bool preferPreciseDurationAndTiming = false;
    };

    static std::shared_ptr<URLAsset> make(const std::string& path, Options options);
    static std::shared_ptr<URLAsset> make(const std::string& path) { return make(path, Options{}); }
    // Movies are read from files; any other URL gives an asset that failed to load.
    static std::shared_ptr<URLAsset> make(const URL& url, Options options);
    static std::shared_ptr<URLAsset> make(const URL& url) { return make(url, Options{}); }

    const std::string& path() const { return path_; }
    URL url() const { return URL::fileURLWithPath(path_); }
    const std::optional<Error>& loadError() const { return loadError_; }
    bool isReadable() const { return !loadError_ && !tracks().empty(); }

private:
    explicit URLAsset(std::string path) : path_(std::move(path)) {}

    std::string path_;
    std::optional<Error> loadError_;
};

} // namespace kit
