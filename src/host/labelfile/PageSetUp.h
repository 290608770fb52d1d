#pragma once
// The engine's page set-up from a label file's sheet: the printer (the file's or the one the
// user names), paper (the printer's own when the file names none), grid and compensation. A
// printer that is not installed ends the command with the list of those that are.

#include "host/labelfile/LabelPage.h"
#include "printing/LabelPrinter.h"

#include <optional>
#include <string>

namespace bw::host {

class PageSetUp {
public:
    // Throws CommandError (NoSuchPrinter, Failure).
    static void apply(LabelPrinter& engine, const LabelPage& page,
                      const std::optional<LabelCompensation>& compensation,
                      const std::string& printer);
    // The printing modes after the page: head-to-head pairs, then the flash (whose offsets
    // count the slots the pairs make), then the trigger. Throws CommandError (Failure).
    static void applyModes(LabelPrinter& engine, const std::optional<LabelFlip>& flip,
                           const std::optional<LabelFlash>& flash,
                           const std::optional<LabelTrigger>& trigger);
    // "Installed printers:" and one indented name a line.
    static std::string installedPrinters();
};

} // namespace bw::host
