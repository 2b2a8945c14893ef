/*
 * Builds an edit from source tracks: each composition track holds at most one segment, a clipped
 * range of a source track placed at a start time on the composition's time line. `insertTimeRange`
 * checks the input, intersects the range with the source's media, and stores the segment, shifting
 * its start by any part of the range cut off before the media. The track's time range and the
 * composition's duration are both derived from these segments. The composition keeps at most one
 * track per media type and gives each track an ID unique within it.
 */
#include "kit/media/MutableComposition.h"

#include "kit/media/MediaError.h"

#include <algorithm>

namespace kit {

TimeRange MutableCompositionTrack::timeRange() const
{
    if (segments_.empty())
        return TimeRange::zero();
    const Segment& segment = segments_.back();
    // Runs from zero to the segment's end, so a leading gap counts: start 2 s with 3 s of media
    // gives 0 to 5 s.
    return TimeRange::fromTimeToTime(MediaTime::zero(), segment.start + segment.sourceRange.duration);
}

Result<void> MutableCompositionTrack::insertTimeRange(const TimeRange& range,
                                                      const std::shared_ptr<const AssetTrack>& track,
                                                      const MediaTime& startTime)
{
    // A null track or one of another media type is refused before anything else is checked.
    if (!track || track->mediaType() != mediaType_)
        return mediaError(MediaErrorCode::invalidArgument,
                          "The track to insert is not of the composition track's type");
    if (!range.isValid() || !startTime.isNumeric() || startTime < MediaTime::zero())
        return mediaError(MediaErrorCode::invalidArgument, "Cannot insert an invalid time range");
    // A second insert is refused, so `segments_` never holds more than one segment.
    if (!segments_.empty())
        return mediaError(MediaErrorCode::invalidArgument, "The composition track already holds a time range");
    TimeRange media = track->timeRange();
    // Clips to the media: range 1 to 10 s over media 3 to 8 s keeps 3 to 8 s, placed at startTime
    // + 2 s.
    MediaTime begin = maximum(range.start, media.start);
    MediaTime end = minimum(range.end(), media.end());
    // Also refuses ranges that only touch the media at one instant.
    if (end <= begin)
        return mediaError(MediaErrorCode::invalidArgument, "The time range lies outside the track's media");
    // Media missing at the range's start leaves a gap: the rest keeps its place on the time line.
    segments_.push_back({track, TimeRange::fromTimeToTime(begin, end), startTime + (begin - range.start)});
    return {};
}

std::shared_ptr<MutableComposition> MutableComposition::make()
{
    // The constructor is private, so `make_shared` cannot reach it.
    return std::shared_ptr<MutableComposition>(new MutableComposition());
}

std::shared_ptr<MutableCompositionTrack> MutableComposition::addMutableTrack(MediaType type, int preferredTrackID)
{
    auto sameType = [type](const auto& track) { return track->mediaType() == type; };
    // One track per media type: a second request for the same type gets null.
    if (std::any_of(tracks_.begin(), tracks_.end(), sameType))
        return nullptr;
    int trackID = preferredTrackID;
    // Automatic IDs are one past the largest in use, so IDs 1 and 5 give 6, and an empty
    // composition gives 1.
    if (trackID == invalidTrackID) {
        trackID = 1;
        for (const auto& track : tracks_)
            trackID = std::max(trackID, track->trackID() + 1);
    }
    auto taken = [trackID](const auto& track) { return track->trackID() == trackID; };
    // Only a preferred ID can collide here; an automatic one is always past every existing ID.
    if (std::any_of(tracks_.begin(), tracks_.end(), taken))
        return nullptr;
    auto track = std::make_shared<MutableCompositionTrack>(type, trackID);
    tracks_.push_back(track);
    return track;
}

std::vector<std::shared_ptr<MutableCompositionTrack>> MutableComposition::tracksWithMediaType(MediaType type) const
{
    std::vector<std::shared_ptr<MutableCompositionTrack>> matching;
    for (const auto& track : tracks_)
        if (track->mediaType() == type)
            matching.push_back(track);
    return matching;
}

MediaTime MutableComposition::duration() const
{
    // Starting at zero makes an empty composition last zero.
    MediaTime longest = MediaTime::zero();
    for (const auto& track : tracks_)
        longest = maximum(longest, track->timeRange().end());
    return longest;
}

} // namespace kit
