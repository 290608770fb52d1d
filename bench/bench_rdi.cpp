// The daily-amount panel as a print run meets it: every LPrint lays the 28 children out anew
// (the layout is not cached between labels), applies the five lights and records the label
// on a recording of the default printer, as LabelPrinter records each label.

#include "framework/gdi/Gdi.h"
#include "framework/gdi/PrinterProfile.h"
#include "framework/platform/HeadlessHost.h"
#include "nutrition/panels/RDI.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace bw;

namespace {

HDC printerInTwips() {
    const PrinterProfile printer = PrinterProfile::builtinPdf();
    const HDC hdc = gdi::CreatePrinterDC(printer, DEVMODE{});
    const int w = gdi::GetDeviceCaps(hdc, HORZRES);
    const int h = gdi::GetDeviceCaps(hdc, VERTRES);
    gdi::SetMapMode(hdc, MM_ANISOTROPIC);
    gdi::SetWindowExtEx(hdc, w * 1440 / printer.dpiX, -(h * 1440 / printer.dpiY));
    gdi::SetViewportExtEx(hdc, w, -h);
    return hdc;
}

void BM_RDILayOutAndRecord(benchmark::State& state) {
    // Without a data directory the lozenge pictures are written beside the working directory:
    // work in a scratch folder.
    std::string scratch = (std::filesystem::temp_directory_path() / "bwbench-XXXXXX").string();
    if (!::mkdtemp(scratch.data())) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(scratch);
    {
        HeadlessHost host;
        RDI panel(host);
        panel.setPWidth(6000);
        panel.setPHeight(2940);
        panel.SetHeader("Each 45g serving contains");
        panel.SetEnergyValues("812kJ^193kcal");
        panel.SetValues("^7.7g^3.1g^5.4g^0.1g");
        panel.SetColorTexts("LOW^MED^HIGH^LOW^LOW");
        panel.SetPercents("10%^11%^16%^6%^2%");
        panel.SetColorCodes("0^2^1^3^3");
        panel.SetFooter("of an adult's reference intake^Typical values per 100g");
        const HDC printer = printerInTwips();
        const RECT frame{0, 0, 12000, 6000}; // 0.01 mm
        for (auto _ : state) {
            const HDC rec = gdi::CreateEnhMetaFile(printer, &frame);
            panel.LPrint(rec);
            gdi::DeleteEnhMetaFile(gdi::CloseEnhMetaFile(rec));
        }
        gdi::DeleteDC(printer);
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(scratch);
}
BENCHMARK(BM_RDILayOutAndRecord)->Unit(benchmark::kMillisecond);

} // namespace
