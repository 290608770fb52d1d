/*
 * Prints from data in two passes over the same rows. The first pass sets each selected row on the
 * label and collects its FAIL findings without printing. The second pass rewinds the data and
 * prints each row that passed with one PrintLabel call. Before the first pass, the controls no row
 * fills are checked once, and a run with no labels to print returns before the printer is started.
 * A CounterSaver gathers the controls that ask to be saved and commits them before EndRun, rolling
 * them back when nothing was written; a stop saves every control and names the row to resume from.
 */
#include "host/commands/MergePrintCommand.h"

#include "framework/base/CaseFold.h"
#include "framework/gdi/Gdi.h"
#include "framework/platform/StopSignals.h"
#include "framework/printers/CupsQueues.h"
#include "framework/printers/CurrentPrinter.h"
#include "host/CommandError.h"
#include "host/ProgressBar.h"
#include "host/commands/BlankLabelForm.h"
#include "host/commands/CheckCommand.h"
#include "host/commands/PrintCommand.h"
#include "host/labelfile/CounterSaver.h"
#include "host/labelfile/HostLabelForm.h"
#include "host/labelfile/LabelFile.h"
#include "host/labelfile/LockedLabelFile.h"
#include "host/labelfile/PageSetUp.h"
#include "host/merge/DataRows.h"
#include "host/merge/DataSource.h"
#include "printing/LabelPrinter.h"

#include <algorithm>
#include <csignal>
#include <system_error>

namespace bw::host {

namespace {

// How long CupsQueues::follow waits for the queue's word on the job before the summary line is
// written.
constexpr std::chrono::seconds jobFollowLimit{10};
// Bad rows named one by one before the rest are counted.
constexpr std::size_t listedBadRows = 20;

// plural(1, "row") gives "1 row"; plural(3, "row") gives "3 rows".
std::string plural(std::int64_t n, const std::string& word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : "; ") + p;
    return out;
}

// The rows that cannot print, found before the first label.
struct BadRows {
    std::vector<std::uint64_t> numbers; // ascending
    std::string listing;                // "row 4: column ...", one a line, the first few

    // Every bad row is kept in numbers, added in the order the first pass reads them; contains
    // uses a binary search, which needs them ascending. Only the first listedBadRows rows also go
    // into listing.
    void add(std::uint64_t row, const std::vector<std::string>& problems) {
        numbers.push_back(row);
        if (numbers.size() <= listedBadRows)
            listing += "\n  row " + std::to_string(row) + ": " + joined(problems);
    }
    // With 25 bad rows, the text lists the first 20 and ends with "and 5 more rows".
    std::string text() const {
        if (numbers.size() <= listedBadRows) return listing;
        return listing + "\n  and " +
               plural(std::int64_t(numbers.size() - listedBadRows), "more row");
    }
    bool contains(std::uint64_t row) const {
        return std::binary_search(numbers.begin(), numbers.end(), row);
    }
};

// The FAIL findings of the controls a row fills, and of what holds across the label.
std::vector<std::string> rowFailures(LabelFile& label, const LabelPrinter& engine,
                                     const CheckScope& scope) {
    // Keeps only the FAIL lines, as "who: text", and drops the warnings, so a row is refused only
    // for what check would fail.
    std::vector<std::string> out;
    CheckCommand::report(label, engine, scope,
                         [&](Verdict v, const std::string& who, const std::string& text) {
                             if (v == Verdict::FAIL) out.push_back(who + ": " + text);
                         });
    return out;
}

} // namespace

