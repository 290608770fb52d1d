#include "host/commands/PrintCommand.h"

#include "framework/base/CaseFold.h"
#include "framework/gdi/Gdi.h"
#include "framework/platform/StopSignals.h"
#include "framework/printers/CupsQueues.h"
#include "framework/printers/CurrentPrinter.h"
#include "host/CommandError.h"
#include "host/ProgressBar.h"
#include "host/commands/CheckCommand.h"
#include "host/commands/MergePrintCommand.h"
#include "host/commands/SimulatedLineHost.h"
#include "host/commands/TriggerScript.h"
#include "host/labelfile/CounterReservation.h"
#include "host/labelfile/CounterSaver.h"
#include "host/labelfile/HostLabelForm.h"
#include "host/labelfile/LabelFile.h"
#include "host/labelfile/LockedLabelFile.h"
#include "host/labelfile/PageSetUp.h"
#include "printing/LabelPrinter.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>
#include <unistd.h>

namespace bw::host {

namespace {

constexpr int largestQuantity = std::numeric_limits<std::int16_t>::max();

// Why a document could not be started in `target`'s folder, found by trying to make a file.
std::string outputProblem(const std::filesystem::path& target) {
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec))
        return "the folder " + folder.string() + " does not exist";
    if (!std::filesystem::is_directory(folder, ec)) return folder.string() + " is not a folder";
    std::string probe = (folder / ".smmain-XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return "no file can be made in " + folder.string() + ": " + std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return "the printer could not start a document in " + target.string();
}

// The first printable control with a counter per impression: each of its saves is one label.
std::optional<std::size_t> impressionPacer(HostLabelForm& form) {
    for (std::int32_t i = 0; i < form.ControlCount(); ++i) {
        LabelControl& control = form.Controls(i);
        if (control.Tag() == "P" && control.GetHasImpressionIncr())
            return static_cast<std::size_t>(i);
    }
    return std::nullopt;
}

// Printers that take a document only when it ends; a raster printer takes each page as it
// ends, so its run's counters are saved ahead.
bool takesWholeDocuments(const PrinterProfile& printer) {
    return printer.format != "png";
}

// "Name" (Class), as the label file names a control.
std::string controlName(LabelFile& label, std::size_t index) {
    return "\"" + label.name(index) + "\" (" + label.className(index) + ")";
}

std::string stopMessage(LabelFile& label, const RunStop& stop, int quantity) {
    return "run stopped before label " + std::to_string(stop.label) + " of " +
           std::to_string(quantity) + ": " +
           controlName(label, static_cast<std::size_t>(stop.control)) +
           " cannot print it: " + stop.problem;
}

// Counts the packs the sensor reports; each one is a label to print.
class PackCounter final : public EventSink {
public:
    void raise(std::string_view name, std::span<Variant>) override {
        if (iequals(name, LabelPrinter::packDetectedEvent)) ++seen;
    }
    std::int64_t seen = 0;
};

// What a paced run needs from the command around it.
struct PacedRun {
    LabelPrinter& engine;
    LabelFile& label;
    HostLabelForm& form;
    CounterSaver& saver;
    const PrintOptions& options;
    SimulatedLineHost* simulated;
    const std::vector<TriggerStep>& script;
    std::int16_t port;
    std::string destination;
    const StopSignals& signals;
    bool jobPerSheet;      // a print queue: each sheet is sent as its own job once it is full
    bool pagesGoAsTheyEnd; // a raster printer: each page is out once it ends
};

// While a simulated line runs, the label's elements take today's date from its clock.
class SimulatedToday {
public:
    SimulatedToday(HostServices& host, const SimulatedLineHost* line) : host_(host) {
        if (line) host_.setTodaySource([line] { return line->today(); });
    }
    ~SimulatedToday() { host_.setTodaySource({}); }
    SimulatedToday(const SimulatedToday&) = delete;
    SimulatedToday& operator=(const SimulatedToday&) = delete;

private:
    HostServices& host_;
};

// Drives the simulated sensor from the script, on the loop's virtual clock.
void scheduleScript(PacedRun& run, EventLoop& loop) {
    SerialPortSimulator& serial = run.simulated->serial();
    const int port = run.port;
    for (const TriggerStep& step : run.script)
        loop.callAfter(step.at, [&serial, port, step] {
            if (step.kind == TriggerStep::Kind::Clock) return; // set as the run starts
            if (step.kind == TriggerStep::Kind::Gone)
                serial.unplug(port);
            else if (step.kind == TriggerStep::Kind::Stop)
                std::raise(SIGINT); // as the operator's Ctrl-C arrives
            else if (step.line == SerialLine::Cts)
                serial.setCts(port, step.on);
            else
                serial.setCd(port, step.on);
        });
}

// The labels and sheets a paced run to a print queue has sent as jobs so far: each sheet goes
// as its own job the moment its last label is drawn, so the pack it is for is still there.
struct SentJobs {
    std::int32_t labels = 0;
    std::int32_t sheets = 0;
    std::int32_t jobs = 0;
    int lastJob = 0;
};

// How long the server's word on a job is waited for.
constexpr std::chrono::seconds jobFollowLimit{10};

ExitCode printPaced(PacedRun& run, EventLoop& loop, std::ostream& out, std::ostream& err) {
    using namespace std::chrono_literals;
    LabelPrinter& engine = run.engine;
    PackCounter packs;
    engine.setEventSink(&packs);
    const Clock::TimePoint start = loop.now();
    Clock::TimePoint simulationEnd = start;
    if (run.simulated) {
        scheduleScript(run, loop);
        // After the last change, long enough for the debounce and the switch's on-time.
        const auto last = run.script.empty() ? 0ms : run.script.back().at;
        simulationEnd =
            start + last + engine.timerLag() +
            std::chrono::milliseconds(static_cast<std::int64_t>(engine.trigger().TriggerLength)) +
            1s;
    }
    const bool showProgress = !run.options.quiet && ProgressBar::standardErrorIsTerminal();
    std::string stoppedBy;
    std::string portLost;
    SentJobs sent;
    bool runOpen = true; // the engine's document, which the next label goes into
    const auto printedSoFar = [&] {
        return sent.labels + (runOpen ? engine.run().LabelsPrinted : 0);
    };
    const auto limitReached = [&] {
        return run.options.quantityGiven && printedSoFar() >= run.options.quantity;
    };
    const auto failedOrStopped = [&] { return engine.run().stopped || engine.run().failed; };
    // The sheet just filled goes to the queue as one job; a refusal stops the run there, and
    // the counters go back to those of the labels the queue took.
    const auto sendSheet = [&] {
        const std::int32_t labels = engine.run().LabelsPrinted;
        const bool ended = engine.EndRun();
        runOpen = false;
        const JobOutcome job = gdi::GetLastJob(CurrentPrinter::instance().hdc());
        if (!ended || !job.submitted) {
            std::string counters = "the counters in " + run.options.file.string();
            try {
                run.saver.rollback();
                counters += " are those of the " + std::to_string(sent.labels) + " labels sent";
            } catch (const std::system_error& e) {
                counters += std::string(" stay advanced: ") + e.what();
            }
            engine.setEventSink(nullptr);
            throw CommandError(
                ExitCode::OutputFailed,
                "run stopped at label " + std::to_string(sent.labels + 1) + ": " +
                    (job.message.empty() ? "the job could not be sent" : job.message) + "; " +
                    counters);
        }
        run.saver.checkpoint();
        sent.labels += labels;
        sent.sheets += engine.SheetsPrinted();
        ++sent.jobs;
        sent.lastJob = job.jobId;
    };
    for (;;) {
        while (printedSoFar() < packs.seen && !limitReached() && !failedOrStopped()) {
            if (!runOpen) {
                runOpen = engine.StartRun(run.options.file.stem().string());
                if (!runOpen) {
                    engine.setEventSink(nullptr);
                    throw CommandError(ExitCode::OutputFailed,
                                       "run stopped at label " + std::to_string(sent.labels + 1) +
                                           ": the next job could not be started; the counters "
                                           "are those of the labels sent");
                }
            }
            engine.PrintLabel(run.form, 1);
            try {
                run.saver.commit();
            } catch (const std::system_error& e) {
                engine.setEventSink(nullptr);
                engine.KillRun();
                engine.EndRun();
                throw CommandError(ExitCode::CountersUnsaved,
                                   std::string(e.what()) + "; the run was aborted and nothing "
                                                           "more was handed to the printer");
            }
            if (run.jobPerSheet && engine.run().LabelsPrinted > 0 && engine.run().PageToStart &&
                !failedOrStopped())
                sendSheet();
            if (showProgress)
                err << "\rpacks " << packs.seen << ", labels printed " << printedSoFar()
                    << std::flush;
        }
        if (failedOrStopped() || limitReached()) break;
        if (const int signal = run.signals.requested()) {
            stoppedBy = signal == SIGINT ? "Ctrl-C" : "SIGTERM";
            break;
        }
        if (portLost = engine.triggerPortLost(); !portLost.empty()) break;
        if (run.simulated && loop.now() >= simulationEnd) break;
        loop.runFor(run.simulated ? 10ms : 20ms);
    }
    engine.setEventSink(nullptr);
    if (showProgress) err << "\r\033[K" << std::flush;

    const std::int32_t printed = printedSoFar();
    const std::string packsSeen =
        std::to_string(packs.seen) + " pack" + (packs.seen == 1 ? "" : "s") + " detected";
    std::string why;
    if (!stoppedBy.empty()) why = "; stopped by " + stoppedBy;
    if (!portLost.empty()) why = "; the trigger port stopped answering: " + portLost;
    if (engine.run().failed) {
        // The label that failed was not counted; the labels before it go out as printed.
        const std::string failure = *engine.run().failed;
        const bool ended = engine.run().LabelsPrinted > 0 && engine.EndRun();
        if (engine.run().LabelsPrinted == 0) {
            engine.KillRun();
            engine.EndRun();
        }
        const std::string labels =
            std::to_string(printed) + " label" + (printed == 1 ? "" : "s") + " before it";
        if (printed == 0)
            throw CommandError(ExitCode::OutputFailed, "run stopped at label 1 for " + packsSeen +
                                                           ": " + failure + "; nothing printed");
        throw CommandError(ExitCode::OutputFailed,
                           "run stopped at label " + std::to_string(printed + 1) + " for " +
                               packsSeen + ": " + failure + "; " +
                               (ended || engine.run().LabelsPrinted == 0 || run.pagesGoAsTheyEnd
                                    ? labels + " went to " + run.destination + ", counters saved"
                                    : "nothing reached " + run.destination + "; the counters in " +
                                          run.options.file.string() + " stay past the " + labels));
    }
    if (printed == 0) {
        // No empty document is left behind.
        if (runOpen) {
            engine.KillRun();
            engine.EndRun();
        }
        const std::string nothing = "nothing printed: " + packsSeen + why;
        if (!portLost.empty()) throw CommandError(ExitCode::RunStopped, nothing);
        out << nothing << "\n";
        return ExitCode::Ok;
    }
    // What is left of the last sheet goes now; a document without labels is dropped.
    if (runOpen && engine.run().LabelsPrinted > 0) {
        if (run.jobPerSheet) {
            sendSheet();
        } else {
            const bool ended = engine.EndRun();
            if (!ended || engine.SheetsPrinted() == 0)
                throw CommandError(ExitCode::OutputFailed,
                                   "the labels could not be written to " + run.destination +
                                       "; the counters in " + run.options.file.string() +
                                       " stay advanced past the " + std::to_string(printed) +
                                       " labels printed");
            sent.sheets = engine.SheetsPrinted();
        }
    } else if (runOpen) {
        engine.KillRun();
        engine.EndRun();
    }
    std::string done = "printed " + std::to_string(printed) + " label" + (printed == 1 ? "" : "s") +
                       " for " + packsSeen + " on " + std::to_string(sent.sheets) + " sheet" +
                       (sent.sheets == 1 ? "" : "s") + " to " + run.destination;
    if (run.jobPerSheet) {
        const std::string queue = CurrentPrinter::instance().profile().name;
        done += sent.jobs == 1 ? " as job " + queue + "-" + std::to_string(sent.lastJob)
                               : " as " + std::to_string(sent.jobs) + " jobs, the last " + queue +
                                     "-" + std::to_string(sent.lastJob);
        done += "; " + CupsQueues::follow(sent.lastJob, jobFollowLimit);
    }
    if (const std::optional<RunStop>& stop = engine.run().stopped)
        throw CommandError(ExitCode::RunStopped,
                           stopMessage(run.label, *stop, static_cast<int>(packs.seen)) + "; " +
                               done + ", counters saved");
    if (!portLost.empty())
        throw CommandError(ExitCode::RunStopped, done + ", counters saved" + why);
    out << done << why << "\n";
    return ExitCode::Ok;
}

} // namespace

