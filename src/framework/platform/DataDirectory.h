#pragma once
// The product's data directory, which the host records in the registry: the error log and the
// printers file live there.

#include "framework/platform/HostServices.h"

#include <string>
#include <string_view>

namespace bw {

inline constexpr std::string_view dataDirectoryKey =
    "Software\\Brightwell\\Packline\\1.0\\DataDirectory";

// The data directory as stored (directory with its trailing separator), or "" when the value is
// missing, not a string, or longer than 256 bytes with its terminator.
std::string dataDirectory(const HostServices& host = currentHost());

} // namespace bw
