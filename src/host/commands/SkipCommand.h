#pragma once
// smmain skip: steps a label file's counters as printing K labels would, without printing,
// for a spoiled run whose numbers must not be used again. The file is saved atomically, so
// it holds either the counters it had or the stepped ones.

#include "host/ExitCode.h"

#include <filesystem>
#include <ostream>

namespace bw::host {

struct SkipOptions {
    std::filesystem::path file;
    int quantity = 1;
};

class SkipCommand {
public:
    // Throws CommandError for every failure it reports.
    static ExitCode run(const SkipOptions& options, std::ostream& out, std::ostream& err);
};

} // namespace bw::host
