/*
 * Holds Code 128's symbol and stop module patterns, copied from byte spans, and turns symbol
 * values into one run of modules. Construction checks that each span has at least as many bytes as
 * its array and that every module is 0 or 1. fromResources takes both spans from the library's
 * resources. pattern() gives one value's slice, and barsOf() joins the slices of a value sequence
 * and appends the stop pattern.
 */
#include "barcodes/symbols/Code128Patterns.h"

#include "framework/base/ErrorInfo.h"
#include "framework/base/HostError.h"
#include "framework/platform/Resources.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace bw {

namespace {

// The runtime's number for a resource the library does not hold.
constexpr std::int32_t resourceNotFound = 326;

// Only the first N bytes are checked and copied; any further bytes are ignored. The first module
// that is not 0 or 1 throws, naming its offset.
template <std::size_t N>
void copyModules(std::span<const std::byte> from, std::array<std::uint8_t, N>& to,
                 std::string_view name) {
    if (from.size() < N)
        throw HostError(err::subscriptOutOfRange,
                        "Table " + std::string(name) + " has " + std::to_string(from.size()) +
                            " bytes, expecting at least " + std::to_string(N));
    for (std::size_t i = 0; i < N; ++i) {
        const auto module = std::to_integer<std::uint8_t>(from[i]);
        if (module > 1)
            throw HostError(err::invalidProcedureCall, "Invalid module " + std::to_string(module) +
                                                           " at offset " + std::to_string(i) +
                                                           " of table " + std::string(name) +
                                                           ", expecting 0 or 1");
        to[i] = module;
    }
}

// An empty resource counts as missing, and the error uses the runtime's number 326.
std::span<const std::byte> resource(std::string_view name) {
    const std::span<const std::byte> bytes = resources::resourceByName(name);
    if (bytes.empty())
        throw HostError(resourceNotFound,
                        "Resource with identifier " + std::string(name) + " not found");
    return bytes;
}

} // namespace

// The patterns are copied, so the spans need not outlive the object.
Code128Patterns::Code128Patterns(std::span<const std::byte> symbols,
                                 std::span<const std::byte> stop) {
    copyModules(symbols, symbols_, "EAN128");
    copyModules(stop, stop_, "EAN128STOP");
}

Code128Patterns Code128Patterns::fromResources() {
    return Code128Patterns(resource("ean128"), resource("ean128stop"));
}

// Value v selects bytes v × symbolModules onward. The span points into this object and stays valid
// only while the object lives.
std::span<const std::uint8_t, Code128Patterns::symbolModules>
Code128Patterns::pattern(std::uint8_t value) const {
    if (value >= valueCount)
        throw HostError(err::subscriptOutOfRange,
                        "Invalid symbol value " + std::to_string(value) + ", expecting 0 to 105");
    return std::span<const std::uint8_t, symbolModules>(symbols_.data() + value * symbolModules,
                                                        symbolModules);
}

// The values are emitted in the order given, and only the stop pattern is added. An out-of-range
// value throws from pattern() and no bars are returned. The reserve matches the final size
// exactly.
std::vector<std::uint8_t> Code128Patterns::barsOf(std::span<const std::uint8_t> codes) const {
    std::vector<std::uint8_t> bars;
    bars.reserve(codes.size() * symbolModules + stopModules);
    for (const std::uint8_t value : codes) {
        const auto modules = pattern(value);
        bars.insert(bars.end(), modules.begin(), modules.end());
    }
    bars.insert(bars.end(), stop_.begin(), stop_.end());
    return bars;
}

} // namespace bw
