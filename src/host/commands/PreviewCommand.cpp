/*
 * Loads the label file, marking its fields as filled from data when a merge is given, and sets the
 * chosen row's values before the caller's changes run. It then asks the engine for the label's
 * recording window on the built-in PDF printer and draws that window into a PNG at the requested
 * dpi.
 */
#include "host/commands/PreviewCommand.h"

#include "host/CommandError.h"
#include "host/commands/LabelPicture.h"
#include "host/labelfile/LabelFile.h"
#include "host/labelfile/LabelFileError.h"
#include "host/labelfile/PageSetUp.h"
#include "host/merge/DataRows.h"
#include "printing/LabelPrinter.h"

#include <iostream>
#include <optional>

namespace bw::host {

ExitCode PreviewCommand::run(const PreviewOptions& options, std::ostream& out) {
    // The dpi is checked before the file is loaded, so a bad --dpi fails as a usage error and the
    // file is never opened.
    if (options.dpi < smallestDpi || options.dpi > largestDpi)
        throw CommandError(ExitCode::Usage, "--dpi must be from " + std::to_string(smallestDpi) +
                                                " to " + std::to_string(largestDpi) + ", not " +
                                                std::to_string(options.dpi));
    std::optional<LabelFile> label;
    try {
        // A load error becomes a CommandError with BadLabelFile, so it is reported like the
        // command's other failures.
        label.emplace(options.file, currentHost(),
                      options.merge.given() ? FieldMode::FromData : FieldMode::Literal);
    } catch (const LabelFileError& e) {
        throw CommandError(ExitCode::BadLabelFile, e.what());
    }
    if (options.merge.given()) DataRows::applyRow(*label, options.merge);
    if (options.prepare) options.prepare(*label);
    for (const std::string& warning : label->warnings())
        std::cerr << "smmain: warning: " << warning << "\n";

    // The label's size as the engine reckons it; the built-in printer is always there, and
    // text is measured alike on every printer.
    LabelPrinter engine;
    engine.setDesignMode(false);
    PageSetUp::apply(engine, label->page(), std::nullopt, "PDF");
    const RECT labelTwips = engine.geometry().recordingWindow;
    const SIZE picture = LabelPicture::write(*label, labelTwips, options.dpi, options.output);
    out << "wrote " << options.output.string() << " (" << picture.cx << " x " << picture.cy
        << " pixels, " << options.dpi << " dpi)\n";
    return ExitCode::Ok;
}

} // namespace bw::host
