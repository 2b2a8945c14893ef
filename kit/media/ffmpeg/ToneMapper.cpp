/*
 * Tone-maps HDR frames to SDR through a libavfilter graph made of a buffer source, a zscale and
 * tonemap chain, and a buffer sink. toneMap first calls configure, which keeps the graph while
 * source size, pixel format, transfer and target size are unchanged, and rebuilds it otherwise.
 * Each frame is then pushed in and one frame pulled out. release frees the graph and clears the
 * recorded shape; it runs on every failure, so the next call starts with a fresh graph.
 */
#include "kit/media/ffmpeg/ToneMapper.h"

#include "kit/media/ffmpeg/FFmpegError.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
}

#include <string>

namespace kit::ffmpeg {

bool ToneMapper::isHDR(const AVFrame& frame)
{
    // Only the PQ and HLG transfer tags count as HDR.
    return frame.color_trc == AVCOL_TRC_SMPTE2084 || frame.color_trc == AVCOL_TRC_ARIB_STD_B67;
}

bool ToneMapper::isAvailable()
{
    // Both named filters must be present in the linked libavfilter for the chain in configure to
    // parse.
    return avfilter_get_by_name("zscale") && avfilter_get_by_name("tonemap");
}

ToneMapper::~ToneMapper()
{
    release();
}

void ToneMapper::release()
{
    avfilter_graph_free(&graph_);
    source_ = sink_ = nullptr;
    shape_ = {};
}

Result<void> ToneMapper::configure(const AVFrame& frame, int width, int height)
{
    Shape shape{frame.width, frame.height, frame.format, frame.color_trc, width, height};
    if (graph_ && shape == shape_)
        return Result<void>::success();
    release();
    graph_ = avfilter_graph_alloc();
    if (!graph_)
        return mediaError(MediaErrorCode::outOfMemory, "Could not allocate a filter graph");
    // The graph runs on one thread.
    graph_->nb_threads = 1;
    // The pixel format is passed as its number. Time base and aspect are fixed at 1/1 because only
    // the picture data is used.
    std::string source = "video_size=" + std::to_string(frame.width) + "x" + std::to_string(frame.height)
                         + ":pix_fmt=" + std::to_string(frame.format) + ":time_base=1/1:pixel_aspect=1/1";
    int status = avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "in", source.c_str(),
                                              nullptr, graph_);
    if (status >= 0)
        status = avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                              graph_);
    if (status < 0)
        return errorFromAVError(status, MediaStep::decoding, "Could not set up tone mapping");
    // npl: the display's nominal peak, 100 nits for SDR.
    std::string chain = "zscale=w=" + std::to_string(width) + ":h=" + std::to_string(height)
                        + ":t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,tonemap=tonemap=hable:desat=0,"
                          "zscale=t=bt709:m=bt709:r=full,format=gbrp";
    // The open ends are named from the chain's side: the source labelled "in" feeds the chain's
    // input, and the sink labelled "out" takes its output.
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    outputs->name = av_strdup("in");
    outputs->filter_ctx = source_;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink_;
    // The chain scales to the target size while linearising, converts to BT.709 primaries in float
    // planar RGB, applies hable without desaturation, then encodes BT.709 full range as 8-bit
    // planar GBR.
    status = avfilter_graph_parse_ptr(graph_, chain.c_str(), &inputs, &outputs, nullptr);
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (status >= 0)
        status = avfilter_graph_config(graph_, nullptr);
    if (status < 0) {
        release();
        return errorFromAVError(status, MediaStep::decoding, "Could not set up tone mapping");
    }
    // The shape is recorded only after success, so a failed setup leaves none and the next call
    // tries again.
    shape_ = shape;
    return Result<void>::success();
}

Result<void> ToneMapper::toneMap(const AVFrame& frame, int width, int height, Frame& output)
{
    if (auto configured = configure(frame, width, height); !configured)
        return configured;
    Frame input;
    // The caller's frame is referenced rather than copied, and the buffer source takes that
    // reference.
    int status = av_frame_ref(input.get(), &frame);
    if (status >= 0)
        status = av_buffersrc_add_frame(source_, input.get());
    if (status >= 0)
        status = av_buffersink_get_frame(sink_, output.get());
    if (status < 0) {
        release(); // a graph left half-fed would hand this frame out with the next one
        return errorFromAVError(status, MediaStep::decoding, "Could not tone-map a frame");
    }
    return Result<void>::success();
}

} // namespace kit::ffmpeg
