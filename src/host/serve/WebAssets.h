#pragma once
// The page of smmain serve (resources/web), compiled into the program.

#include <cstddef>
#include <span>
#include <string_view>

namespace bw::host::web {

// The file of resources/web named `name`; empty when there is none.
std::span<const std::byte> resourceByName(std::string_view name);

} // namespace bw::host::web
