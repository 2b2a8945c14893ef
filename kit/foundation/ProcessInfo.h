#pragma once

namespace kit {

// The processors this process may run on: its affinity mask (what `taskset` or a container's cpuset
// leaves it), not the machine's count. At least 1.
int activeProcessorCount();

} // namespace kit
