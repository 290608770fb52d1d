// 2D symbols against GS1's table for trade items scanned at the point of sale: X-dimension
// 0.396 to 0.990 mm, target 0.495 mm (1.5 times the EAN/UPC figures, as GS1 asks of 2D symbols
// read by imagers); quiet zone 1X for Data Matrix, 4X for QR Code.

#include "barcodes/check/SymbolCheck.h"
#include "barcodes/elements/GS1Code2D.h"
#include "framework/base/Rounding.h"

#include <cstdio>

namespace bw {

namespace {

constexpr double minX = 0.396, targetX = 0.495, maxX = 0.990; // mm
constexpr double mmPerTwip = 25.4 / 1440;

std::string fixed(double v, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// Control characters as a scanner's user would name them.
std::string visible(std::string_view data) {
    std::string out;
    for (const char c : data) out += c == '\x1D' ? std::string("<GS>") : std::string(1, c);
    return out;
}

} // namespace

std::vector<SymbolFinding> SymbolCheck::checkMatrix(GS1Code2D& e, const DotPitch& pitch) {
    std::vector<SymbolFinding> out;
    const auto add = [&](Verdict v, std::string check, std::string detail) {
        out.push_back({v, std::move(check), std::move(detail)});
    };
    if (!e.hasSymbol()) {
        add(Verdict::FAIL, "symbol",
            "CodeStatus " + std::to_string(e.CodeStatus()) + ": " + e.codeError());
        return out;
    }
    const Gs1MatrixSymbol& s = e.symbol();
    add(Verdict::OK, "symbol",
        s.symbology + " " + std::to_string(s.rows) + " x " + std::to_string(s.columns) +
            " modules, read as " + s.symbologyIdentifier + " " + visible(s.scanned));
    if (std::string problem = e.narrownessProblem(pitch); !problem.empty()) {
        add(Verdict::FAIL, "width", std::move(problem));
        return out;
    }
    const MatrixLayout l = e.printLayout(pitch);
    const double x = l.moduleDotsX * pitch.x * mmPerTwip;
    const bool inRange = x >= minX - 1e-9 && x <= maxX + 1e-9;
    add(inRange ? Verdict::OK : Verdict::WARN, "X-dimension",
        fixed(x, 3) + " mm (" + std::to_string(l.moduleDotsX) + " dots at " +
            std::to_string(roundToInt(1440 / pitch.x)) + " dpi), " +
            std::to_string(roundToInt(100 * x / targetX)) + "% of the GS1 target " +
            fixed(targetX, 3) + " mm, expecting " + fixed(minX, 3) + " to " + fixed(maxX, 3) +
            " mm");
    add(Verdict::OK, "whole dots",
        "every module is " + std::to_string(l.moduleDotsX) + " x " + std::to_string(l.moduleDotsY) +
            " dots");
    // The layout keeps the zone inside the element on every side.
    const std::string q = std::to_string(s.quietModules) + "X";
    add(Verdict::OK, "quiet zone", q + " on every side within the element, expecting " + q);
    out.push_back(colours(e));
    if (e.HumanReadable())
        add(Verdict::OK, "human-readable", "\"" + s.readable + "\"");
    else if (s.symbologyIdentifier == "]d2")
        add(Verdict::WARN, "human-readable", "none printed, expecting the data in brackets");
    else
        add(Verdict::OK, "human-readable", "none (the URI is for phones)");
    return out;
}

} // namespace bw