ExitCode MergePrintCommand::run(const PrintOptions& options, std::ostream& out, std::ostream& err) {
    const MergeOptions& merge = options.merge;
    // Options that cannot go with a run from data are refused before the label or the data is
    // opened.
    if (options.trigger || options.triggerSim)
        throw CommandError(ExitCode::Usage,
                           "--data prints row after row as fast as the printer takes them; it "
                           "cannot be paced by a trigger");
    if (merge.row != 0)
        throw CommandError(ExitCode::Usage, "--row chooses the row a preview draws; print takes "
                                            "--rows A-B");
    // With a quantity column, each row gives its own quantity, so the command-line quantity is
    // bounded only when there is no such column.
    if (merge.qtyColumn.empty() &&
        (options.quantity < 1 || options.quantity > RowSelection::largestQuantity))
        throw CommandError(ExitCode::Usage, "the quantity per row must be from 1 to " +
                                                std::to_string(RowSelection::largestQuantity) +
                                                ", not " + std::to_string(options.quantity));

    DataSource data(merge.data);
    // The printing loop polls signals.requested() only between rows, so a signal ends the run at a
    // row boundary.
    const StopSignals signals("smmain: stopped while waiting on the printer; the counters in " +
                                  options.file.string() +
                                  " are as saved before, never behind a label handed to the "
                                  "printer\n",
                              toInt(ExitCode::RunStopped));
    // opened lives until run returns, so the file stays locked through both passes and the counter
    // save.
    LockedLabelFile opened(options.file, err, FieldMode::FromData);
    LabelFile& label = opened.label();
    if (options.prepare) options.prepare(label);
    for (const std::string& warning : label.warnings())
        err << "smmain: warning: " << warning << "\n";

    LabelPrinter engine;
    engine.setDesignMode(false);
    engine.setRecordsUnchangedOnce(!options.wholeLabels);
    engine.setPdfWriter(options.cairoPdf ? gdi::PdfWriter::Cairo : gdi::PdfWriter::Forms);
    // options.printer, when given, replaces the printer named in the label's page.
    PageSetUp::apply(engine, label.page(), label.compensation(),
                     options.printer.value_or(label.page().printer));
    PageSetUp::applyModes(engine, label.flip(), label.flash(), std::nullopt);
    const PrinterProfile printer = CurrentPrinter::instance().profile();
    if (options.output) PrintCommand::checkOutputName(*options.output, printer);
    // A raster printer hands each page over as it ends, before the run's counters are saved.
    if (printer.format == "png")
        throw CommandError(ExitCode::Usage, printer.name +
                                                " hands each page over as it ends, so a run "
                                                "from data cannot keep its counters safe on it; "
                                                "print to a PDF or CUPS printer");
    const std::filesystem::path target = options.output.value_or(printer.port);
    // Without -o, output goes to the printer's port; a queue printer is named by its queue in
    // messages instead of by that path.
    const std::string destination =
        !options.output && printer.printsToQueue() ? "printer " + printer.name : target.string();
    if (options.output) engine.setOutputFile(options.output->string());

    const std::int32_t slots = engine.geometry().LabelsPerSheet;
    const bool pairs = engine.flip().FlipMode;
    // firstLabel is a 1-based slot on the first sheet; a geometry reporting no slots still allows
    // slot 1.
    if (merge.firstLabel < 1 || merge.firstLabel > std::max(1, slots))
        throw CommandError(ExitCode::Usage,
                           "--first-label must be from 1 to " + std::to_string(std::max(1, slots)) +
                               " (the slots of a sheet), not " + std::to_string(merge.firstLabel));
    // Flip mode pairs the slots 1-2, 3-4 and so on, so an even slot would start half way into a
    // pair: --first-label 4 is refused and 3 is accepted.
    if (pairs && merge.firstLabel % 2 == 0)
        throw CommandError(ExitCode::Usage, "--first-label " + std::to_string(merge.firstLabel) +
                                                " would start half way into a head-to-head "
                                                "pair; give the odd slot the pair starts on");

    // The data is rewound and opened again for the printing pass, so both passes read the same
    // rows from the start.
    CsvReader reader = DataRows::open(data.rewind(), merge, data.name());
    LabelMerge filler(label, reader.header());
    // Row after row sets new values, and no one watches a preview.
    filler.stopPreviewRedraws();
    const RowSelection selection(merge, reader, options.quantity);

    // The label's own part, with no row's values in it, checked once.
    CheckScope fixed;
    // Every control starts checked, and the controls a row fills are removed: 5 controls with rows
    // filling 1 and 3 give {true, false, true, false, true}.
    fixed.controls.assign(label.controlCount(), true);
    for (std::size_t i : filler.controls()) fixed.controls[i] = false;
    // The cross-control rules are checked here only when no control is filled from data; otherwise
    // every row's check covers them, with that row's values.
    fixed.wholeLabel = filler.controls().empty();
    fixed.failuresOnly = true;
    // Only the first failure is named, and nothing has been started on the printer yet.
    if (const std::vector<std::string> failures = rowFailures(label, engine, fixed);
        !failures.empty())
        throw CommandError(ExitCode::CheckFailed, "the label cannot print on printer \"" +
                                                      printer.name + "\": " + failures.front() +
                                                      "; nothing printed");

    // Every selected row, before the first label.
    CheckScope perRow{false, std::vector<bool>(label.controlCount(), false), true, true, true};
    for (std::size_t i : filler.controls()) perRow.controls[i] = true;
    BadRows bad;
    std::int64_t rows = 0;
    std::int64_t labels = 0;
    CsvRow row;
    while (DataRows::next(reader, row, data.name())) {
        // A signal while checking ends the run before any label is printed, so no counter has
        // moved.
        if (signals.requested())
            throw CommandError(ExitCode::RunStopped, "stopped while checking row " +
                                                         std::to_string(row.number) +
                                                         "; nothing printed");
        if (!selection.selects(row)) continue;
        int quantity = 0;
        // Sets the row on the label and gives its quantity. The checker runs only when the row
        // read cleanly and has labels, so its findings are about this row's values.
        std::vector<std::string> problems = DataRows::problems(filler, selection, row, quantity);
        if (row.problem.empty() && quantity > 0)
            for (std::string& f : rowFailures(label, engine, perRow)) problems.push_back(f);
        if (!problems.empty()) {
            bad.add(row.number, problems);
            continue;
        }
        // A clean row with quantity 0 prints nothing and is not counted in rows.
        if (quantity == 0) continue;
        ++rows;
        labels += quantity;
    }
    // Without --skip-bad-rows, one bad row refuses the whole run before anything reaches the
    // printer.
    if (!bad.numbers.empty() && !merge.skipBadRows)
        throw CommandError(ExitCode::CheckFailed,
                           plural(std::int64_t(bad.numbers.size()), "row") + " of " + data.name() +
                               " cannot print:" + bad.text() +
                               "\nnothing printed (--skip-bad-rows prints the other rows)");
    if (!bad.numbers.empty())
        err << "smmain: skipping " << plural(std::int64_t(bad.numbers.size()), "row")
            << " that cannot print:" << bad.text() << "\n";
    // When every selected row is bad or has a quantity of 0, the printer is never started and the
    // command still succeeds.
    if (labels == 0) {
        out << "nothing printed: no row of " << data.name() << " has labels to print\n";
        return ExitCode::Ok;
    }

    HostLabelForm form(label);
    BlankLabelForm blank;
    CounterSaver saver(label);
    // Each control that raises PlsSaveMe (compared without regard to case) is queued in saver, to
    // be written when the counters are committed.
    label.setEventListener([&](std::size_t index, std::string_view event) {
        if (iequals(event, "PlsSaveMe")) saver.request(index);
    });
    // The bar counts labels, not rows; the rows printed are shown beside it.
    ProgressBar progress(labels, !options.quiet);
    progress.setRows(0, rows);

    PrintCommand::startRun(engine, options.file.stem().string(), target);

    std::int32_t blanks = merge.firstLabel - 1;
    // The slots before --first-label are filled with blank labels: --first-label 3 prints 2
    // blanks. blanks is subtracted from LabelsPrinted for every count shown.
    if (blanks > 0) engine.PrintLabel(blank, static_cast<std::int16_t>(blanks));
    CsvReader rowsToPrint = DataRows::open(data.rewind(), merge, data.name());
    std::int64_t rowsPrinted = 0;
    std::uint64_t lastRow = 0;
    std::string stoppedBy;
    std::string stopText; // a row the engine stopped in
    while (DataRows::next(rowsToPrint, row, data.name())) {
        // The rows left out in the first pass are skipped again. The problems are worked out
        // again, so a row whose data changed between the passes stops the run.
        if (!selection.selects(row) || bad.contains(row.number)) continue;
        int quantity = 0;
        const std::vector<std::string> problems =
            DataRows::problems(filler, selection, row, quantity);
        if (!problems.empty()) { // the data changed since it was checked
            stopText =
                "row " + std::to_string(row.number) + " is not as checked: " + joined(problems);
            break;
        }
        if (quantity == 0) continue;
        // The signal is checked only before a row starts, so Ctrl-C never splits a row's labels.
        if (const int signal = signals.requested()) {
            stoppedBy = signal == SIGINT ? "Ctrl-C" : "SIGTERM";
            break;
        }
        const std::int32_t before = engine.run().LabelsPrinted;
        engine.PrintLabel(form, static_cast<std::int16_t>(quantity));
        // This is the row's own count: 120 before and 123 after is 3 labels, reported as "3 labels
        // of 5" when the engine stops.
        const std::int32_t printed = engine.run().LabelsPrinted - before;
        if (engine.run().stopped || engine.run().failed) {
            // A failure message from the engine comes first; otherwise the stopping control is
            // named by its index in the label.
            const std::string why =
                engine.run().failed
                    ? *engine.run().failed
                    : "\"" + label.name(static_cast<std::size_t>(engine.run().stopped->control)) +
                          "\" cannot print it: " + engine.run().stopped->problem;
            stopText = "row " + std::to_string(row.number) + " stopped after " +
                       plural(printed, "label") + " of " + std::to_string(quantity) + ": " + why;
            break;
        }
        lastRow = row.number;
        ++rowsPrinted;
        // A head-to-head pair never holds two rows: a row that ends half way leaves the pair's
        // other label blank.
        if (pairs && engine.flip().FlipNext) {
            engine.PrintLabel(blank, 1);
            // The filler label is counted in blanks, so the progress and the final count leave it
            // out.
            ++blanks;
        }
        progress.set(engine.run().LabelsPrinted - blanks);
        progress.setRows(rowsPrinted, rows);
    }
    progress.stop();
    const bool stopped = !stopText.empty() || !stoppedBy.empty();
    // A stopped run saves every control as it is, to match the labels printed.
    if (stopped)
        for (std::size_t i = 0; i < label.controlCount(); ++i) saver.request(i);
    // The counters go to disk before EndRun hands the document over; a failed commit aborts the
    // run inside commitCounters.
    PrintCommand::commitCounters(saver, engine);
    const std::int32_t printed = engine.run().LabelsPrinted - blanks;
    const bool ended = engine.EndRun();
    const std::int32_t sheets = engine.SheetsPrinted();
    // A document that did not end, or that left no sheet, means the printer got nothing, so the
    // counters are rolled back; if the rollback fails, the message says they stay advanced.
    if (!ended || sheets == 0) {
        std::string counters = "the counters in " + options.file.string();
        try {
            saver.rollback(); // the printer got nothing
            counters += " are as they were";
        } catch (const std::system_error& e) {
            counters += std::string(" stay advanced: ") + e.what();
        }
        throw CommandError(ExitCode::OutputFailed,
                           "the labels could not be written to " + destination + "; " + counters);
    }
    std::string done = "printed " + plural(printed, "label") + " of " + plural(rowsPrinted, "row") +
                       " of " + data.name() + " on " + plural(sheets, "sheet") + " to " +
                       destination;
    if (blanks > 0) done += " (" + plural(blanks, "slot") + " left blank)";
    // Only a queue printer without -o has a job to name and follow.
    if (printer.printsToQueue() && !options.output) {
        const int job = gdi::GetLastJob(CurrentPrinter::instance().hdc()).jobId;
        done += " as job " + printer.name + "-" + std::to_string(job) + "; " +
                CupsQueues::follow(job, jobFollowLimit);
    }
    // A stopped run still reports what was printed and the counters saved, then throws RunStopped
    // with the row to resume from.
    if (stopped) {
        const std::string last = lastRow == 0
                                     ? "no row printed whole"
                                     : "the last row printed is " + std::to_string(lastRow);
        const std::uint64_t next = row.number; // the row that did not print whole
        throw CommandError(ExitCode::RunStopped,
                           (stoppedBy.empty() ? stopText : "stopped by " + stoppedBy) + "; " +
                               last + "; " + done + ", counters saved; --resume-from " +
                               std::to_string(next) + " continues");
    }
    // Every selected row printed whole.
    out << done << "\n";
    return ExitCode::Ok;
}

} // namespace bw::host
