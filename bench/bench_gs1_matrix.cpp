// The GS1 2D encoder once per label, as a per-impression serial encodes again for every
// label: the data checks and the URI alone, then each carrier with libzint's encoding.

#include "barcodes/symbols/Gs1MatrixEncoder.h"

#include <benchmark/benchmark.h>

using namespace bw;

namespace {

constexpr std::string_view text = "(01)09521234543213(10)ABC123(17)261231(21)000042";
constexpr std::string_view domain = "https://id.gs1.org";

void digitalLinkUri(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Gs1MatrixEncoder::digitalLink(text, domain));
}
BENCHMARK(digitalLinkUri)->Unit(benchmark::kMicrosecond);

void encodeCarrier(benchmark::State& state) {
    const auto carrier = static_cast<Gs1Carrier>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(Gs1MatrixEncoder::encode(text, carrier, domain));
}
// 0 GS1 DataMatrix, 1 Digital Link QR Code, 2 Digital Link Data Matrix.
BENCHMARK(encodeCarrier)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace
