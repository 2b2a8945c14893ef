#pragma once

#include "kit/media/AudioOutput.h"

#include <memory>

namespace kit::detail {

// The system's default sound device, through a QAudioSink that pulls from a short queue on a Qt thread of
// its own; none without an application object or a device.
std::unique_ptr<AudioOutput> makeQtAudioOutput();

} // namespace kit::detail
