#pragma once

#include "kit/foundation/Result.h"
#include "kit/media/MediaType.h"
#include "kit/media/ffmpeg/InputFormat.h"
#include "kit/media/ffmpeg/Packet.h"
#include "kit/media/ffmpeg/TimeConversion.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct AVStream;

namespace kit::ffmpeg {

// Reads the packets of a movie file, stream by stream, in file order.
//
//   auto demuxer = Demuxer::open(path);           // probes with bounded limits
//   demuxer->selectStreams({videoIndex});          // the others are skipped inside FFmpeg
//   while (demuxer->readPacket(packet).value()) …  // false at the end of the file
//
// `seekToKeyFrame` positions reading at the key frame at or before a timestamp. Not thread-safe, except
// `cancel()`, which ends a blocking read from any thread.
class Demuxer {
public:
    static Result<std::unique_ptr<Demuxer>> open(const std::string& path);
    // For reading one stream only, which alone is probed: a reader of the sound need not decode a picture
    // to learn its format.
    static Result<std::unique_ptr<Demuxer>> openStream(const std::string& path, int streamIndex);

    AVFormatContext* format() const { return input_->get(); }
    int streamCount() const;
    AVStream* stream(int index) const;
    // Streams of the type whose codec parameters are usable (a known codec, a picture size for video),
    // in file order.
    std::vector<int> streams(MediaType type) const;
    // The stream's timestamps counted from the movie's own start: MPEG program and transport streams
    // (broadcasts, camcorders) start their clock anywhere, often hours in.
    StreamClock clock(int index) const;
    // Sets the movie's start from where one of its streams starts on the movie's clock (the asset's facts
    // of the track). A demuxer of one stream needs it: the others' starts, which may come first (a
    // transport stream's picture), are never read.
    void anchorClock(int index, const MediaTime& streamStart);

    void selectStreams(const std::vector<int>& indexes);
    // The next packet of a selected stream; false at the end of the file, or where a file joined to this
    // one starts its clock again.
    Result<bool> readPacket(Packet& packet);
    // In the stream's time base: the key frame whose decoding time is at or before it, else the first.
    Result<void> seekToKeyFrame(int streamIndex, int64_t timestamp);

    void cancel() { input_->cancel(); }

private:
    explicit Demuxer(std::unique_ptr<InputFormat> input) : input_(std::move(input)) {}
    Result<bool> seekNear(int streamIndex, int64_t timestamp);
    Result<bool> readToKeyFrame(int streamIndex);
    bool restartsClock(const AVPacket& packet);

    std::unique_ptr<InputFormat> input_;
    Packet landed_; // the key frame a seek found, handed out by the next read
    bool hasLanded_ = false;
    std::vector<int64_t> lastDts_; // per stream, since the last seek
    bool clockRestarted_ = false;
    std::optional<int64_t> anchoredStart_; // the movie's start, in AV_TIME_BASE units
};

} // namespace kit::ffmpeg
