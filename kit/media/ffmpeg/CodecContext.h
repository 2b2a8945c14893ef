#pragma once

#include "kit/foundation/Result.h"
#include "kit/media/ffmpeg/FFmpegError.h"

#include <memory>

struct AVCodecContext;
struct AVCodecParameters;
struct AVPacket;
struct AVFrame;

namespace kit::ffmpeg {

class PicturePool;

// The threads a decoder of pictures of that size gets when `requested` are asked for (0: as many as
// useful, capped): pictures larger than 4K's get fewer.
int decoderThreadCount(int requested, int width, int height);

// Owns an AVCodecContext and speaks its send/receive protocol.
class CodecContext {
public:
    struct DecoderOptions {
        int threads = 0; // 0: as many as useful, capped
        // Where the pictures' memory comes from; none: FFmpeg's own allocator.
        std::shared_ptr<PicturePool> pictures;
    };
    static Result<std::unique_ptr<CodecContext>> openDecoder(const AVCodecParameters& parameters,
                                                             DecoderOptions options);
    ~CodecContext();
    CodecContext(const CodecContext&) = delete;
    CodecContext& operator=(const CodecContext&) = delete;

    AVCodecContext* get() const { return context_; }
    AVCodecContext* operator->() const { return context_; }

    // A null packet starts draining. `full`: receive frames first, then send the packet again.
    Result<StreamStatus> sendPacket(const AVPacket* packet);
    // `ready`: a frame was written; `needsInput`: send more; `finished`: drained.
    Result<StreamStatus> receiveFrame(AVFrame* frame);
    // Drops buffered frames, as after a seek.
    void flush();
    // For the packets sent from now on: whether frames no other frame refers to are left undecoded.
    void setSkipsNonReferenceFrames(bool skips);

private:
    explicit CodecContext(AVCodecContext* context) : context_(context) {}
    AVCodecContext* context_;
    std::shared_ptr<PicturePool> pictures_; // outlives the context, whose threads take from it
};

} // namespace kit::ffmpeg
