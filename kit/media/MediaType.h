#pragma once

namespace kit {

enum class MediaType { video, audio };

} // namespace kit