void PrintCommand::commitCounters(CounterSaver& saver, LabelPrinter& engine) {
    try {
        saver.commit();
    } catch (const std::system_error& e) {
        engine.KillRun();
        engine.EndRun();
        throw CommandError(ExitCode::CountersUnsaved,
                           std::string(e.what()) +
                               "; the run was aborted and nothing was handed to the printer");
    }
}

void PrintCommand::startRun(LabelPrinter& engine, const std::string& name,
                            const std::filesystem::path& target) {
    bool started = false;
    try {
        started = engine.StartRun(name);
    } catch (const std::exception& e) {
        throw CommandError(ExitCode::OutputFailed,
                           std::string("the run could not be started: ") + e.what());
    }
    if (!started) {
        engine.EndRun();
        throw CommandError(ExitCode::OutputFailed, outputProblem(target));
    }
}

std::string PrintCommand::outputExtension(const PrinterProfile& printer) {
    return printer.format == "png" ? ".png" : printer.format == "cups-raster" ? ".ras" : ".pdf";
}

void PrintCommand::checkOutputName(const std::filesystem::path& output,
                                   const PrinterProfile& printer) {
    // The file holds what the printer writes; its name must not promise something else.
    const std::string wanted = outputExtension(printer);
    std::string extension = output.extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == wanted) return;
    const std::string what = wanted == ".png"   ? "PNG pages"
                             : wanted == ".ras" ? "CUPS raster"
                                                : "PDF";
    throw CommandError(ExitCode::Usage, "-o " + output.string() + ": " + printer.name + " writes " +
                                            what + ", so the file name must end in " + wanted +
                                            "; nothing printed");
}

