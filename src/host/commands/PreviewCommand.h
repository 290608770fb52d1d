#pragma once
// smmain preview: one label of a label file, drawn by its printable elements as they draw on
// the page, to a PNG picture at the resolution asked for; with data, filled from one row. Nothing
// is printed, no counter moves and the label file is not touched.

#include "host/ExitCode.h"
#include "host/merge/MergeOptions.h"

#include <filesystem>
#include <functional>
#include <ostream>

namespace bw::host {

class LabelFile;

struct PreviewOptions {
    std::filesystem::path file;
    std::filesystem::path output;
    int dpi = 300;
    // Changes a program makes to the label once it is loaded, before it is used.
    std::function<void(LabelFile&)> prepare;
    // With data: the label with the values of row `merge.row` (the first selected when 0).
    MergeOptions merge;
};

class PreviewCommand {
public:
    static constexpr int smallestDpi = 36;
    static constexpr int largestDpi = 2400;

    // Throws CommandError for every failure it reports.
    static ExitCode run(const PreviewOptions& options, std::ostream& out);
};

} // namespace bw::host
