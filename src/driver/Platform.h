// The small platform layer: what the engine needs of the operating system
// beyond standard C++.
#pragma once

#include <cstdint>

namespace platform {
// Milliseconds of a monotonic wall clock (never CPU time), like the front
// end's clock. Only differences between readings mean anything.
int64_t clockMs();
} // namespace platform
