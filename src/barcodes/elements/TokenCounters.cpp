/*
 * take stores the text as both token text and template and scans it once for the flags. The steps
 * rewrite only the token text through the shared counter functions, under the element's carry
 * rule. code and encodedCode derive data from the token text without changing anything.
 */
#include "barcodes/elements/TokenCounters.h"

#include "barcodes/symbols/Gs1Encoder.h"
#include "framework/base/LiteralText.h"

#include <algorithm>

namespace bw {

void TokenCounters::take(const std::string& text) {
    templateText_ = tokenText_ = text;
    const TokenScan scan = scanIncrementTokens(text);
    hasLabelIncr_ = scan.hasLabelIncr;
    hasImpressionIncr_ = scan.hasImpressionIncr;
}

// Rebuilding from carry_ resets every other field to its default while keeping the carry rule.
void TokenCounters::clear() {
    *this = TokenCounters(carry_);
}

std::string TokenCounters::code(bool completeSSCC) const {
    return hasLabelIncr_ || hasImpressionIncr_ ? codeOf(tokenText_, completeSSCC) : tokenText_;
}

std::string TokenCounters::codeOf(std::string_view t, bool completeSSCC) {
    std::string code =
        stripIncrementTokens(completeSSCC ? Gs1Encoder::SSCCCheck(t) : std::string(t));
    // Spaces are removed only after the tokens are stripped, since a space ends a counter token.
    std::erase(code, ' ');
    return code;
}

std::string TokenCounters::insertIncrement(std::string_view s, std::int64_t i) const {
    return bw::insertIncrement(s, i, carry_);
}

bool TokenCounters::labelStep() {
    if (!hasLabelIncr_) return false;
    tokenText_ = labelIncrementStep(tokenText_, carry_).text;
    return true;
}

bool TokenCounters::impressionStep() {
    if (!hasImpressionIncr_) return false;
    tokenText_ = impressionIncrementStep(tokenText_, carry_).text;
    return true;
}

bool TokenCounters::resetStep() {
    if (!hasImpressionIncr_) return false;
    CounterStep reset = resetIncrementStep(tokenText_, templateText_);
    // A reset that put back no token reports that nothing ran and leaves the token text as it was.
    if (reset.tokens == 0) return false;
    tokenText_ = std::move(reset.text);
    return true;
}

std::string TokenCounters::encodedCode(bool completeSSCC, const CivilDate& productionDate) const {
    std::string text = code(completeSSCC);
    if (!hasDateTokens(text)) return plainText(text);
    return plainText(expandDateTokens(text, productionDate, DateTarget::Gs1).text);
}

} // namespace bw
