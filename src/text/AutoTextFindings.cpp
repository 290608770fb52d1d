// AutoText: what the element finds about itself as it will print. A picture that cannot be
// read, a text clipped even at FontMinimum, a curve whose text overruns its arc and a PDF417
// symbol larger than its box, or with modules narrower than a dot, would each leave the
// printer wrong: they are FAILs, and the label is refused before its first copy.

#include "framework/base/LabelDates.h"
#include "framework/base/Rounding.h"
#include "framework/base/Utf8.h"
#include "framework/element/DeviceDots.h"
#include "framework/element/Orientation.h"
#include "text/AutoText.h"
#include "text/Pdf417Encoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bw {

namespace {

constexpr int rowOverlap = 3; // twips, as the rows are drawn

// The start of a text for a finding, on one line.
std::string quotedStart(std::string_view text) {
    std::string out;
    std::size_t pos = 0;
    for (int n = 0; pos < text.size() && n < 40; ++n) {
        const char32_t c = utf8::next(text, pos);
        utf8::append(out, c == U'\r' || c == U'\n' ? U' ' : c);
    }
    return "\"" + out + (pos < text.size() ? "...\"" : "\"");
}

std::string points(int twips) {
    char out[32];
    std::snprintf(out, sizeof out, "%g pt", twips / 20.0);
    return out;
}

} // namespace

std::vector<Finding> AutoText::ownFindings(HDC hdc) {
    // A date token that cannot be written out would print as its own markup.
    if (contentKind_ != ATType::A_PDF417 && hasDateTokens(displayText_)) {
        const std::string error = expandDateTokens(displayText_, host().productionDate()).error;
        if (!error.empty())
            return {{Verdict::FAIL, "date",
                     error + "; write it as [date:+90d], [date:+6m:DD MMM YYYY:fr], "
                             "[bestbefore:+6m] or [useby:+5d]"}};
    }
    if (contentKind_ == ATType::A_Graphic || hasPicture() || !pictureFailure_.empty())
        return pictureFindings(hdc);
    const bool curve = Orientation(orientation()).isCurve();
    if (contentKind_ == ATType::A_PDF417 && !curve) return pdf417Findings(hdc);
    std::vector<Finding> out;
    if (curve && (maxArc_ < 0 || maxArc_ > 360))
        out.push_back({Verdict::FAIL, "curve",
                       "MaxArc " + std::to_string(maxArc_) + " degrees, expecting 0 to 360"});
    if (displayText_.empty()) return out;
    if (layoutStale()) PrepareLayout(hdc);
    if (curve) {
        const CurveLayout& c = curve_;
        if (c.codePoints.empty()) return out;
        double angle = 0;
        const auto n = static_cast<std::int64_t>(c.extents.size());
        const double r = double(c.R) - c.fittedHeight;
        if (!curveFitsOK(c.extents, static_cast<std::int64_t>(c.codePoints.size()), n,
                         c.fittedHeight, r, maxArc_, angle))
            out.push_back({Verdict::FAIL, "curve",
                           quotedStart(displayText_) + " does not fit its arc of " +
                               std::to_string(maxArc_) + " degrees even at FontMinimum " +
                               points(fontSizes_.minimumTwips()) +
                               ": its letters would overrun the arc; lengthen MaxArc, enlarge "
                               "the element or shorten the text"});
        return out;
    }
    const int minimum = fontSizes_.minimumTwips();
    const int maximum = fontSizes_.maximumTwips();
    const int across = layout_.layoutHeight; // the box's room across its lines
    if (across > 0 && minimum > across)
        out.push_back({Verdict::FAIL, "FontMinimum",
                       "FontMinimum " + points(minimum) + " is taller than the " + points(across) +
                           " its box holds across a line: " + quotedStart(displayText_) +
                           " would print clipped; lower FontMinimum or enlarge the element"});
    else if (!layout_.fits)
        out.push_back({Verdict::FAIL, "text",
                       quotedStart(displayText_) + " does not fit its box of " +
                           std::to_string(PWidth()) + " x " + std::to_string(PHeight()) +
                           " twips even at FontMinimum " + points(minimum) +
                           ": it would print clipped; lower FontMinimum, enlarge the element "
                           "or shorten the text"});
    // The fit never goes past the box, so a larger limit than the default only says so.
    if (across > 0 && maximum > across && maximum != FontSizeRange::largestTwips)
        out.push_back({Verdict::OK, "FontMaximum",
                       "FontMaximum " + points(maximum) + " is above the " + points(across) +
                           " its box holds across a line, so the box limits the text"});
    return out;
}

std::vector<Finding> AutoText::pdf417Findings(HDC hdc) {
    std::vector<Finding> out;
    std::string symbol;
    try {
        symbol = encodePdf417(displayText_);
    } catch (const Pdf417Error& e) {
        return {{Verdict::FAIL, "PDF417", e.what()}};
    }
    const auto rows = std::count(symbol.begin(), symbol.end(), '\n');
    const std::size_t rowEnd = symbol.find('\r');
    const std::size_t glyphs = rowEnd == std::string::npos ? 0 : rowEnd;
    const int height = fontSizes_.maximumTwips();
    const double moduleTwips = height / 4.0;
    const DeviceDots dots = deviceDots(hdc);
    const int dpi = roundToInt(1440 * dots.x);
    const double exact = moduleTwips * dots.x;
    const int moduleDots = roundToInt(exact);
    char figures[160];
    std::snprintf(figures, sizeof figures, "%zu x %lld modules of %.2f twips, %.2f dots at %d dpi",
                  glyphs * 4, static_cast<long long>(rows), moduleTwips, exact, dpi);
    if (moduleDots < 1) {
        // The surface would print such a module one dot wide, the symbol wider than laid out.
        const int least = static_cast<int>(std::floor(2 / dots.x)) + 1;
        return {{Verdict::FAIL, "whole dots",
                 std::string(figures) +
                     ": a module must round to at least one whole dot; "
                     "FontMaximum needs at least " +
                     std::to_string(least) + " twips (" + points(least) + ")"}};
    }
    out.push_back({Verdict::OK, "PDF417",
                   std::string(figures) + ", every module printed " + std::to_string(moduleDots) +
                       " dots wide"});
    const double width = double(glyphs) * 4 * moduleDots / dots.x;
    const double tall = rows > 0 ? double(rows) * (height - rowOverlap) + rowOverlap : 0;
    char size[160];
    std::snprintf(size, sizeof size, "the symbol is %.0f x %.0f twips, the element %d x %d", width,
                  tall, PWidth(), PHeight());
    if (width > PWidth() + 0.5 || tall > PHeight() + 0.5)
        out.push_back({Verdict::FAIL, "size",
                       std::string(size) + ": the part past the element is cut off or prints "
                                           "over its neighbours; enlarge the element, lower "
                                           "FontMaximum or shorten the data"});
    return out;
}

} // namespace bw
