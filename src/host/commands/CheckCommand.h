#pragma once
// smmain check: every printable element of a label file as it will print on a printer, one
// line per finding (OK, WARN or FAIL): the barcodes against the GS1 figures, every element's
// own findings (pictures, texts, curves, PDF417 symbols, sizes), whether it stays on its label,
// and its texts' legibility; and the same FAIL checks for smmain print before it prints
// anything.

#include "framework/element/Finding.h"
#include "host/ExitCode.h"
#include "host/merge/MergeOptions.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace bw {
class LabelPrinter;
}

namespace bw::host {

class LabelFile;

struct CheckOptions {
    std::filesystem::path file;
    std::optional<std::string> printer; // instead of the file's
    bool strict = false;                // a warning fails too
    // With data: the label's own findings once, then each row's ("row 3: ...").
    MergeOptions merge;
    // Changes a program makes to the label once it is loaded, before it is used.
    std::function<void(LabelFile&)> prepare;
};

// Which part of a label a report covers.
struct CheckScope {
    bool page = true;           // the label grid on the printer, the stock
    std::vector<bool> controls; // the controls by index; empty: every one
    bool wholeLabel = true;     // what holds across controls: GS1 pairings, dates
    bool dataRow = false;       // a row of data: a panel's implausible figures fail
    bool failuresOnly = false;  // leave out what can only warn (legibility, allergens, pairings)
};
// One finding: its verdict, who it is about ("label", "\"name\"") and what it says.
using CheckLine = std::function<void(Verdict, const std::string& who, const std::string& text)>;

class CheckCommand {
public:
    // Ok when nothing fails, CheckFailed when something does. Throws CommandError for a file
    // or printer it cannot use.
    static ExitCode run(const CheckOptions& options, std::ostream& out);

    // The first printable control that cannot print as it should on the current printer, set
    // up on `engine`, named, with what fails; empty when none. `printer` names the printer in
    // the message.
    // Every finding of `scope` on the current printer, set up on `engine`.
    static void report(LabelFile& label, const LabelPrinter& engine, const CheckScope& scope,
                       const CheckLine& line);

    static std::string firstFailure(LabelFile& label, const LabelPrinter& engine,
                                    const std::string& printer);
};

} // namespace bw::host
