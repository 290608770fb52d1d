#pragma once
// A window as the host and the container name it.

#include <cstdint>

namespace bw {

using WindowId = std::uint32_t; // 0: no window

} // namespace bw
