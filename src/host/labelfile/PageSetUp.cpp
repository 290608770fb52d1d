#include "host/labelfile/PageSetUp.h"

#include "framework/printers/CurrentPrinter.h"
#include "framework/printers/PrinterCatalog.h"
#include "host/CommandError.h"
#include "host/labelfile/FlashSettings.h"

namespace bw::host {

std::string PageSetUp::installedPrinters() {
    std::string text = "installed printers:";
    const PrinterCatalog catalog = PrinterCatalog::load();
    for (const PrinterProfile& p : catalog.printers()) text += "\n  " + p.name;
    if (!catalog.printServerProblem().empty())
        text += "\n(" + catalog.printServerProblem() + ", so its queues are not listed)";
    return text;
}

void PageSetUp::apply(LabelPrinter& engine, const LabelPage& page,
                      const std::optional<LabelCompensation>& compensation,
                      const std::string& printer) {
    // Asked first, so the engine's own notice of a missing printer does not come before ours.
    const std::optional<PrinterProfile> profile = PrinterCatalog::load().find(printer);
    if (!profile)
        throw CommandError(ExitCode::NoSuchPrinter,
                           "no printer is named \"" + printer + "\"; " + installedPrinters());
    // A file that names no paper prints on the printer's own: the engine then leaves the paper
    // as it is, so a printer still current from an earlier page is put back on it first.
    if (page.paper == 0) {
        CurrentPrinter& current = CurrentPrinter::instance();
        if (current.profile().name == profile->name) {
            DEVMODE own = current.settings();
            own.dmPaperSize = profile->startingPaper();
            current.applySettings(own);
        }
    }
    // The engine may rewrite these two for its caller; the file keeps what it says.
    std::int16_t down = page.down;
    std::int16_t paper = page.paper;
    bool found = false;
    try {
        engine.setCustomPaperSize(page.paperWidth, page.paperHeight);
        found =
            engine.SetPageParameters(printer, page.across, down, page.firstTop, page.firstLeft,
                                     page.hPitch, page.vPitch, page.unit, page.orientation, paper,
                                     Variant(page.labelWidth), Variant(page.labelHeight));
        if (found && compensation)
            engine.SetPrinterCompensate(compensation->left, compensation->top,
                                        compensation->hPitchFactor, compensation->vPitchFactor);
    } catch (const std::exception& e) {
        throw CommandError(ExitCode::Failure,
                           "the page could not be set up on \"" + printer + "\": " + e.what());
    }
    if (!found)
        throw CommandError(ExitCode::NoSuchPrinter,
                           "no printer is named \"" + printer + "\"; " + installedPrinters());
}

void PageSetUp::applyModes(LabelPrinter& engine, const std::optional<LabelFlip>& flip,
                           const std::optional<LabelFlash>& flash,
                           const std::optional<LabelTrigger>& trigger) {
    if (flip) engine.SetFlip(flip->xFlip, flip->yFlip);
    if (flash) {
        if (flash->builtInTable) {
            engine.TSetFlashMode(flash->SlicePoint, flash->FlashWidth, flash->flashheight);
        } else {
            FlashSettings settings(*flash);
            engine.SetFlashMode(settings);
        }
        // The file was checked as it loaded; the engine logged what it still refused.
        if (!engine.flash().FlashMode)
            throw CommandError(ExitCode::Failure,
                               "flash mode could not be switched on (the error log says why)");
    }
    if (trigger) {
        engine.SetExternalTrigger(true);
        engine.SetTimerLag(trigger->lag);
        // Opened now, so a missing port stops the command before anything prints.
        if (!engine.SetCommPort(trigger->port)) {
            std::string reason = "it cannot be opened";
            try {
                engine.testtheory();
            } catch (const std::exception& e) {
                reason = e.what();
            }
            throw CommandError(ExitCode::NoSuchPrinter,
                               "the trigger port COM" + std::to_string(trigger->port) +
                                   " cannot be opened: " + reason + "; nothing printed");
        }
    }
}

} // namespace bw::host
