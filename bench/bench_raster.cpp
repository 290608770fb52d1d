// Pages for a label printer's queue as CUPS raster: a 4 x 6 in label at 203 dpi with a field
// of bars, rendered, turned into 1 bit per dot and written compressed. Reports pages per
// second and bytes per page; the document goes to a file, so no print server is needed.

#include "framework/gdi/Gdi.h"
#include "framework/gdi/PrinterProfile.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>

using namespace bw;
namespace fs = std::filesystem;

namespace {

void RasterPages(benchmark::State& state) {
    PrinterProfile printer;
    printer.name = "Thermal 203";
    printer.format = "cups-raster";
    printer.dpiX = printer.dpiY = 203;
    printer.papers = {{DMPAPER_USER + 1, {101.6, 152.4}}};
    DEVMODE settings;
    settings.dmPaperSize = DMPAPER_USER + 1;
    const HDC hdc = gdi::CreatePrinterDC(printer, settings);
    const fs::path out = fs::temp_directory_path() / "bench-raster.ras";
    const auto pages = static_cast<int>(state.range(0));
    const HBRUSH black = gdi::GetStockObject(BLACK_BRUSH);
    for (auto _ : state) {
        gdi::StartDoc(hdc, DOCINFO{"bench", out.string()});
        for (int p = 0; p < pages; ++p) {
            gdi::StartPage(hdc);
            for (int bar = 0; bar < 60; ++bar)
                gdi::FillRect(hdc, RECT{100 + bar * 10, 200, 104 + bar * 10 + bar % 3, 600}, black);
            gdi::EndPage(hdc);
        }
        if (gdi::EndDoc(hdc) <= 0) state.SkipWithError("the raster file was not written");
    }
    state.counters["pages/s"] =
        benchmark::Counter(double(state.iterations()) * pages, benchmark::Counter::kIsRate);
    std::error_code ec;
    state.counters["bytes/page"] = double(fs::file_size(out, ec)) / pages;
    fs::remove(out, ec);
    gdi::DeleteDC(hdc);
}
BENCHMARK(RasterPages)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace
