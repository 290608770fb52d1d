#pragma once
// Watches the folder of one file with inotify for writes to the file and for files renamed
// onto its name, as editors (and smmain's own saves) replace a file. The folder, not the file,
// is watched: a watch on the file would stay with the old file when it is replaced.

#include "framework/platform/UniqueFd.h"

#include <filesystem>
#include <string>

namespace bw::host {

class FolderWatch {
public:
    // Throws std::system_error when the folder cannot be watched.
    explicit FolderWatch(const std::filesystem::path& file);

    // Readable when events are waiting.
    int fd() const { return fd_.get(); }
    // Reads the waiting events; whether one of them concerns the file.
    bool fileChanged();

private:
    UniqueFd fd_;
    std::string name_;
};

} // namespace bw::host
