#pragma once
// smmain stocks: the label stocks known by name, found by text, paper and label size, with
// their geometry; and one stock's sheet (or a stretch of its roll) drawn in outline to a PNG.

#include "host/ExitCode.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace bw::host {

struct Stock;

struct StocksOptions {
    std::string text;                 // in the name or an alias, any letter case
    std::optional<std::string> paper; // A4, Letter, roll, ...
    std::optional<std::string> size;  // the label's "WxH" in mm, or "WxHin"
    std::optional<std::string> show;  // the stock to draw
    std::filesystem::path output;     // the picture of --show
    int dpi = 50;
};

class StocksCommand {
public:
    // Throws CommandError (Usage) for a size it cannot read, a stock it does not know or
    // --show without an output, (OutputFailed) when the picture cannot be written.
    static ExitCode run(const StocksOptions& options, std::ostream& out);
    // The stock's paper with its labels in outline, `dpi` pixels an inch: a sheet whole, a
    // roll three rows long.
    static void draw(const Stock& stock, int dpi, const std::filesystem::path& png);
};

} // namespace bw::host
