#pragma once
// smmain print: sets up the page the label file describes, opens a run, prints the label
// QTY times, ends the run and saves the counters back to the label file. A paced run (a trigger
// port) prints one label for every pack the sensor detects, saving the counters after each,
// until QTY labels, Ctrl-C or SIGTERM, or the port going away.
//
// Counters are committed to the label file after the labels are printed and before the run
// ends: the printer gets a document only when it ends, so a kill before that leaves no
// document and the file as it was, and a kill after it leaves the advanced counters. If
// the document then fails (disk full), the file is put back as it was. Raster printers take
// each page as it ends, so for them the run's final counters are saved before it starts.

#include "framework/gdi/PrinterProfile.h"
#include "host/ExitCode.h"
#include "host/merge/MergeOptions.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace bw {
class LabelPrinter;
}

namespace bw::host {

class CounterSaver;
class LabelFile;

struct PrintOptions {
    std::filesystem::path file;
    int quantity = 1;
    std::optional<std::string> printer; // instead of the file's
    std::optional<std::filesystem::path> output;
    bool quiet = false;
    // Every label recorded whole, as before shared recordings: same pages, larger output.
    bool wholeLabels = false;
    // PDF pages written by cairo whole, instead of around shared forms: same pages, slower.
    bool cairoPdf = false;
    bool quantityGiven = false; // a paced run without a quantity goes on until stopped
    // A run paced by the pack sensor on this serial port (instead of the file's trigger port).
    std::optional<std::int16_t> trigger;
    // The sensor simulated from this script of timed line changes, on a virtual clock.
    std::optional<std::filesystem::path> triggerSim;
    // Changes a program makes to the label once it is loaded, before it is used.
    std::function<void(LabelFile&)> prepare;
    // Product data: one print request per row, `quantity` labels each unless a column says.
    MergeOptions merge;
};

class PrintCommand {
public:
    // Throws CommandError for every failure it reports.
    static ExitCode run(const PrintOptions& options, std::ostream& out, std::ostream& err);
    // Refuses (Usage) an output file whose name says another format than the one `printer`
    // writes: "x.pdf" for a printer that writes CUPS raster.
    static void checkOutputName(const std::filesystem::path& output, const PrinterProfile& printer);
    // Starts the run's document `name` on `engine`, writing to `target`; throws CommandError
    // (OutputFailed) saying why it could not be started, the engine's document ended.
    static void startRun(LabelPrinter& engine, const std::string& name,
                         const std::filesystem::path& target);
    // Writes the run's counters before its document goes to the printer; when they cannot be
    // written, the run is killed (nothing is handed over) and CommandError (CountersUnsaved)
    // says why.
    static void commitCounters(CounterSaver& saver, LabelPrinter& engine);
    // The ending of a file that holds what `printer` writes: ".pdf", ".png" or ".ras".
    static std::string outputExtension(const PrinterProfile& printer);
};

} // namespace bw::host