ExitCode PrintCommand::run(const PrintOptions& options, std::ostream& out, std::ostream& err) {
    if (options.merge.given()) return MergePrintCommand::run(options, out, err);
    if (options.quantity > largestQuantity)
        throw CommandError(ExitCode::Usage, "at most " + std::to_string(largestQuantity) +
                                                " labels can be printed in one run, not " +
                                                std::to_string(options.quantity));

    // Ctrl-C or SIGTERM: a paced run ends between two labels; a run waiting on a printer that
    // does not answer ends a second later, with what was saved before.
    const StopSignals signals("smmain: stopped while waiting on the printer; the counters in " +
                                  options.file.string() +
                                  " are as saved before, never behind a label handed to the "
                                  "printer\n",
                              toInt(ExitCode::RunStopped));

    // Held until the counters are saved, so another run starts from them.
    LockedLabelFile opened(options.file, err);
    LabelFile& label = opened.label();
    if (options.prepare) options.prepare(label);
    for (const std::string& warning : label.warnings())
        err << "smmain: warning: " << warning << "\n";
    if (options.quantity < 1)
        throw CommandError(ExitCode::Usage,
                           "the quantity must be from 1 to " + std::to_string(largestQuantity) +
                               ", not " + std::to_string(options.quantity) + "; nothing printed");

    // A paced run: the file's trigger port, or the one the command line names.
    std::optional<LabelTrigger> trigger = label.trigger();
    if (options.trigger || options.triggerSim) {
        if (!trigger) trigger.emplace();
        if (options.trigger) trigger->port = *options.trigger;
    }
    std::vector<TriggerStep> script;
    std::optional<SimulatedLineHost> simulated;
    if (options.triggerSim) {
        script = TriggerScript::read(*options.triggerSim);
        simulated.emplace();
        for (const TriggerStep& step : script)
            if (step.kind == TriggerStep::Kind::Clock)
                simulated->setStart(step.wallClock -
                                    std::chrono::duration_cast<std::chrono::seconds>(step.at));
    }
    // On a simulated line, today is the line's: its computed dates roll at its midnight.
    const SimulatedToday simulatedToday(label.host(), simulated ? &*simulated : nullptr);
    HostServices& host = simulated ? static_cast<HostServices&>(*simulated) : currentHost();

    LabelPrinter engine(host);
    engine.setDesignMode(false);
    engine.setRecordsUnchangedOnce(!options.wholeLabels);
    engine.setPdfWriter(options.cairoPdf ? gdi::PdfWriter::Cairo : gdi::PdfWriter::Forms);
    PageSetUp::apply(engine, label.page(), label.compensation(),
                     options.printer.value_or(label.page().printer));
    PageSetUp::applyModes(engine, label.flip(), label.flash(), trigger);
    const PrinterProfile printer = CurrentPrinter::instance().profile();
    if (options.output) checkOutputName(*options.output, printer);
    const std::filesystem::path target = options.output.value_or(printer.port);
    // CUPS printers take the document as a job, not as a file.
    const std::string destination =
        !options.output && printer.printsToQueue() ? "printer " + printer.name : target.string();
    if (options.output) engine.setOutputFile(options.output->string());

    // An element that would print wrong, cut or not at all (a barcode no scanner reads, a
    // missing picture, a symbol past its box) stops the print here, before the first label.
    if (const std::string failure = CheckCommand::firstFailure(label, engine, printer.name);
        !failure.empty())
        throw CommandError(ExitCode::CheckFailed, failure + "; nothing printed");

    HostLabelForm form(label);
    CounterSaver saver(label);
    ProgressBar progress(options.quantity, !options.quiet);
    const std::optional<std::size_t> pacer = impressionPacer(form);
    std::int64_t impressions = 0;
    label.setEventListener([&](std::size_t index, std::string_view event) {
        if (!iequals(event, "PlsSaveMe")) return;
        saver.request(index);
        if (index == pacer) progress.set(++impressions);
    });

    startRun(engine, options.file.stem().string(), target);

    if (trigger) {
        PacedRun paced{engine,
                       label,
                       form,
                       saver,
                       options,
                       simulated ? &*simulated : nullptr,
                       script,
                       trigger->port,
                       destination,
                       signals,
                       printer.printsToQueue() && !options.output,
                       !takesWholeDocuments(printer)};
        progress.stop();
        return printPaced(paced, host.eventLoop(), out, err);
    }

    if (!takesWholeDocuments(printer)) {
        try {
            CounterReservation::reserve(label, static_cast<std::int16_t>(options.quantity));
        } catch (const std::system_error& e) {
            engine.KillRun();
            engine.EndRun();
            throw CommandError(ExitCode::CountersUnsaved,
                               std::string(e.what()) + "; nothing was handed to the printer");
        }
    }
    engine.PrintLabel(form, static_cast<std::int16_t>(options.quantity));
    progress.stop();
    const std::optional<RunStop> stop = engine.run().stopped;
    const std::int32_t printed = engine.run().LabelsPrinted;
    // A raster printer's counters were saved ahead for the whole run: a stopped run writes
    // back every control as it is, to match the labels that were printed.
    // A label the printer could not take ends the run there, as a stop does.
    const std::optional<std::string> failed = engine.run().failed;
    if (stop || failed)
        for (std::size_t i = 0; i < label.controlCount(); ++i) saver.request(i);

    // The counters must be on disk before the document that carries their labels is.
    PrintCommand::commitCounters(saver, engine);

    const bool ended = engine.EndRun();
    const std::int32_t sheets = engine.SheetsPrinted();
    if (stop && printed == 0 && ended)
        throw CommandError(ExitCode::RunStopped,
                           stopMessage(label, *stop, options.quantity) + "; nothing printed");
    if (!ended || sheets == 0) {
        std::string counters = "the counters in " + options.file.string();
        if (!takesWholeDocuments(printer)) {
            counters += " stay past the pages already written";
        } else {
            try {
                saver.rollback(); // the printer got nothing
                counters += " are as they were";
            } catch (const std::system_error& e) {
                counters += std::string(" stay advanced: ") + e.what();
            }
        }
        const JobOutcome job = gdi::GetLastJob(CurrentPrinter::instance().hdc());
        if (printer.printsToQueue() && !options.output && !job.message.empty())
            throw CommandError(ExitCode::OutputFailed,
                               "the labels were not printed: " + job.message + "; " + counters);
        throw CommandError(ExitCode::OutputFailed,
                           "the labels could not be written to " + destination + "; " + counters);
    }
    std::string done = "printed " + std::to_string(printed) + " label" + (printed == 1 ? "" : "s") +
                       " on " + std::to_string(sheets) + " sheet" + (sheets == 1 ? "" : "s") +
                       " to " + destination;
    if (printer.printsToQueue() && !options.output) {
        const int job = gdi::GetLastJob(CurrentPrinter::instance().hdc()).jobId;
        done += " as job " + printer.name + "-" + std::to_string(job) + "; " +
                CupsQueues::follow(job, jobFollowLimit);
    }
    if (stop)
        throw CommandError(ExitCode::RunStopped, stopMessage(label, *stop, options.quantity) +
                                                     "; " + done + ", counters saved");
    if (failed)
        throw CommandError(ExitCode::OutputFailed, "run stopped at label " +
                                                       std::to_string(printed + 1) + " of " +
                                                       std::to_string(options.quantity) + ": " +
                                                       *failed + "; " + done + ", counters saved");
    out << done << "\n";
    return ExitCode::Ok;
}

} // namespace bw::host
