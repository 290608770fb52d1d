#include "host/commands/CalibrateCommand.h"

#include "framework/errorlog/FileLogger.h"
#include "framework/printers/PrinterCatalog.h"
#include "host/CommandError.h"
#include "host/commands/PrintCommand.h"
#include "printing/LabelPrinter.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <vector>

namespace bw::host {

namespace {

[[noreturn]] void refuse(const std::string& why) {
    throw CommandError(ExitCode::Usage, why);
}

void refuseGiven(const std::string& sheet, const std::vector<std::pair<bool, const char*>>& given) {
    for (const auto& [present, name] : given)
        if (present) refuse("the " + sheet + " sheet does not take " + name);
}

std::int32_t wholeMillimetres(const std::optional<double>& mm, const char* name) {
    if (!mm) return 0;
    if (!std::isfinite(*mm) || *mm != std::trunc(*mm) || std::abs(*mm) > 1000)
        refuse(std::string(name) +
               " takes whole millimetres between -1000 and 1000 on the "
               "custom sheet, not " +
               std::to_string(*mm));
    return static_cast<std::int32_t>(*mm);
}

float correction(const std::optional<double>& mm, const char* name) {
    if (!mm) return 0;
    if (!std::isfinite(*mm) || std::abs(*mm) > 1000)
        refuse(std::string(name) + " takes millimetres between -1000 and 1000");
    return static_cast<float>(*mm);
}

float scale(const std::optional<double>& factor, const char* name) {
    if (!factor) return 1;
    if (!std::isfinite(*factor) || *factor < 0.5 || *factor > 2)
        refuse(std::string(name) + " takes a factor between 0.5 and 2 (expected / measured)");
    return static_cast<float>(*factor);
}

// The description of the last failure in the error log, where the sheet wrote why it stopped.
std::string lastLoggedFailure() {
    std::ifstream log(FileLogger().logPath());
    std::string line;
    std::string description;
    while (std::getline(log, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with("Description: ")) description = line.substr(13);
    }
    return description;
}

// A printer whose papers are all label widths (120 mm at most), as a thermal label printer's.
bool isLabelPrinter(const PrinterProfile& printer) {
    constexpr double widestLabel = 120.0;
    return !printer.papers.empty() && std::ranges::all_of(printer.papers, [](const auto& paper) {
        return paper.second.widthMM <= widestLabel;
    });
}

} // namespace

ExitCode CalibrateCommand::run(const CalibrateOptions& o, std::ostream& out) {
    const bool corrections = o.left || o.top || o.widthScale || o.heightScale;
    if (o.sheet == "a4") {
        refuseGiven("a4", {{o.landscape, "--landscape"},
                           {o.legal, "--legal"},
                           {o.correct, "--correct"},
                           {o.left.has_value(), "--left"},
                           {o.top.has_value(), "--top"},
                           {o.widthScale.has_value(), "--width-scale"},
                           {o.heightScale.has_value(), "--height-scale"}});
    } else if (o.sheet == "custom") {
        refuseGiven("custom", {{o.legal, "--legal"},
                               {o.correct, "--correct"},
                               {o.widthScale.has_value(), "--width-scale"},
                               {o.heightScale.has_value(), "--height-scale"}});
    } else if (o.sheet == "reference") {
        if (corrections && !o.correct)
            refuse("corrections on the reference sheet need --correct; without it the sheet "
                   "prints uncorrected");
    } else {
        refuse("unknown sheet \"" + o.sheet + "\": a4, custom or reference");
    }

    // Arguments are checked before the printer is touched.
    std::int32_t el = 0, et = 0;
    float left = 0, top = 0, widthScale = 1, heightScale = 1;
    if (o.sheet == "custom") {
        el = wholeMillimetres(o.left, "--left");
        et = wholeMillimetres(o.top, "--top");
        if ((o.left || o.top) && std::int64_t{el} + et <= 0)
            refuse("--left and --top add up to 0 or less, which the custom sheet takes as no "
                   "correction; leave them out or give a positive sum");
    } else if (o.sheet == "reference") {
        left = correction(o.left, "--left");
        top = correction(o.top, "--top");
        widthScale = scale(o.widthScale, "--width-scale");
        heightScale = scale(o.heightScale, "--height-scale");
    }

    const std::optional<PrinterProfile> found = PrinterCatalog::load().find(o.printer);
    if (!found)
        throw CommandError(ExitCode::NoSuchPrinter,
                           "no printer named \"" + o.printer + "\" (smmain printers lists them)");
    if (o.output) PrintCommand::checkOutputName(*o.output, *found);

    LabelPrinter engine;
    if (o.output) engine.setOutputFile(o.output->string());
    // On a label printer the custom sheet is printed on its first label size, not on the
    // page size a sheet printer would take.
    if (o.sheet == "custom" && isLabelPrinter(*found))
        engine.SetPaperSize(static_cast<std::int16_t>(found->papers.begin()->first));
    std::string name = o.printer;
    bool printed = false;
    if (o.sheet == "a4") {
        printed = engine.CalibrateA4(name);
    } else if (o.sheet == "custom") {
        bool landscape = o.landscape;
        printed = engine.CalibrateCustom(name, landscape, el, et);
    } else {
        bool legal = o.legal, landscape = o.landscape, correct = o.correct;
        printed = engine.PrintReferenceSheet(name, legal, landscape, correct, left, top, widthScale,
                                             heightScale);
    }
    if (!printed) {
        const std::string why = lastLoggedFailure();
        throw CommandError(ExitCode::OutputFailed, "the " + o.sheet + " sheet did not print on " +
                                                       o.printer +
                                                       (why.empty() ? std::string() : ": " + why));
    }
    out << "printed the " << o.sheet << " sheet on " << o.printer;
    if (o.output) out << " to " << o.output->string();
    out << "\n";
    return ExitCode::Ok;
}

std::string CalibrateCommand::helpText() {
    return "How to use the sheet:\n"
           "  1. Print it on the printer and paper the labels use (a4: an A4 sheet; custom: the "
           "label stock;\n"
           "     reference: A4 or --legal paper, with a ladder of 1 mm boxes showing where the "
           "printable area ends).\n"
           "  2. With a ruler measure from the top edge of the paper to line A and from the left "
           "edge to line C;\n"
           "     each should read 10 mm (20 mm to line C on a landscape reference sheet). On the "
           "a4 and reference\n"
           "     sheets also measure A to B and C to D (the box's height and width).\n"
           "  3. Put the corrections in the label file's \"compensate\" section: \"left\" and "
           "\"top\" move the\n"
           "     labels right and down by expected minus measured, in whole units of the page's "
           "unit (a fraction\n"
           "     is refused when the file is read: round to the nearest unit, or use a finer "
           "unit); \"hPitchFactor\"\n"
           "     and \"vPitchFactor\" scale the pitches by expected / measured (C to D: 190 mm "
           "expected, 189 mm\n"
           "     measured: 1.0053).\n"
           "  4. To check them print the sheet again with the same corrections (custom: --left "
           "and --top in whole\n"
           "     millimetres; reference: --correct with --left, --top, --width-scale, "
           "--height-scale): the sheet\n"
           "     then states the distances you should now measure.";
}

} // namespace bw::host
