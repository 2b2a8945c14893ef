/*
 * Picks the audio output a player plays through: the factory installed through
 * `setAudioOutputFactory`, kept under a mutex, or the Qt device when that factory is empty.
 */
#include "kit/media/AudioOutput.h"

#include "kit/media/sound/QtAudioOutput.h"

#include <mutex>

namespace kit {

namespace {

std::mutex factoryMutex;

AudioOutputFactory& installedFactory()
{
    static AudioOutputFactory factory;
    return factory;
}

} // namespace

std::unique_ptr<AudioOutput> makeAudioOutput()
{
    // Copied out under the lock and called after it, so a slow factory never holds the mutex and
    // may itself install a factory.
    AudioOutputFactory factory;
    {
        std::lock_guard lock(factoryMutex);
        factory = installedFactory();
    }
    return factory ? factory() : detail::makeQtAudioOutput();
}

void setAudioOutputFactory(AudioOutputFactory factory)
{
    std::lock_guard lock(factoryMutex);
    installedFactory() = std::move(factory);
}

} // namespace kit
