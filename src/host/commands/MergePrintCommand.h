#pragma once
// smmain print --data: one print request per row of product data, on the one loaded label.
//
// Before the first label, every selected row is set on the label and checked as smmain check
// checks it: a row whose values cannot be set, whose barcode does not encode or whose element
// or panel fails refuses the whole run (exit 8, nothing printed), named with its number, its
// column and the reason; with --skip-bad-rows it is listed and left out. Then the rows print,
// one request each, the label's counters running on from row to row, and the counters are
// saved into the label file (its templates stay as written) before the document is ended.
//
// A run that stops (a printer fault, Ctrl-C or SIGTERM between two rows) says the last row
// printed and the --resume-from that continues after it; the counters saved are those of the
// labels printed, so a resumed run repeats no serial.

#include "host/ExitCode.h"

#include <ostream>

namespace bw::host {

struct PrintOptions;

class MergePrintCommand {
public:
    // Throws CommandError for every failure it reports.
    static ExitCode run(const PrintOptions& options, std::ostream& out, std::ostream& err);
};

} // namespace bw::host
