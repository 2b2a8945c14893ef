/*
 * Hands out reusable YUV420P frames tagged BT.709, limited range. acquire searches under the mutex
 * for a frame whose buffers no one else references, and allocates another only while fewer than
 * maximumCount exist. The pool keeps one reference to each frame and returns a clone of it.
 */
#include "kit/media/export/FramePool.h"

#include "kit/media/ffmpeg/FFmpegError.h"

namespace kit::exporting {

Result<ffmpeg::Frame> FramePool::acquire()
{
    std::lock_guard lock(mutex_);
    ffmpeg::Frame* free = nullptr;
    for (auto& frame : frames_) {
        // A frame counts as free only while the pool's own reference is the only one to its
        // buffers.
        if (av_frame_is_writable(frame.get())) {
            ffmpeg::announceAcquired(*frame.get());
            free = &frame;
            break;
        }
    }
    // An error is returned, not a wait, when every frame is still held elsewhere.
    if (!free && frames_.size() >= maximumCount)
        return mediaError(MediaErrorCode::outOfMemory, "The export holds too many pictures at once");
    if (!free) {
        ffmpeg::Frame frame;
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = width_;
        frame->height = height_;
        // An alignment of 0 lets FFmpeg choose the buffer alignment.
        if (int status = av_frame_get_buffer(frame.get(), 0); status < 0)
            return ffmpeg::errorFromAVError(status, ffmpeg::MediaStep::encoding, "Could not allocate a video frame");
        frame->color_primaries = AVCOL_PRI_BT709;
        frame->color_trc = AVCOL_TRC_BT709;
        frame->colorspace = AVCOL_SPC_BT709;
        frame->color_range = AVCOL_RANGE_MPEG;
        frames_.push_back(std::move(frame));
        free = &frames_.back();
    }
    return free->clone();
}

} // namespace kit::exporting
