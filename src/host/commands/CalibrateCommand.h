#pragma once
// smmain calibrate: prints the A4 calibration sheet, the custom calibration sheet or the
// reference sheet on a printer, so that the user can measure where it prints and correct it.

#include "host/ExitCode.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace bw::host {

struct CalibrateOptions {
    std::string sheet; // "a4", "custom" or "reference"
    std::string printer;
    std::optional<std::filesystem::path> output;
    bool landscape = false;
    bool legal = false;
    bool correct = false;
    std::optional<double> left; // millimetres
    std::optional<double> top;
    std::optional<double> widthScale;
    std::optional<double> heightScale;
};

class CalibrateCommand {
public:
    // Prints the sheet. Throws CommandError: Usage for options the sheet does not take,
    // NoSuchPrinter, or OutputFailed with the reason the sheet did not print.
    static ExitCode run(const CalibrateOptions& options, std::ostream& out);
    // How to use the sheets, for --help.
    static std::string helpText();
};

} // namespace bw::host
