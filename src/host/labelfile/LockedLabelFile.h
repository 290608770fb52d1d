#pragma once
// A label file opened by a command that changes its counters: locked first, so that another run
// of the same file waits for the counters this one saves, then loaded. Either failure is the
// command's bad-label-file error.

#include "host/labelfile/LabelFile.h"
#include "host/labelfile/LabelFileLock.h"

#include <filesystem>
#include <optional>
#include <ostream>

namespace bw::host {

class LockedLabelFile {
public:
    // `err` hears once that the command waits for another run of the file.
    LockedLabelFile(const std::filesystem::path& file, std::ostream& err,
                    FieldMode fields = FieldMode::Literal);
    LabelFile& label() { return *label_; }

private:
    std::optional<LabelFileLock> lock_; // declared first: held until the label is gone
    std::optional<LabelFile> label_;
};

} // namespace bw::host
