/*
 * Runs VideoDecoder's decoding loop over one Demuxer and one CodecContext. decodeInto pulls frames
 * from the codec and calls feedDecoder for a packet only when the codec asks for input; a frame
 * moves from scratch_ into pending_ (decoded ahead) and then into current_ (handed out). frameAt
 * keeps decoding forward from current_ when no key frame lies between it and the target; otherwise
 * seekAtOrBefore seeks, possibly stepping back several times, and searchForward walks frames until
 * the next one starts after the target. searchTarget_ and latestCandidate_ are set only during
 * frameAt, so that chooseWhetherToSkip can tell the codec to drop frames that cannot be the
 * answer. Each seek flushes the codec and resets the position state together.
 */
#include "kit/media/ffmpeg/VideoDecoder.h"

#include "kit/foundation/ProcessInfo.h"
#include "kit/media/ffmpeg/PicturePool.h"
#include "kit/media/ffmpeg/TimeConversion.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <limits>
#include <thread>

namespace kit::ffmpeg {

namespace {

// Cap on backward steps in seekAtOrBefore; after the last one, whatever that attempt decoded is
// kept.
constexpr int maximumSeekRetries = 6;

int64_t presentationTimestamp(const AVFrame& frame)
{
    // FFmpeg's best-effort timestamp is preferred; when both it and pts are missing, decodeInto
    // drops the frame.
    return frame.best_effort_timestamp != AV_NOPTS_VALUE ? frame.best_effort_timestamp : frame.pts;
}

int64_t lowerBound(const MediaTime& time, const StreamClock& clock)
{
    // Negative infinity, invalid and indefinite times set no lower limit; otherwise the bound is
    // rounded up so that a frame starting just before the tolerance edge is excluded.
    if (time.isNegativeInfinity() || !time.isValid() || time.isIndefinite())
        return std::numeric_limits<int64_t>::min();
    return clock.timestamp(time, TimestampRounding::up);
}

} // namespace

int VideoDecoder::warmedPictureCount(const Options& options)
{
    // Zero when warming is off or the size is unknown; otherwise one picture per decoding thread
    // plus two, so 8 threads give 10.
    if (!options.warmsPictures || options.pictureWidth <= 0 || options.pictureHeight <= 0)
        return 0;
    return decoderThreadCount(options.threads, options.pictureWidth, options.pictureHeight) + 2;
}

Result<std::unique_ptr<VideoDecoder>> VideoDecoder::open(const std::string& path, Options options)
{
    std::shared_ptr<PicturePool> pictures;
    std::thread warming;
    // The pool is warmed on a second thread while Demuxer::open probes the file. The join comes
    // before every return, even after a failed open, because the thread holds a reference to the
    // local `pictures`.
    if (int count = warmedPictureCount(options); count > 0) {
        pictures = std::make_shared<PicturePool>(options.pictureWidth, options.pictureHeight);
        warming = std::thread([&pictures, count] {
            pictures->warm(count, activeProcessorCount());
        });
    }
    auto demuxer = Demuxer::open(path);
    if (warming.joinable())
        warming.join();
    if (!demuxer)
        return demuxer.error();
    std::vector<int> video = demuxer.value()->streams(MediaType::video);
    if (video.empty())
        return mediaError(MediaErrorCode::noVideoTrack, "The movie has no video track");
    // Only the first video stream is selected, so readPacket yields only its packets.
    demuxer.value()->selectStreams({video.front()});
    AVStream* stream = demuxer.value()->stream(video.front());
    auto codec = CodecContext::openDecoder(*stream->codecpar, {options.threads, std::move(pictures)});
    if (!codec)
        return codec.error();
    return std::unique_ptr<VideoDecoder>(
        new VideoDecoder(std::move(demuxer).value(), std::move(codec).value(), video.front()));
}

VideoDecoder::VideoDecoder(std::unique_ptr<Demuxer> demuxer, std::unique_ptr<CodecContext> codec, int streamIndex)
    : demuxer_(std::move(demuxer)), codec_(std::move(codec)), streamIndex_(streamIndex),
      clock_(demuxer_->clock(streamIndex))
{
}

void VideoDecoder::resetPosition()
{
    // Everything tied to the decoding position is cleared; searchTarget_ is left as is because
    // frameAt sets and clears it around the seek.
    hasCurrent_ = false;
    pending_.reset();
    draining_ = false;
    finished_ = false;
    lastPacketDts_ = std::numeric_limits<int64_t>::min();
    firstPacketDtsAfterSeek_ = std::numeric_limits<int64_t>::min();
    latestCandidate_ = std::numeric_limits<int64_t>::min();
}

void VideoDecoder::chooseWhetherToSkip(const AVPacket& packet)
{
    bool skips = false;
    // Only during a search and for packets with a pts: a packet starting before the latest
    // candidate at or below the target cannot be the answer. For target 1000, after a packet at
    // 900 a packet at 800 is skipped.
    if (searchTarget_ != std::numeric_limits<int64_t>::min() && packet.pts != AV_NOPTS_VALUE) {
        skips = packet.pts < latestCandidate_;
        if (packet.pts <= searchTarget_)
            latestCandidate_ = std::max(latestCandidate_, packet.pts);
    }
    // Set for every packet, so skipping turns off again once no search is running.
    codec_->setSkipsNonReferenceFrames(skips);
}

Result<bool> VideoDecoder::feedDecoder()
{
    auto more = demuxer_->readPacket(packet_);
    // Cancellation is passed on as an error; any other read failure falls through to draining.
    if (!more && mediaErrorCode(more.error()) == MediaErrorCode::cancelled)
        return more.error();
    // A read error past the last good packet (a truncated file) ends the stream like the end of the file.
    if (!more || !more.value()) {
        draining_ = true;
        // A null packet tells the codec to drain; it then emits its buffered frames and finally
        // reports finished.
        auto sent = codec_->sendPacket(nullptr);
        if (!sent)
            return sent.error();
        return true;
    }
    // lastPacketDts_ tells canDecodeForwardTo how far reading has reached; the first dts after a
    // seek tells seekAtOrBefore where the seek landed.
    if (packet_->dts != AV_NOPTS_VALUE) {
        lastPacketDts_ = packet_->dts;
        if (firstPacketDtsAfterSeek_ == std::numeric_limits<int64_t>::min())
            firstPacketDtsAfterSeek_ = packet_->dts;
    }
    chooseWhetherToSkip(*packet_.get());
    auto sent = codec_->sendPacket(packet_.get());
    // A damaged packet is dropped; the decoder recovers at the next key frame.
    if (!sent && mediaErrorCode(sent.error()) == MediaErrorCode::damagedFile)
        return true;
    if (!sent)
        return sent.error();
    // decodeInto feeds only after the codec reported needsInput, so a full codec here breaks that
    // order.
    KIT_ASSERT(sent.value() != StreamStatus::full, "decoder refused input after asking for it");
    return true;
}

Result<bool> VideoDecoder::decodeInto(VideoFrame& frame)
{
    while (!finished_) {
        // Cancellation is checked on each pass, so a long run of fed packets stops promptly.
        if (isCancelled())
            return mediaError(MediaErrorCode::cancelled, "Decoding was cancelled");
        auto received = codec_->receiveFrame(scratch_.get());
        if (!received)
            return received.error();
        if (received.value() == StreamStatus::finished) {
            // finished_ stays set until resetPosition, so later calls return false without
            // touching the codec.
            finished_ = true;
            break;
        }
        if (received.value() == StreamStatus::needsInput) {
            auto fed = feedDecoder();
            if (!fed)
                return fed.error();
            continue;
        }
        int64_t pts = presentationTimestamp(*scratch_.get());
        if (pts == AV_NOPTS_VALUE) {
            // A frame without any timestamp cannot be placed on the time line and is dropped.
            scratch_.unref();
            continue;
        }
        // The picture is moved out of scratch_, leaving it free for the next receive.
        ++decodedFrames_;
        frame.frame.takeFrom(scratch_);
        frame.timestamp = pts;
        frame.time = clock_.mediaTime(pts);
        return true;
    }
    return false;
}

Result<void> VideoDecoder::seekAtOrBefore(int64_t target)
{
    // Each attempt seeks, flushes, decodes one frame and keeps it as pending. If that frame shows
    // after the target and the seek landed earlier than the last attempt did, it tries again just
    // before that landing. Example: target 1000, first packet dts 950 but first frame pts 1100, so
    // the next seek aims at 949.
    int64_t seekTimestamp = target;
    int64_t previousFirstDts = std::numeric_limits<int64_t>::max();
    for (int attempt = 0; attempt < maximumSeekRetries; ++attempt) {
        auto sought = demuxer_->seekToKeyFrame(streamIndex_, seekTimestamp);
        if (!sought)
            return sought;
        codec_->flush();
        resetPosition();
        VideoFrame first;
        auto decoded = decodeInto(first);
        if (!decoded)
            return decoded.error();
        // Nothing decodes after the seek point: success with nothing pending, and searchForward
        // then returns null.
        if (!decoded.value())
            return Result<void>::success();
        pending_ = std::move(first);
        bool landedAfterTarget = pending_->timestamp > target;
        // No progress means the same or a later landing as before; stepping back further would
        // then loop without getting earlier.
        bool canGoEarlier = firstPacketDtsAfterSeek_ != std::numeric_limits<int64_t>::min()
                            && firstPacketDtsAfterSeek_ < previousFirstDts;
        if (!landedAfterTarget || !canGoEarlier)
            return Result<void>::success();
        // The key frame's decode time came before the target but it shows after it: frames shown at
        // the target belong to the previous key frame's group.
        previousFirstDts = firstPacketDtsAfterSeek_;
        seekTimestamp = std::min(seekTimestamp, firstPacketDtsAfterSeek_) - 1;
    }
    return Result<void>::success();
}

bool VideoDecoder::canDecodeForwardTo(int64_t target) const
{
    // Going forward needs a current frame at or before the target; going back always seeks. After
    // the end of the stream nothing more can be read, so the current frame stays the answer.
    if (!hasCurrent_ || current_.timestamp > target)
        return false;
    if (finished_)
        return true;
    // The latest indexed key frame at or before the target; if reading has not passed it yet,
    // seeking is cheaper than decoding up to it, and with no index entry decoding just continues.
    const AVIndexEntry* key = avformat_index_get_entry_from_timestamp(stream(), target, AVSEEK_FLAG_BACKWARD);
    return !key || key->timestamp <= lastPacketDts_;
}

Result<const VideoFrame*> VideoDecoder::searchForward(int64_t target, int64_t earliest)
{
    for (;;) {
        // With zero tolerance, `earliest` equals the target when the time falls exactly on a
        // timestamp, so a current frame there is returned without decoding ahead.
        if (hasCurrent_ && current_.timestamp <= target && current_.timestamp >= earliest)
            return &current_;
        if (!pending_) {
            VideoFrame next;
            auto decoded = decodeInto(next);
            if (!decoded)
                return decoded.error();
            if (!decoded.value())
                return hasCurrent_ ? &current_ : nullptr;
            pending_ = std::move(next);
        }
        // The next frame starts after the target, so the current one is what shows there; the
        // decoded frame stays pending for later calls.
        if (pending_->timestamp > target && hasCurrent_)
            return &current_;
        current_ = std::move(*pending_);
        pending_.reset();
        hasCurrent_ = true;
        if (current_.timestamp > target)
            return &current_; // the stream starts after the target: its first frame is what shows
    }
}

Result<const VideoFrame*> VideoDecoder::frameAt(const MediaTime& time, const MediaTime& toleranceBefore,
                                                const MediaTime& toleranceAfter)
{
    (void)toleranceAfter; // frames are searched from the key frame before the time; any later key frame costs as much
    // Rounded down so that the frame shown at the time is found; AV_NOPTS_VALUE marks a time the
    // clock cannot convert.
    int64_t target = clock_.timestamp(time, TimestampRounding::down);
    if (target == AV_NOPTS_VALUE)
        return mediaError(MediaErrorCode::invalidArgument, "Invalid time " + time.description());
    int64_t earliest = lowerBound(subtract(time, toleranceBefore), clock_);
    searchTarget_ = target;
    // The search runs in a lambda so searchTarget_ is cleared after both success and failure.
    auto found = [&]() -> Result<const VideoFrame*> {
        if (!canDecodeForwardTo(target)) {
            auto sought = seekAtOrBefore(target);
            if (!sought)
                return sought.error();
        }
        return searchForward(target, earliest);
    }();
    searchTarget_ = std::numeric_limits<int64_t>::min();
    return found;
}

Result<const VideoFrame*> VideoDecoder::nextFrame()
{
    // A frame decoded ahead by a search or seek is handed out first, so no frame is lost.
    if (!pending_) {
        VideoFrame next;
        auto decoded = decodeInto(next);
        if (!decoded)
            return decoded.error();
        if (!decoded.value())
            return static_cast<const VideoFrame*>(nullptr);
        pending_ = std::move(next);
    }
    current_ = std::move(*pending_);
    pending_.reset();
    hasCurrent_ = true;
    return &current_;
}

Result<void> VideoDecoder::seekToKeyFrame(const MediaTime& time)
{
    // Seeks the same way frameAt does; the first frame after the seek is left pending for
    // nextFrame.
    int64_t target = clock_.timestamp(time, TimestampRounding::down);
    if (target == AV_NOPTS_VALUE)
        return mediaError(MediaErrorCode::invalidArgument, "Invalid time " + time.description());
    return seekAtOrBefore(target);
}

} // namespace kit::ffmpeg
