/*
 * Counts the processors in the calling thread's affinity mask, falling back to
 * `hardware_concurrency` and then to 1 when that reports 0.
 */
#include "kit/foundation/ProcessInfo.h"

#include <sched.h>

#include <thread>

namespace kit {

int activeProcessorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int count = CPU_COUNT(&set);
        if (count > 0)
            return count;
    }
    int hardware = static_cast<int>(std::thread::hardware_concurrency());
    return hardware > 0 ? hardware : 1;
}

} // namespace kit
