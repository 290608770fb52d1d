// The GS1 AI checker on random bracketed texts: it must never crash, must place every finding
// inside the text, and whatever it passes must be AIs of the table whose data stays in the GS1
// character sets (82, with '#' of set 39 and '=' of base64url) and fits one symbol.

#include "barcodes/gs1/Gs1AiCheck.h"
#include "barcodes/gs1/Gs1AiTable.h"
#include "barcodes/symbols/Gs1Encoder.h"
#include "framework/base/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bw;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto elements = Gs1AiCheck::elementStrings(text);
    Gs1AiCheck::pairingWarnings(elements);
    const auto finding = Gs1AiCheck::check(elements);
    if (finding) {
        if (finding->message.empty() || finding->position == 0 ||
            finding->position > utf8::countCodePoints(text))
            __builtin_trap();
        return 0;
    }
    if (Gs1AiCheck::dataCharacters(elements) > Gs1AiCheck::maxDataCharacters) __builtin_trap();
    for (const Gs1ElementString& e : elements) {
        if (!Gs1AiTable::find(e.ai)) __builtin_trap();
        for (std::size_t pos = 0; pos < e.data.size();) {
            const char32_t c = utf8::next(e.data, pos);
            if (!Gs1AiCheck::inCharacterSet82(c) && c != U'#' && c != U'=') __builtin_trap();
        }
    }
    if (Gs1Encoder::IsValidAiFormat(text)) Gs1Encoder::InsertFunc1(text);
    return 0;
}
