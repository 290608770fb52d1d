// smmain: the host program that loads label files, prints runs and renders previews.

#include "bwctrls/Version.h"
#include "framework/base/LabelDates.h"
#include "framework/errorlog/FileLogger.h"
#include "framework/platform/DataDirectory.h"
#include "framework/printers/PrinterCatalog.h"
#include "host/CommandError.h"
#include "host/ExitCode.h"
#include "host/TerminalHost.h"
#include "host/commands/CalibrateCommand.h"
#include "host/commands/CatalogCommands.h"
#include "host/commands/CheckCommand.h"
#include "host/commands/PreviewCommand.h"
#include "host/commands/PrintCommand.h"
#include "host/commands/RulerCommand.h"
#include "host/commands/SamplePage.h"
#include "host/commands/SkipCommand.h"
#include "host/commands/StocksCommand.h"
#include "host/merge/MergeOptions.h"
#include "host/serve/ServeCommand.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <unistd.h>

namespace {

using bw::host::ExitCode;

// Each exit code's number and meaning, one a line, then the environment variables, for the end of
// the help text.
std::string exitCodeFooter() {
    std::string text = "Exit codes:";
    for (const bw::host::ExitCodeText& t : bw::host::exitCodeTexts())
        text += "\n  " + std::to_string(bw::host::toInt(t.code)) + "  " + std::string(t.meaning);
    return text + "\n\nEnvironment: BWCTRLS_PRINTERS names a printers file, BWCTRLS_REGISTRY the "
                  "registry folder, CUPS_SERVER the print server (host:port).";
}

// The user's data home for smmain's files (the error log, the lozenge pictures), made if
// missing: $XDG_DATA_HOME/bwctrls/, else ~/.local/share/bwctrls/; "" when neither can be had.
std::string userDataDirectory() {
    std::filesystem::path home;
    // Only an absolute value is taken: an unset, empty or relative XDG_DATA_HOME falls to HOME,
    // and an unusable HOME to the empty result.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        home = xdg;
    else if (const char* user = std::getenv("HOME"); user && *user == '/')
        home = std::filesystem::path(user) / ".local" / "share";
    else
        return {};
    const std::filesystem::path folder = home / "bwctrls";
    std::error_code ec;
    // An existing folder is no error; any failure to make it gives the empty result instead of
    // throwing.
    std::filesystem::create_directories(folder, ec);
    if (ec) return {};
    // Returned with a trailing separator, so a file name can follow it directly.
    return folder.string() + "/";
}

} // namespace

// The data options as written, read into the command's MergeOptions once parsing is done, so
// that their errors are the command's usage errors.
struct MergeWords {
    // Empty means the option was not given.
    std::string delimiter;
    std::string rows;
    std::vector<std::string> where;
    // The subcommand the words were registered on, so applyMergeWords can count the options given
    // to it.
    CLI::App* command = nullptr;
};

// The data options print, check and preview share; `kind` adds print's or preview's own.
void addMergeOptions(CLI::App& command, bw::host::MergeOptions& merge, MergeWords& words,
                     std::string_view kind) {
    // Recorded here so the later check of which options were given looks at this subcommand.
    words.command = &command;
    command.add_option("--data", merge.data,
                       "product data: CSV with a header row naming the columns (- reads "
                       "standard input); ${column} in the label file takes each row's value");
    command.add_option("--delimiter", words.delimiter,
                       "the data's delimiter: \",\" (default), \";\", \"|\" or \"tab\"");
    command.add_option("--rows", words.rows,
                       "only rows A-B (A-, or one row A); 1 is the first "
                       "row after the header");
    // expected(1) takes one value for each --where, and TakeAll keeps every occurrence in the
    // vector rather than only the last.
    command
        .add_option("--where", words.where,
                    "only rows whose COLUMN holds VALUE exactly "
                    "(COLUMN=VALUE, repeatable: all must hold)")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    // A kind other than print or preview, as for check, adds only the shared options.
    if (kind == "print") {
        command.add_option("--qty-column", merge.qtyColumn,
                           "the column holding each row's number of labels (0 skips the row); "
                           "otherwise -n labels per row");
        command.add_option("--first-label", merge.firstLabel,
                           "start on slot K of the first sheet (partly used stock)");
        command.add_flag("--skip-bad-rows", merge.skipBadRows,
                         "list the rows that cannot print and print the others, instead of "
                         "refusing the run");
        command.add_option("--resume-from", merge.resumeFrom,
                           "start at row N, as a stopped run says (its counters were saved)");
    }
    if (kind == "preview")
        command.add_option("--row", merge.row,
                           "the row whose values the label shows "
                           "(default: the first row selected)");
}

void applyMergeWords(bw::host::MergeOptions& merge, const MergeWords& words) {
    // Only given text reaches the setters, which read it into MergeOptions after parsing so their
    // errors come from the command.
    if (!words.delimiter.empty()) merge.setDelimiter(words.delimiter);
    if (!words.rows.empty()) merge.setRows(words.rows);
    for (const std::string& w : words.where) merge.addWhere(w);
    // With data given, the row options stand; without it, any of them used is a usage error.
    if (merge.given()) return;
    // get_option_no_throw skips names this subcommand lacks, such as --row on print or
    // --qty-column on preview, before their counts are read.
    for (std::string_view name : {"--delimiter", "--rows", "--where", "--qty-column",
                                  "--first-label", "--skip-bad-rows", "--resume-from", "--row"})
        if (words.command->get_option_no_throw(std::string(name)) &&
            words.command->count(std::string(name)) > 0)
            throw bw::host::CommandError(ExitCode::Usage, std::string(name) +
                                                              " chooses among the rows of --data, "
                                                              "and no --data is given");
}

int main(int argc, char** argv) {
    // The host reads standard input and writes standard error, and is told whether standard input
    // is a terminal.
    bw::host::TerminalHost host(std::cin, std::cerr, ::isatty(STDIN_FILENO) == 1);
    // Kept in scope for the rest of main.
    const bw::ScopedHost installed(host);
    // Without a data directory in the registry, files would land in the working folder.
    if (bw::dataDirectory(host).empty()) bw::setRunDataDirectory(userDataDirectory());
    // The counts of the log entries that repeated go into the log as the command ends.
    struct LogRepeatCounts {
        // A destructor, so the repeat counts are written on every return from main after this
        // point, the error returns of the catch blocks included.
        ~LogRepeatCounts() { bw::FileLogger::writeRepeats(); }
    } const logRepeatCounts;

    CLI::App app{"smmain - print food labels with the BWCTRLS library"};
    // Exactly one subcommand must be given; none is a parse error.
    app.require_subcommand(1);
    app.footer(exitCodeFooter());
    app.set_version_flag("--version", "smmain " BWCTRLS_VERSION_STRING);

    bw::host::PrintOptions print;
    // printer and output are copied into print only when not empty, so print keeps its own values
    // otherwise.
    std::string printer;
    std::string output;
    CLI::App* printCommand = app.add_subcommand(
        "print", "Print a label file: set up the page, print QTY labels, save the counters back");
    printCommand->add_option("FILE", print.file, "label file (JSON)")->required();
    printCommand->add_option("-n,--quantity", print.quantity, "labels to print")
        ->capture_default_str();
    printCommand->add_option("--printer", printer, "printer to use instead of the file's");
    printCommand->add_option("-o,--output", output,
                             "file the document goes to instead of the printer's port");
    printCommand->add_flag("-q,--quiet", print.quiet, "no progress bar");
    printCommand->add_flag("--whole-labels", print.wholeLabels,
                           "record every serialised label whole instead of drawing only what "
                           "changes (the same pages, a larger document)");
    printCommand->add_flag("--cairo-pdf", print.cairoPdf,
                           "write PDF pages with cairo whole instead of around shared forms "
                           "(the same pages, slower and larger)");
    // Whether --trigger was given is read from its count, not from this value, so a port of 0
    // written out still asks for a trigger.
    std::int16_t triggerPort = 0;
    std::string triggerSim;
    CLI::Option* triggerOption = printCommand->add_option(
        "--trigger", triggerPort,
        "a run paced by the pack sensor on serial port PORT (COMn, /dev/ttyS{n-1}): one label "
        "per pack until QTY labels (none given: until Ctrl-C)");
    printCommand->add_option("--trigger-sim", triggerSim,
                             "simulate the pack sensor from FILE, lines like \"120 CTS 1\" "
                             "(milliseconds, CTS or CD, 0 or 1), on a virtual clock");
    // Kept to tell a -n that was written from the default it shows.
    CLI::Option* quantityOption = printCommand->get_option("--quantity");
    // The production date that date tokens count from; today's local date when not given.
    std::string productionDate;
    constexpr std::string_view dateHelp =
        "production date YYYY-MM-DD that the label's dates count from (default: today)";
    // The same productionDate is bound on print, preview and check, so whichever of them is parsed
    // fills it.
    printCommand->add_option("--date", productionDate, std::string(dateHelp));
    MergeWords printData;
    addMergeOptions(*printCommand, print.merge, printData, "print");

    bw::host::SkipOptions skip;
    CLI::App* skipCommand = app.add_subcommand(
        "skip", "Step the counters as printing K labels would, without printing (a spoiled run)");
    skipCommand->add_option("FILE", skip.file, "label file (JSON)")->required();
    skipCommand->add_option("-n,--quantity", skip.quantity, "labels to skip")
        ->capture_default_str();

    bw::host::PreviewOptions preview;
    CLI::App* previewCommand =
        app.add_subcommand("preview", "Draw one label of a label file to a PNG picture");
    previewCommand->add_option("FILE", preview.file, "label file (JSON)")->required();
    previewCommand->add_option("-o,--output", preview.output, "PNG file to write")->required();
    previewCommand->add_option("--dpi", preview.dpi, "resolution of the picture")
        ->capture_default_str();
    previewCommand->add_option("--date", productionDate, std::string(dateHelp));
    MergeWords previewData;
    addMergeOptions(*previewCommand, preview.merge, previewData, "preview");

    bw::host::CheckOptions check;
    std::string checkPrinter;
    CLI::App* checkCommand = app.add_subcommand(
        "check", "Check every barcode of a label file as it will print: OK, WARN or FAIL a line");
    checkCommand->add_option("FILE", check.file, "label file (JSON)")->required();
    checkCommand->add_option("--printer", checkPrinter,
                             "printer to check for instead of the file's");
    checkCommand->add_flag("--strict", check.strict, "a warning fails too");
    checkCommand->add_option("--date", productionDate, std::string(dateHelp));
    MergeWords checkData;
    addMergeOptions(*checkCommand, check.merge, checkData, "check");

    bw::host::ServeOptions serve;
    CLI::App* serveCommand = app.add_subcommand(
        "serve", "Open a label file in a local web page: see it as it prints, change and save it");
    serveCommand->add_option("FILE", serve.file, "label file (JSON)")->required();
    serveCommand->add_option("--port", serve.port, "port on 127.0.0.1; 0 takes any free port")
        ->capture_default_str();

    CLI::App* printersCommand =
        app.add_subcommand("printers", "List the installed printers; * marks the current one");
    bool choose = false;
    printersCommand->add_flag("--choose", choose,
                              "pick one from a numbered list on the terminal; prints its name");
    CLI::App* classesCommand = app.add_subcommand("classes", "List the creatable classes");
    std::string className;
    CLI::App* propertiesCommand = app.add_subcommand(
        "properties", "List a class's properties with types and defaults, and its methods");
    propertiesCommand->add_option("CLASS", className, "class name, e.g. AutoText")->required();
    bool propertiesJson = false;
    propertiesCommand->add_flag("--json", propertiesJson, "the same as JSON data");

    bw::host::StocksOptions stocks;
    std::string stocksPaper, stocksSize, stocksShow;
    CLI::App* stocksCommand = app.add_subcommand(
        "stocks", "List the label stocks a page can name, or draw one (--show NAME -o OUT.png)");
    stocksCommand->add_option("TEXT", stocks.text, "part of a stock's name or alias");
    stocksCommand->add_option("--paper", stocksPaper, "A4, A5, A3, Letter, Legal or roll");
    stocksCommand->add_option("--size", stocksSize,
                              "the label's WxH in mm (or WxHin), 0.5 mm either way");
    stocksCommand->add_option("--show", stocksShow, "draw this stock's outlines to -o");
    stocksCommand->add_option("-o,--output", stocks.output, "PNG file for --show");
    stocksCommand->add_option("--dpi", stocks.dpi, "resolution of the picture")
        ->capture_default_str();

    // The default path shown in help and used when -o is not given.
    std::string sampleOutput = "out/sample.pdf";
    CLI::App* sample = app.add_subcommand("sample", "Draw a sample sheet of labels to a PDF");
    sample->add_option("-o,--output", sampleOutput, "PDF file to write")->capture_default_str();

    bw::host::CalibrateOptions calibrate;
    // These stand until the matching option's count shows it was given; only then does calibrate
    // take the value.
    double left = 0, top = 0, widthScale = 1, heightScale = 1;
    std::string calibrateOutput;
    CLI::App* calibrateCommand = app.add_subcommand(
        "calibrate", "Print a sheet to measure where a printer prints: a4, custom or reference");
    calibrateCommand->add_option("SHEET", calibrate.sheet, "a4, custom or reference")
        ->required()
        ->check(CLI::IsMember({"a4", "custom", "reference"}));
    calibrateCommand->add_option("--printer", calibrate.printer, "printer to print on")->required();
    calibrateCommand->add_option("-o,--output", calibrateOutput,
                                 "file the sheet goes to instead of the printer's port");
    calibrateCommand->add_flag("--landscape", calibrate.landscape, "custom, reference: landscape");
    calibrateCommand->add_flag("--legal", calibrate.legal, "reference: legal paper");
    calibrateCommand->add_flag("--correct", calibrate.correct,
                               "reference: print with the corrections below");
    calibrateCommand->add_option("--left", left, "correction to the right, mm (custom: whole)");
    calibrateCommand->add_option("--top", top, "correction downwards, mm (custom: whole)");
    calibrateCommand->add_option("--width-scale", widthScale, "reference: across factor");
    calibrateCommand->add_option("--height-scale", heightScale, "reference: down factor");
    calibrateCommand->footer(bw::host::CalibrateCommand::helpText());

    bw::host::RulerOptions ruler;
    CLI::App* rulerCommand = app.add_subcommand(
        "ruler", "Draw a designer's ruler (HRuler h, VRuler v) as the designer shows it, to PNG");
    rulerCommand->add_option("AXIS", ruler.axis, "h or v")
        ->required()
        ->check(CLI::IsMember({"h", "v"}));
    rulerCommand->add_option("--length", ruler.length, "major divisions along the ruler")
        ->capture_default_str();
    rulerCommand->add_option("--width", ruler.width, "width in pixels")->capture_default_str();
    rulerCommand->add_option("--height", ruler.height, "height in pixels")->capture_default_str();
    rulerCommand->add_option("-o,--output", ruler.output, "PNG file to write")->required();

    try {
        // Parsing only fills the variables bound above; nothing runs before it succeeds.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help is not a failure; every other parse error is a usage error.
        return app.exit(e) == 0 ? 0 : bw::host::toInt(ExitCode::Usage);
    }

    try {
        // A command reads the printers once; serve reads them afresh for each page it shows.
        std::optional<bw::PrinterCatalog::ReadOnce> readPrintersOnce;
        // Emplaced before any command starts and released when the try block ends, by success or
        // by an exception.
        if (!serveCommand->parsed()) readPrintersOnce.emplace();
        ExitCode code = ExitCode::Ok;
        // Empty means no --date; a given one is checked here so a bad date is a usage error with
        // an example of the form.
        if (!productionDate.empty()) {
            const std::optional<bw::CivilDate> date = bw::parseIsoDate(productionDate);
            if (!date)
                throw bw::host::CommandError(ExitCode::Usage,
                                             "--date " + productionDate +
                                                 ": write the date as YYYY-MM-DD, e.g. 2026-09-30");
            host.setProductionDate(date);
        }
        // Only one branch runs, since exactly one subcommand was required; the merge words are
        // applied before each run so their usage errors stop the command before it starts.
        if (printCommand->parsed()) {
            if (!printer.empty()) print.printer = printer;
            if (!output.empty()) print.output = output;
            // The trigger becomes set only when --trigger was given, whatever port it names.
            if (triggerOption->count() > 0) print.trigger = triggerPort;
            if (!triggerSim.empty()) print.triggerSim = triggerSim;
            // Tells the command whether -n was written or only defaulted.
            print.quantityGiven = quantityOption->count() > 0;
            applyMergeWords(print.merge, printData);
            code = bw::host::PrintCommand::run(print, std::cout, std::cerr);
        } else if (skipCommand->parsed()) {
            // skip takes no data options, so there are no merge words to apply.
            code = bw::host::SkipCommand::run(skip, std::cout, std::cerr);
        } else if (previewCommand->parsed()) {
            applyMergeWords(preview.merge, previewData);
            code = bw::host::PreviewCommand::run(preview, std::cout);
        } else if (checkCommand->parsed()) {
            if (!checkPrinter.empty()) check.printer = checkPrinter;
            applyMergeWords(check.merge, checkData);
            code = bw::host::CheckCommand::run(check, std::cout);
        } else if (serveCommand->parsed()) {
            code = bw::host::ServeCommand::run(serve, std::cout, std::cerr);
        } else if (calibrateCommand->parsed()) {
            if (!calibrateOutput.empty()) calibrate.output = calibrateOutput;
            // Only the corrections written on the command line replace calibrate's own values.
            if (calibrateCommand->count("--left")) calibrate.left = left;
            if (calibrateCommand->count("--top")) calibrate.top = top;
            if (calibrateCommand->count("--width-scale")) calibrate.widthScale = widthScale;
            if (calibrateCommand->count("--height-scale")) calibrate.heightScale = heightScale;
            code = bw::host::CalibrateCommand::run(calibrate, std::cout);
        } else if (rulerCommand->parsed()) {
            code = bw::host::RulerCommand::run(ruler, std::cout);
        } else if (printersCommand->parsed()) {
            // --choose picks a printer interactively; otherwise the printers are listed, with
            // problems going to standard error.
            code = choose ? bw::host::CatalogCommands::choosePrinter(std::cout)
                          : bw::host::CatalogCommands::printers(std::cout, std::cerr);
        } else if (classesCommand->parsed()) {
            code = bw::host::CatalogCommands::classes(std::cout);
        } else if (propertiesCommand->parsed()) {
            code = bw::host::CatalogCommands::properties(className, std::cout, propertiesJson);
        } else if (stocksCommand->parsed()) {
            // Only options that were given are copied, leaving stocks' own values otherwise.
            if (stocksCommand->count("--paper")) stocks.paper = stocksPaper;
            if (stocksCommand->count("--size")) stocks.size = stocksSize;
            if (stocksCommand->count("--show")) stocks.show = stocksShow;
            code = bw::host::StocksCommand::run(stocks, std::cout);
        } else if (sample->parsed()) {
            // writeSamplePage reports failure as a message and an empty one as success.
            const std::string error = bw::host::writeSamplePage(sampleOutput);
            if (!error.empty()) throw bw::host::CommandError(ExitCode::OutputFailed, error);
            std::cout << "wrote " << sampleOutput << "\n";
        }
        // sample leaves code at Ok when it wrote the file.
        return bw::host::toInt(code);
    } catch (const bw::host::CommandError& e) {
        // A CommandError ends with its own exit code; every other exception ends as Failure; both
        // messages follow the program's name.
        std::cerr << "smmain: " << e.what() << "\n";
        return bw::host::toInt(e.code());
    } catch (const std::exception& e) {
        std::cerr << "smmain: " << e.what() << "\n";
        return bw::host::toInt(ExitCode::Failure);
    }
}
