#include "kit/media/ffmpeg/FFmpeg.h"

#include "kit/foundation/Assert.h"

#include <mutex>

namespace kit::ffmpeg {

void quietLogs()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

FramePtr makeFrame()
{
    FramePtr frame(av_frame_alloc());
    KIT_ASSERT(frame, "out of memory allocating a frame");
    return frame;
}

PacketPtr makePacket()
{
    PacketPtr packet(av_packet_alloc());
    KIT_ASSERT(packet, "out of memory allocating a packet");
    return packet;
}

} // namespace kit::ffmpeg
