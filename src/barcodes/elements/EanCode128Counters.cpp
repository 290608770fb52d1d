// EanCode128: counters in the token text. A barcode's data has a fixed length, so a counter
// keeps its width and wraps (99 becomes 00) instead of growing as AutoText's do.

#include "barcodes/elements/EanCode128.h"
#include "framework/base/LabelDates.h"
#include "framework/errorlog/Guarded.h"

namespace bw {

std::string EanCode128::StripCodeTokens(const std::string& t) const {
    return TokenCounters::codeOf(t, hasSSCC_);
}

// Without counters the token text is the code, spaces and all.
std::string EanCode128::derivedCode() const {
    return counters_.encodedCode(hasSSCC_, host().productionDate());
}

// Not saved: the date follows the clock, and the file keeps the token.
void EanCode128::followClock() {
    guarded(host(), tagFor("followClock"), [&] {
        if (!hasDateTokens(counters_.tokenText())) return;
        std::string code = derivedCode();
        if (code == text_) return;
        text_ = std::move(code);
        GetEanCode();
        RequestRedraw();
    });
}

std::string EanCode128::InsertIncrement(const std::string& s, std::int16_t i) {
    return guarded(host(), tagFor("InsertIncrement"), s,
                   [&] { return counters_.insertIncrement(s, i); });
}

void EanCode128::codeFromTokens() {
    text_ = derivedCode();
    GetEanCode();
    RequestRedraw();
    raisePlsSaveMe();
}

void EanCode128::DoLabelIncrement() {
    guarded(host(), tagFor("DoLabelIncrement"), [&] {
        if (counters_.labelStep()) codeFromTokens();
    });
}

void EanCode128::DoImpressionIncrement() {
    if (counters_.impressionStep()) codeFromTokens();
}

void EanCode128::DoResetIncr() {
    guarded(host(), tagFor("DoResetIncr"), [&] {
        if (counters_.resetStep()) codeFromTokens();
    });
}

} // namespace bw
