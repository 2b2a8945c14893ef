#pragma once

#include "kit/graphics/Image.h"
#include "kit/media/AssetTrack.h"
#include "kit/media/MediaTime.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace kit {

namespace ffmpeg {
class VideoDecoder;
class FrameConverter;
struct VideoFrame;
} // namespace ffmpeg

struct PumpedFrame {
    Image image;
    MediaTime time;
};

// The player's decoding thread. A seek finds the exact frame (or one within the tolerances) and hands it
// to `onSeekDone`, on the pump's thread; after it the pump decodes and converts a few frames ahead, which
// the player takes as its time passes them. Frames already behind the player's time are decoded but
// not converted, so a pump that fell behind catches up at decoding speed.
class PlayerFramePump {
public:
    struct SeekResult {
        uint64_t generation = 0;
        std::optional<PumpedFrame> frame; // none when no frame could be decoded
    };
    using SeekHandler = std::function<void(SeekResult)>;

    PlayerFramePump(std::string path, std::shared_ptr<const AssetTrack> track, SeekHandler onSeekDone);
    ~PlayerFramePump();
    PlayerFramePump(const PlayerFramePump&) = delete;
    PlayerFramePump& operator=(const PlayerFramePump&) = delete;

    // Drops the frames decoded ahead; a later seek replaces an earlier one that has not started.
    void seek(uint64_t generation, MediaTime time, MediaTime toleranceBefore, MediaTime toleranceAfter);
    // The last decoded-ahead frame of `generation` that starts at or before `time`, removing it and those
    // before it; none when no such frame is ready.
    std::optional<PumpedFrame> takeFrame(uint64_t generation, const MediaTime& time);

private:
    struct SeekCommand {
        uint64_t generation;
        MediaTime time, before, after;
    };

    void run();
    bool openDecoder();
    void serveSeek(const SeekCommand& command);
    void decodeAhead();
    std::optional<PumpedFrame> convert(const ffmpeg::VideoFrame& frame);

    static constexpr size_t aheadLimit = 4;

    std::string path_;
    std::shared_ptr<const AssetTrack> track_;
    SeekHandler onSeekDone_;
    std::unique_ptr<ffmpeg::VideoDecoder> decoder_;
    std::unique_ptr<ffmpeg::FrameConverter> converter_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<SeekCommand> command_;
    std::deque<PumpedFrame> ahead_;
    uint64_t generation_ = 0;   // of the frames in `ahead_`
    bool seekDone_ = false;     // decoding ahead makes sense only after a seek placed the decoder
    bool atEnd_ = false;
    bool stopping_ = false;
    MediaTime playhead_ = MediaTime::zero();
    std::atomic<bool> abort_ = false;
    std::thread thread_;
};

} // namespace kit
