// GS1Code2D: counters in the token text. A counter grows as AutoText's do (99 becomes 100): a
// serial that wrapped would repeat one already printed, while one that outgrows its AI stops
// the run.

#include "barcodes/elements/GS1Code2D.h"
#include "framework/base/LabelDates.h"
#include "framework/errorlog/Guarded.h"

namespace bw {

// Without counters the token text is the code, spaces and all, for the checks to refuse; with
// them a space ends a counter and is removed, and an SSCC gets its check digit.
std::string GS1Code2D::derivedCode() const {
    return counters_.encodedCode(/*completeSSCC=*/true, host().productionDate());
}

// Not saved: the date follows the clock, and the file keeps the token.
void GS1Code2D::followClock() {
    guarded(host(), tagFor("followClock"), [&] {
        if (!hasDateTokens(counters_.tokenText())) return;
        std::string code = derivedCode();
        if (code == text_) return;
        text_ = std::move(code);
        encode();
        RequestRedraw();
    });
}

std::string GS1Code2D::InsertIncrement(const std::string& s, std::int16_t i) {
    return guarded(host(), tagFor("InsertIncrement"), s,
                   [&] { return counters_.insertIncrement(s, i); });
}

void GS1Code2D::codeFromTokens() {
    text_ = derivedCode();
    encode();
    RequestRedraw();
    raisePlsSaveMe();
}

void GS1Code2D::DoLabelIncrement() {
    guarded(host(), tagFor("DoLabelIncrement"), [&] {
        if (counters_.labelStep()) codeFromTokens();
    });
}

void GS1Code2D::DoImpressionIncrement() {
    if (counters_.impressionStep()) codeFromTokens();
}

void GS1Code2D::DoResetIncr() {
    guarded(host(), tagFor("DoResetIncr"), [&] {
        if (counters_.resetStep()) codeFromTokens();
    });
}

} // namespace bw
