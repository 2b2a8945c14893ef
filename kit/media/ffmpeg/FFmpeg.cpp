/*
 * Lowers FFmpeg's process-wide log level to errors, once, however many threads call it.
 */
#include "kit/media/ffmpeg/FFmpeg.h"

#include "kit/foundation/Assert.h"

#include <mutex>

namespace kit::ffmpeg {

void quietLogs()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

} // namespace kit::ffmpeg
