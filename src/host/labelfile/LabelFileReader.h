#pragma once
// Reads a label file's text, and only a label file's: a regular file of at most largestFile
// bytes. A named pipe, a device, a socket or a folder given as the label path is refused with
// what it is, rather than read (a pipe waits for a writer forever, /dev/zero never ends). The
// file is opened without waiting (a pipe or a device opens at once), then checked on the open
// descriptor, so a file swapped for something else after the first look is refused too.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace bw::host {

class LabelFileReader {
public:
    // Far above any label (the largest example is a few KiB), far below what hurts memory.
    static constexpr std::size_t largestFile = 16 * 1024 * 1024;

    // The file's text; throws LabelFileError when it is missing, not a regular file, larger
    // than largestFile or cannot be read.
    static std::string read(const std::filesystem::path& file);
    // As read(), but nullopt when nothing has that name (a file being replaced, or deleted).
    static std::optional<std::string> readIfPresent(const std::filesystem::path& file);
};

} // namespace bw::host
