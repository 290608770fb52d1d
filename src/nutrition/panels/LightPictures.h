#pragma once
// The lozenge pictures of the daily-amount panel ship inside the library. The set-up runs as
// root while the data directory belongs to each user, so a picture is written into the user's
// "RDIGraphics/" folder the first time a panel needs it and finds it missing. A picture already
// there is the user's own (perhaps redrawn) and is never overwritten.

#include <string>
#include <string_view>

namespace bw {

// Writes the shipped picture `bitmap` ("Red.BMP") as `file` when `file` does not exist.
// False when there is no such picture or it cannot be written; the caller then finds the file
// missing and says so.
bool installLightPicture(const std::string& file, std::string_view bitmap);

} // namespace bw
