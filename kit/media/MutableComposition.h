#pragma once

#include "kit/foundation/Result.h"
#include "kit/media/AssetTrack.h"
#include "kit/media/MediaType.h"
#include "kit/media/TimeRange.h"

#include <memory>
#include <vector>

namespace kit {

inline constexpr int invalidTrackID = 0;

// A track of a composition: a time range of a source track placed on the composition's time line.
// kit's composition tracks hold one such range each, which is what the movie export reads.
class MutableCompositionTrack {
public:
    struct Segment {
        std::shared_ptr<const AssetTrack> source;
        TimeRange sourceRange; // within the source track, clipped to its media
        MediaTime start;       // where `sourceRange.start` falls on the composition's time line
    };

    MutableCompositionTrack(MediaType type, int trackID) : mediaType_(type), trackID_(trackID) {}

    MediaType mediaType() const { return mediaType_; }
    int trackID() const { return trackID_; }
    // From zero to the end of the inserted range; zero while empty.
    TimeRange timeRange() const;
    const std::vector<Segment>& segments() const { return segments_; }

    // Places `range` of `track` at `startTime`. The part of the range past the track's media is left out.
    Result<void> insertTimeRange(const TimeRange& range, const std::shared_ptr<const AssetTrack>& track,
                                 const MediaTime& startTime);

private:
    MediaType mediaType_;
    int trackID_;
    std::vector<Segment> segments_;
};

// An edit of source tracks into one time line, what the movie export reads. It holds at most one track
// of each media type (a video track and a sound track); asking for another gives none.
class MutableComposition {
public:
    static std::shared_ptr<MutableComposition> make();

    // A new empty track; none when the composition already has a track of the type or the ID is taken.
    std::shared_ptr<MutableCompositionTrack> addMutableTrack(MediaType type, int preferredTrackID = invalidTrackID);
    const std::vector<std::shared_ptr<MutableCompositionTrack>>& tracks() const { return tracks_; }
    std::vector<std::shared_ptr<MutableCompositionTrack>> tracksWithMediaType(MediaType type) const;
    // The end of the longest track.
    MediaTime duration() const;

private:
    MutableComposition() = default;
    std::vector<std::shared_ptr<MutableCompositionTrack>> tracks_;
};

} // namespace kit
