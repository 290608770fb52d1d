// The GS1 2D encoder's data checks and Digital Link URIs on random input: the first byte picks
// the carrier, a line of domain may follow ("domain\ntext"). It must never crash; whatever it
// passes must be AIs of the table, a URI must start with its domain and carry only URI
// characters, and a symbol's matrix must be whole.

#include "barcodes/gs1/Gs1AiTable.h"
#include "barcodes/gs1/Gs1DigitalLink.h"
#include "barcodes/symbols/Gs1MatrixEncoder.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

bool uriCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view("-._~%/?=&:").find(c) != std::string_view::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bw;
    if (size == 0) return 0;
    const auto carrier = static_cast<Gs1Carrier>(data[0] % 4);
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string_view domain = Gs1DigitalLink::defaultDomain;
    if (const std::size_t line = text.find('\n'); line != std::string_view::npos) {
        domain = text.substr(0, line);
        text = text.substr(line + 1);
    }
    if (text.size() > 400) return 0; // the symbols hold a few hundred characters at most

    const Gs1CheckedText checked = Gs1MatrixEncoder::check(text);
    if (checked.status == Gs1MatrixStatus::Encoded) {
        for (const Gs1ElementString& e : checked.elements)
            if (!Gs1AiTable::find(e.ai)) __builtin_trap();
    } else if (checked.error.empty()) {
        __builtin_trap();
    }

    const Gs1MatrixEncoder::Uri uri = Gs1MatrixEncoder::digitalLink(text, domain);
    if (uri.status == Gs1MatrixStatus::Encoded) {
        if (!uri.uri.starts_with(domain.substr(0, domain.size() - (domain.ends_with('/') ? 1 : 0))))
            __builtin_trap();
        for (const char c : uri.uri)
            if (!uriCharacter(c)) __builtin_trap();
    } else if (uri.error.empty() || !uri.uri.empty()) {
        __builtin_trap();
    }

    const Gs1MatrixSymbol s = Gs1MatrixEncoder::encode(text, carrier, domain);
    if (s.encoded()) {
        if (s.rows <= 0 || s.columns <= 0 ||
            s.modules.size() !=
                static_cast<std::size_t>(s.rows) * static_cast<std::size_t>(s.columns))
            __builtin_trap();
    } else if (s.error.empty() || !s.modules.empty()) {
        __builtin_trap();
    }
    return 0;
}
