#pragma once
// The product's data directory, which the host records in the registry: the error log and the
// printers file live there.

#include "framework/platform/HostServices.h"

#include <string>
#include <string_view>

namespace bw {

inline constexpr std::string_view dataDirectoryKey =
    "Software\\Brightwell\\Packline\\1.0\\DataDirectory";

// The data directory as stored (directory with its trailing separator); when the value is
// missing, not a string, or longer than 256 bytes with its terminator, the host program's
// choice for its run (setRunDataDirectory), which is "" unless it made one.
std::string dataDirectory(const HostServices& host = currentHost());

// The data directory a host program uses while the registry names none, for the rest of the
// process ("" for none: files then go by their bare names). The registry's setting still wins.
void setRunDataDirectory(std::string directory);

} // namespace bw
