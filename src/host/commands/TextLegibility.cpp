#include "host/commands/TextLegibility.h"

#include "framework/base/BarFont.h"
#include "framework/element/Element.h"
#include "framework/gdi/FontCatalog.h"
#include "framework/gdi/Gdi.h"
#include "framework/gdi/TraceLog.h"
#include "framework/gdi/UniqueDC.h"

#include <cmath>
#include <cstdlib>

namespace bw::host {

namespace {

// Regulation (EU) No 1169/2011, Article 13(2) and (3), Annex IV: an x-height of at least
// 1.2 mm, or 0.9 mm where the largest surface of the pack is less than 80 cm².
constexpr double xHeightMm = 1.2;
constexpr double smallPackXHeightMm = 0.9;
constexpr double smallPackCm2 = 80;

constexpr double mmPerTwip = 25.4 / 1440;

// A number after `key` in a trace description ("Liberation Sans h=240 esc=0 w=400 i=0").
double field(const std::string& s, std::string_view key) {
    const auto at = s.find(key);
    return at == std::string::npos ? 0 : std::atof(s.c_str() + at + key.size());
}

} // namespace

double TextLegibility::minimumFor(std::optional<double> largestSurface) {
    return largestSurface && *largestSurface < smallPackCm2 ? smallPackXHeightMm : xHeightMm;
}

std::vector<PrintedText> TextLegibility::texts(Element& element) {
    // 1440 dots an inch: a logical unit of the trace is a twip, as on a label's recording.
    const UniqueDC trace(gdi::CreateTraceDC());
    element.LPrint(trace.get());
    std::vector<PrintedText> out;
    for (const TraceCall& call : gdi::GetTrace(trace.get())->named("TextOut")) {
        const auto bar = call.text.rfind('|');
        if (bar == std::string::npos) continue;
        const std::string text = call.text.substr(0, bar);
        if (text.find_first_not_of(" \t") == std::string::npos) continue;
        const std::string font = call.text.substr(bar + 1);
        const auto h = font.find(" h=");
        const std::string family = font.substr(0, h);
        if (h == std::string::npos || barfont::isBarFont(family)) continue;
        const double height = field(font, " h=");
        const auto face = FontCatalog::instance().resolve(family, field(font, " w=") >= 600,
                                                          field(font, " i=") != 0);
        if (!face || height == 0) continue;
        const FaceMetrics& m = face->metrics();
        // A positive height is the cell, a negative one the em.
        const double unitsPerTwip = height > 0 ? m.cellHeight() / height : m.unitsPerEm / -height;
        out.push_back({text, family, std::fabs(height) / 20, m.xHeight / unitsPerTwip * mmPerTwip});
    }
    return out;
}

} // namespace bw::host
