// GS1Code2D: counters in the token text. A counter grows as AutoText's do (99 becomes 100): a
// serial that wrapped would repeat one already printed, while one that outgrows its AI stops
// the run.

#include "barcodes/GS1Code2D.h"
#include "barcodes/Gs1Encoder.h"
#include "framework/counters/IncrementCounters.h"
#include "framework/errorlog/Guarded.h"

#include <algorithm>

namespace bw {

// Without counters the token text is the code, spaces and all, for the checks to refuse; with
// them a space ends a counter and is removed, and an SSCC gets its check digit.
std::string GS1Code2D::derivedCode() const {
    if (!hasLabelIncr_ && !hasImpressionIncr_) return tokenText_;
    std::string code = stripIncrementTokens(Gs1Encoder::SSCCCheck(tokenText_));
    std::erase(code, ' ');
    return code;
}

std::string GS1Code2D::InsertIncrement(const std::string& s, std::int16_t i) {
    return guarded(host(), tagFor("InsertIncrement"), s,
                   [&] { return insertIncrement(s, i, CounterCarry::Widen); });
}

void GS1Code2D::codeFromTokens() {
    text_ = derivedCode();
    encode();
    RequestRedraw();
    raisePlsSaveMe();
}

void GS1Code2D::DoLabelIncrement() {
    guarded(host(), tagFor("DoLabelIncrement"), [&] {
        if (!hasLabelIncr_) return;
        tokenText_ = labelIncrementStep(tokenText_, CounterCarry::Widen).text;
        codeFromTokens();
    });
}

void GS1Code2D::DoImpressionIncrement() {
    if (!hasImpressionIncr_) return;
    tokenText_ = impressionIncrementStep(tokenText_, CounterCarry::Widen).text;
    codeFromTokens();
}

void GS1Code2D::DoResetIncr() {
    guarded(host(), tagFor("DoResetIncr"), [&] {
        if (!hasImpressionIncr_) return;
        CounterStep reset = resetIncrementStep(tokenText_, templateText_);
        if (reset.tokens == 0) return;
        tokenText_ = std::move(reset.text);
        codeFromTokens();
    });
}

} // namespace bw
