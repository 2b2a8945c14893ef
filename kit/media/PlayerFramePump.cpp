/*
 * Runs a decoding thread that serves seeks and keeps up to aheadLimit converted frames ahead of
 * the player's time. seek posts a command and clears the queue; run serves it through serveSeek,
 * then decodeAhead refills the queue; takeFrame drains it as the playhead moves. A generation tags
 * each seek, so frames decoded for an older position never enter the queue.
 */
#include "kit/media/PlayerFramePump.h"

#include "kit/graphics/ImageData.h"
#include "kit/media/MediaError.h"
#include "kit/media/ffmpeg/FrameConverter.h"
#include "kit/media/ffmpeg/VideoDecoder.h"

#include <cmath>

namespace kit {

namespace {

// A frame this far behind the player's time is never shown: decode it, skip its conversion.
const MediaTime lateMargin = MediaTime::make(1, 10);

} // namespace

PlayerFramePump::PlayerFramePump(std::string path, std::shared_ptr<const AssetTrack> track, SeekHandler onSeekDone)
    : path_(std::move(path)), track_(std::move(track)), onSeekDone_(std::move(onSeekDone))
{
    thread_ = std::thread([this] { run(); });
}

PlayerFramePump::~PlayerFramePump()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // abort_ is also the decoder's cancellation flag, so a decode in progress stops early and
        // the join does not wait for it to finish.
        abort_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void PlayerFramePump::seek(uint64_t generation, MediaTime time, MediaTime toleranceBefore, MediaTime toleranceAfter)
{
    {
        std::lock_guard lock(mutex_);
        command_ = SeekCommand{generation, time, toleranceBefore, toleranceAfter};
        ahead_.clear();
        generation_ = generation;
        playhead_ = time;
        abort_ = true; // whatever runs now is for an older position
    }
    wake_.notify_all();
}

std::optional<PumpedFrame> PlayerFramePump::takeFrame(uint64_t generation, const MediaTime& time)
{
    std::optional<PumpedFrame> taken;
    {
        std::lock_guard lock(mutex_);
        // A caller still on an older seek gets nothing rather than frames decoded for the new
        // position.
        if (generation != generation_)
            return std::nullopt;
        playhead_ = time;
        // Example: frames at 1.00, 1.04 and 1.08 with time 1.05: 1.00 and 1.04 are removed, 1.04
        // is returned, and 1.08 stays for later.
        while (!ahead_.empty() && ahead_.front().time <= time) {
            taken = std::move(ahead_.front());
            ahead_.pop_front();
        }
    }
    // Room below aheadLimit may be what the thread's wait needs before decoding resumes.
    if (taken)
        wake_.notify_all();
    return taken;
}

bool PlayerFramePump::openDecoder()
{
    if (!track_)
        return false;
    auto decoder = ffmpeg::VideoDecoder::open(path_);
    if (!decoder)
        return false;
    decoder_ = std::move(decoder).value();
    decoder_->setCancellationFlag(&abort_);
    converter_ = std::make_unique<ffmpeg::FrameConverter>();
    return true;
}

void PlayerFramePump::run()
{
    bool opened = openDecoder();
    for (;;) {
        std::optional<SeekCommand> command;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] {
                return stopping_ || command_ || (opened && seekDone_ && !atEnd_ && ahead_.size() < aheadLimit);
            });
            if (stopping_)
                return;
            command = std::exchange(command_, std::nullopt);
            if (command) {
                // abort_ is cleared under the lock before serving, so this seek's own decoding
                // runs; a seek posted later sets it again.
                seekDone_ = false;
                atEnd_ = false;
                abort_ = false;
            }
        }
        if (command)
            serveSeek(*command);
        else
            decodeAhead();
    }
}

std::optional<PumpedFrame> PlayerFramePump::convert(const ffmpeg::VideoFrame& frame)
{
    AffineTransform orientation = track_->preferredTransform();
    Size natural = track_->naturalSize();
    auto image = converter_->convert(*frame.frame.get(), static_cast<int>(std::lround(natural.width)),
                                     static_cast<int>(std::lround(natural.height)), orientation);
    if (!image)
        return std::nullopt;
    return PumpedFrame{detail::makeImage(std::move(image).value(), 1), frame.time};
}

void PlayerFramePump::serveSeek(const SeekCommand& command)
{
    SeekResult result{command.generation, std::nullopt};
    if (decoder_) {
        auto found = decoder_->frameAt(command.time, command.before, command.after);
        if (found && found.value())
            result.frame = convert(*found.value());
    }
    {
        std::lock_guard lock(mutex_);
        // Decoding ahead resumes only when no newer seek replaced this one meanwhile.
        if (generation_ == command.generation && !command_)
            seekDone_ = true;
    }
    onSeekDone_(std::move(result));
}

void PlayerFramePump::decodeAhead()
{
    auto next = decoder_->nextFrame();
    if (!next && mediaErrorCode(next.error()) == MediaErrorCode::cancelled)
        return; // a seek is waiting
    std::unique_lock lock(mutex_);
    if (command_)
        return;
    if (!next || !next.value()) {
        atEnd_ = true;
        return;
    }
    uint64_t generation = generation_;
    // Example: with playhead_ at 2.0, a frame at 1.85 is late (1.95 < 2.0) and skipped; a frame at
    // 1.95 is converted.
    bool late = add(next.value()->time, lateMargin) < playhead_;
    // Conversion runs unlocked; the generation is checked again afterwards, so a seek arriving
    // meanwhile drops the frame.
    lock.unlock();
    if (late)
        return;
    auto converted = convert(*next.value());
    lock.lock();
    if (converted && generation == generation_ && !command_)
        ahead_.push_back(std::move(*converted));
}

} // namespace kit
