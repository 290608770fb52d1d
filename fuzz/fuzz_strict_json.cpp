// The strict JSON reader on any text: it reads or refuses with a StrictJsonError, never
// crashes, whatever the nesting; what it reads has no key twice in one object and dumps to
// text that reads back the same.

#include "framework/base/StrictJson.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Objects under a key "set" fold their keys' case, as a label file's property bags do.
    const bw::StrictJsonOptions options{
        bw::StrictJsonOptions::defaultMaxDepth,
        [](const std::string& path) { return path.ends_with(".set"); }};
    try {
        const auto doc = bw::parseStrictJson(text, options);
        const auto again = bw::parseStrictJson(doc.dump(), options);
        if (again != doc) std::abort();
    } catch (const bw::StrictJsonError&) {
    }
    return 0;
}
