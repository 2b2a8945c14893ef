#include "kit/foundation/StopRegistry.h"

#include <array>
#include <mutex>

namespace kit {

namespace {

constexpr size_t stageCount = static_cast<size_t>(StopRegistry::Stage::defaultsWriter) + 1;

struct Stops {
    std::mutex mutex;
    std::array<std::function<void()>, stageCount> byStage;
};

// Never freed: a stop may be set or run from an exit handler after static destructors have begun.
Stops& stops()
{
    static auto* registered = new Stops;
    return *registered;
}

} // namespace

void StopRegistry::set(Stage stage, std::function<void()> stop)
{
    std::lock_guard lock(stops().mutex);
    stops().byStage[static_cast<size_t>(stage)] = std::move(stop);
}

void StopRegistry::stopAll()
{
    for (size_t stage = 0; stage < stageCount; ++stage) {
        std::function<void()> stop;
        {
            // Copied out, so that a stop may set stops without waiting for itself.
            std::lock_guard lock(stops().mutex);
            stop = stops().byStage[stage];
        }
        if (stop)
            stop();
    }
}

} // namespace kit
