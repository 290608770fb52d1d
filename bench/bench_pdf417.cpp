// PDF417 symbols of AutoText: encoding the data into rows of the bar font's characters, and
// drawing those rows on a 600 dpi raster page with every module on whole dots.

#include "framework/gdi/Gdi.h"
#include "framework/gdi/PrinterProfile.h"
#include "text/Pdf417Encoder.h"

#include <benchmark/benchmark.h>
#include <string>

using namespace bw;

namespace {

const std::string shortData = "Café Crème · 2026";

// A traceability record of about 300 characters, as packing lines print them.
std::string longData() {
    std::string s;
    while (s.size() < 300)
        s += "LOT 0041;PACKED 2026-03-15;BEST BEFORE 2026-04-12;SITE UK AB123 EC;";
    return s;
}

void BM_Pdf417Encode(benchmark::State& state) {
    const std::string data = state.range(0) ? longData() : shortData;
    for (auto _ : state) benchmark::DoNotOptimize(encodePdf417(data));
}
BENCHMARK(BM_Pdf417Encode)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_Pdf417DrawRows600Dpi(benchmark::State& state) {
    PrinterProfile profile = PrinterProfile::builtinPdf();
    profile.format = "png";
    const HDC page = gdi::CreatePrinterDC(profile, DEVMODE{});
    gdi::StartDoc(page, DOCINFO{"bench", "/tmp/bw-bench-pdf417.png"});
    gdi::StartPage(page);
    gdi::SetMapMode(page, MM_TWIPS);
    LOGFONT bars;
    bars.lfFaceName = "BW Bars";
    bars.lfHeight = 60;
    const HGDIOBJ font = gdi::CreateFontIndirect(bars);
    const HGDIOBJ previous = gdi::SelectObject(page, font);
    const std::string symbol = encodePdf417(longData());
    for (auto _ : state) {
        int y = 0;
        for (std::size_t at = 0, end; (end = symbol.find("\r\n", at)) != std::string::npos;
             at = end + 2, y -= 57)
            gdi::TextOut(page, 0, y, std::string_view(symbol).substr(at, end - at));
    }
    gdi::SelectObject(page, previous);
    gdi::DeleteObject(font);
    gdi::AbortDoc(page); // nothing is written
    gdi::DeleteDC(page);
}
BENCHMARK(BM_Pdf417DrawRows600Dpi)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace
