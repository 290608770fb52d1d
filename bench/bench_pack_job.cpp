// A paced run to a print queue, one pack: from the pack the sensor reported (after its
// debounce) to its label's job accepted by a private CUPS server, on a roll of one label a
// sheet: the document started, the label drawn, its sheet ended, the job spooled, created and
// sent. Wall-clock, since the server is a process of its own; reports the median and the 95th
// percentile. The sensor's debounce lag comes on top.

#include "framework/gdi/Gdi.h"
#include "framework/gdi/ScopedSelect.h"
#include "printing/LabelForm.h"
#include "printing/LabelPrinter.h"
#include "support/CupsTestSupport.h"
#include "support/PrivateCups.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

using namespace bw;

namespace {

// A small label: three lines of text and a bar pattern.
class PackElement final : public PrintableElement, public PrintGeometry {
public:
    std::string PrintProblem(HDC) override { return {}; }
    std::uint32_t DrawingStamp() override { return ++stamp_; }
    void LPrint(HDC hdc) override {
        LOGFONT lf;
        lf.lfHeight = 200;
        lf.lfFaceName = "Arial";
        {
            const ScopedSelect font(hdc, UniqueGdiObject(gdi::CreateFontIndirect(lf)));
            gdi::SetBkMode(hdc, TRANSPARENT);
            gdi::TextOut(hdc, 150, 100, "Oat & Honey Biscuits 200 g");
            gdi::TextOut(hdc, 150, 330, "Best before: 12/2025");
            gdi::TextOut(hdc, 150, 560, "Lot L" + std::to_string(stamp_));
        }
        const ScopedSelect brush(hdc, gdi::GetStockObject(BLACK_BRUSH));
        const ScopedSelect pen(hdc, gdi::GetStockObject(NULL_PEN));
        for (int i = 0; i < 30; ++i) {
            const int x = 3600 + i * 55 + (i % 3) * 10;
            gdi::Rectangle(hdc, x, 1100, x + 20 + (i % 4) * 12, 1950);
        }
    }
    void DoLabelIncrement() override {}
    void DoImpressionIncrement() override {}
    void DoResetIncr() override {}
    double CentreAngle() override { return 0; }
    void setCentreAngle(double) override {}
    PrintGeometry& object() override { return *this; }
    std::int32_t PLeft() override { return 0; }
    void setPLeft(std::int32_t) override {}
    std::int32_t PTop() override { return 0; }
    void setPTop(std::int32_t) override {}
    std::int32_t PWidth() override { return 5618; }
    std::int32_t PHeight() override { return 2160; }
    std::int16_t orientation() override { return 0; }
    void setOrientation(std::int16_t) override {}

private:
    std::uint32_t stamp_ = 0;
};

class PackForm final : public LabelForm, public LabelControl {
public:
    PackElement element;
    std::int32_t ControlCount() override { return 1; }
    LabelControl& Controls(std::int32_t) override { return *this; }
    std::string Tag() override { return "P"; }
    bool GetHasLabelIncr() override { return true; }
    bool GetHasImpressionIncr() override { return false; }
    PrintableElement& oref() override { return element; }
};

void BM_PackToJobAccepted(benchmark::State& state) {
    if (!test::PrivateCups::available()) {
        state.SkipWithError("cupsd is not installed");
        return;
    }
    test::PrivateCups cups;
    cups.addQueue("Roll", test::thermalPpd());
    LabelPrinter engine;
    std::int16_t down = 1;
    std::int16_t paper = 3;
    if (!engine.SetPageParameters("Roll", 1, down, 1, 1, 101.6f, 40, 6, 1, paper, Variant(99.1f),
                                  Variant(38.1f))) {
        state.SkipWithError("the queue is not listed");
        return;
    }
    PackForm form;
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        engine.StartRun("pack");
        engine.PrintLabel(form, 1);
        const bool accepted = engine.EndRun();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        if (!accepted) {
            state.SkipWithError("the job was not accepted");
            break;
        }
    }
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    state.counters["max_ms"] = ms.back();
}
BENCHMARK(BM_PackToJobAccepted)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace
