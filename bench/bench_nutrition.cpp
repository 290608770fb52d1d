// The nutrition panels as a print run meets them: laying a filled panel out at its print size
// and recording it once, on a recording of the default printer, as LabelPrinter records each
// label. A NutriBox lays out seven children and fits every one twice (before and after their
// fonts are harmonised); a USNF builds six fonts and draws about fifty texts and rules.

#include "framework/gdi/Gdi.h"
#include "framework/gdi/PrinterProfile.h"
#include "framework/platform/HeadlessHost.h"
#include "nutrition/panels/NutriBox.h"
#include "nutrition/panels/USNF.h"

#include <benchmark/benchmark.h>
#include <string>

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

// One label's recording: a twip frame on the printer's context, drawn and closed.
template <class Element>
void recordOnce(HDC printer, Element& panel) {
    const RECT frame{0, 0, 14000, 14000}; // 0.01 mm
    const HDC rec = gdi::CreateEnhMetaFile(printer, &frame);
    panel.LPrint(rec);
    gdi::DeleteEnhMetaFile(gdi::CloseEnhMetaFile(rec));
}

void BM_NutriBoxLayOutAndRecord(benchmark::State& state) {
    HeadlessHost host;
    NutriBox panel(host);
    panel.setPWidth(5378);
    panel.setPHeight(3500);
    panel.ClearLines();
    for (const char* v : {"450", "1890", "10.2", "61.3", "21.5", "17.8", "3.1", "6.9", "0.05"}) {
        std::string value = v;
        panel.Add100Data(value, true);
        value = v;
        panel.AddPackData(value, true);
    }
    const HDC printer = printerInTwips();
    for (auto _ : state) recordOnce(printer, panel); // every print lays the panel out anew
    gdi::DeleteDC(printer);
}
BENCHMARK(BM_NutriBoxLayOutAndRecord)->Unit(benchmark::kMillisecond);

void BM_USNFLayOutAndRecord(benchmark::State& state) {
    HeadlessHost host;
    USNF panel(host);
    panel.setPWidth(3600);
    panel.setPHeight(4800);
    panel.SetData("230^70^8g^1g^0g^0mg^20mg^37g^4g^12g^5g^0%^0%^2%^10%^12%^5%^0%^1%^12%^16%^"
                  "2/3 cup (55g)^About 8");
    panel.setAutoRefresh(false); // no design view: a change only marks the layout stale
    const HDC printer = printerInTwips();
    for (auto _ : state) {
        panel.NotifyChange(); // the layout too, not only the drawing
        recordOnce(printer, panel);
    }
    gdi::DeleteDC(printer);
}
BENCHMARK(BM_USNFLayOutAndRecord)->Unit(benchmark::kMillisecond);

} // namespace
