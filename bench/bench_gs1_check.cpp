// The GS1 checks a GS1-128 text goes through each time it is encoded (a counter step encodes
// again): the AI table, the components and their content checks, then the whole encoding.

#include "barcodes/gs1/Gs1AiCheck.h"
#include "barcodes/symbols/Gs1Encoder.h"

#include <benchmark/benchmark.h>

using namespace bw;

namespace {

constexpr std::string_view text = "(01)09506000134352(17)261231(10)ABC123(21)000042";

void checkFourElementStrings(benchmark::State& state) {
    for (auto _ : state) {
        const auto elements = Gs1AiCheck::elementStrings(text);
        benchmark::DoNotOptimize(Gs1AiCheck::check(elements));
    }
}
BENCHMARK(checkFourElementStrings)->Unit(benchmark::kMicrosecond);

void encodeFourElementStrings(benchmark::State& state) {
    const Gs1Encoder encoder(Code128Patterns::fromResources());
    for (auto _ : state) benchmark::DoNotOptimize(encoder.GetEanCode(text, CodeTypes::ctEAN13));
}
BENCHMARK(encodeFourElementStrings)->Unit(benchmark::kMicrosecond);

} // namespace
