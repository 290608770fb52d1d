// The figures are those of GS1's tables of symbol sizes for
// trade items (EAN/UPC: X 0.264 to 0.660 mm, nominal 0.330) and for items not scanned at the
// point of sale (ITF-14, GS1-128: X 0.495 to 1.016 mm, bars at least 31.75 mm high).

#include "barcodes/check/SymbolCheck.h"

#include "barcodes/elements/GS1Code2D.h"
#include "framework/base/Rounding.h"
#include "framework/element/Orientation.h"

#include <algorithm>
#include <cstdio>

namespace bw {

namespace {

struct Gs1Figures {
    double minX, nominalX, maxX; // mm
    double height;               // mm: at the nominal X when it scales, else fixed
    bool heightScales;
    double quietBefore, quietAfter; // X
};

const Gs1Figures* figuresFor(std::string_view symbology) {
    static const Gs1Figures ean13{0.264, 0.330, 0.660, 22.85, true, 11, 7};
    static const Gs1Figures upca{0.264, 0.330, 0.660, 22.85, true, 9, 9};
    static const Gs1Figures ean8{0.264, 0.330, 0.660, 18.23, true, 7, 7};
    static const Gs1Figures logistic{0.495, 0.495, 1.016, 31.75, false, 10, 10};
    if (symbology == "EAN-13") return &ean13;
    if (symbology == "UPC-A") return &upca;
    if (symbology == "EAN-8") return &ean8;
    if (symbology == "ITF-14" || symbology == "ITF" || symbology == "GS1-128") return &logistic;
    return nullptr;
}

std::string fixed(double v, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

std::string hexColour(std::int32_t colorref) {
    const auto c = static_cast<std::uint32_t>(colorref);
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c & 0xFFu, (c >> 8) & 0xFFu,
                  (c >> 16) & 0xFFu);
    return text;
}

// A scanner lights the symbol red: what it sees of a colour is its red share.
double redReflectance(std::int32_t colorref) {
    return static_cast<double>(static_cast<std::uint32_t>(colorref) & 0xFFu) / 255.0;
}

constexpr double mmPerTwip = 25.4 / 1440;

} // namespace

std::string_view SymbolCheck::name(Verdict v) {
    return verdictName(v);
}

SymbolFinding SymbolCheck::colours(const BarcodeElement& e) {
    const double contrast = redReflectance(e.BackColor()) - redReflectance(e.TextColor());
    const std::string colours =
        "bars " + hexColour(e.TextColor()) + " on " + hexColour(e.BackColor()) + ": " +
        std::to_string(roundToInt(100 * contrast)) + "% contrast under a scanner's red light";
    if (contrast < 0.4)
        return {Verdict::FAIL, "colours", colours + ", expecting dark bars on a light background"};
    return {contrast < 0.7 ? Verdict::WARN : Verdict::OK, "colours",
            colours + (contrast < 0.7 ? ", expecting at least 70%" : "")};
}

std::vector<SymbolFinding> SymbolCheck::check(BarcodeElement& e, const DotPitch& pitch) {
    if (auto* matrix = dynamic_cast<GS1Code2D*>(&e)) return checkMatrix(*matrix, pitch);
    std::vector<SymbolFinding> out;
    const auto add = [&](Verdict v, std::string check, std::string detail) {
        out.push_back({v, std::move(check), std::move(detail)});
    };
    if (!e.hasSymbol()) {
        add(Verdict::FAIL, "symbol",
            "CodeStatus " + std::to_string(e.CodeStatus()) + ": " + e.codeError());
        return out;
    }
    const SymbolFacts f = e.symbolFacts();
    add(Verdict::OK, "symbol", f.symbology + " " + f.data);
    if (std::string problem = e.narrownessProblem(pitch); !problem.empty()) {
        add(Verdict::FAIL, "width", std::move(problem));
        return out;
    }

    const bool alongY = Orientation(e.orientation()).swapsAxes();
    const std::int32_t length = alongY ? e.PHeight() : e.PWidth();
    const std::int32_t across = alongY ? e.PWidth() : e.PHeight();
    const double dot = alongY ? pitch.y : pitch.x;
    const int dpi = roundToInt(1440 / dot);
    const int unitDots = DotPitch::unitDots(length, dot, e.symbolUnits());
    const int xDots = unitDots * f.unitsPerX;
    const double x = xDots * dot * mmPerTwip;
    const Gs1Figures* gs1 = figuresFor(f.symbology);

    std::string xText =
        fixed(x, 3) + " mm (" + std::to_string(xDots) + " dots at " + std::to_string(dpi) + " dpi)";
    if (gs1) {
        const bool inRange = x >= gs1->minX - 1e-9 && x <= gs1->maxX + 1e-9;
        add(inRange ? Verdict::OK : Verdict::WARN, "X-dimension",
            xText + ", " + std::to_string(roundToInt(100 * x / gs1->nominalX)) +
                "% of the GS1 nominal " + fixed(gs1->nominalX, 3) + " mm, expecting " +
                fixed(gs1->minX, 3) + " to " + fixed(gs1->maxX, 3) + " mm");
    } else {
        add(Verdict::OK, "X-dimension", xText);
    }
    add(Verdict::OK, "whole dots",
        f.unitsPerX == 2 ? "narrow bars of " + std::to_string(2 * unitDots) + " dots, wide of " +
                               std::to_string(5 * unitDots)
                         : "every module is " + std::to_string(unitDots) + " dots");

    // The dots left over go to the far side, after the symbol.
    const int totalDots = roundToInt(length / dot);
    const double before = f.unitsBefore / f.unitsPerX;
    const double afterDots = totalDots - (f.unitsBefore + f.symbolUnits) * unitDots;
    const double after = afterDots / xDots;
    const double needBefore = gs1 ? gs1->quietBefore : 10;
    const double needAfter = gs1 ? gs1->quietAfter : 10;
    add(before + 1e-9 >= needBefore && after + 1e-9 >= needAfter ? Verdict::OK : Verdict::WARN,
        "quiet zones",
        fixed(before, 1) + "X before, " + fixed(after, 1) +
            "X after within the element, expecting " + fixed(needBefore, 0) + "X and " +
            fixed(needAfter, 0) + "X");

    const double height = f.barShare * across * mmPerTwip - 2 * f.bearerX * x;
    const double symbolMm = (f.symbolUnits / static_cast<double>(f.unitsPerX)) * x;
    double needHeight = std::max(6.35, 0.15 * symbolMm); // Code 128's own rule
    if (gs1) needHeight = gs1->heightScales ? gs1->height * x / gs1->nominalX : gs1->height;
    add(height + 1e-9 >= needHeight ? Verdict::OK : Verdict::WARN, "bar height",
        fixed(height, 2) + " mm, expecting at least " + fixed(needHeight, 2) + " mm for X " +
            fixed(x, 3) + " mm");

    if (f.symbology == "GS1-128") {
        const double total = symbolMm + 20 * x;
        add(total <= 165.1 ? Verdict::OK : Verdict::WARN, "length",
            fixed(total, 1) + " mm with quiet zones, expecting at most 165.1 mm");
    }

    out.push_back(colours(e));

    if (!f.readable.empty())
        add(Verdict::OK, "human-readable", "\"" + f.readable + "\"");
    else if (f.symbology == "GS1-128")
        add(Verdict::WARN, "human-readable", "none printed, expecting the data in brackets");
    else
        add(Verdict::OK, "human-readable", "none (not a GS1 symbol)");
    return out;
}

} // namespace bw
