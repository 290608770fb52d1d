#pragma once
// The counters in a barcode element's data: the token text as the host set it, its untouched
// template for resets, and whether it holds label or impression counters. The steps work on the
// token text only and say whether they ran; the element then derives its code, encodes it,
// redraws and asks to be saved. Each element brings its carry rule: Code 128 data keeps its
// width and wraps (Drop), a GS1 2D serial grows rather than repeat one (Widen).
//
//   TokenCounters counters{CounterCarry::Drop};
//   counters.take("(10)[+]0099 (21)A");    // code(false): "(10)0099(21)A"
//   if (counters.labelStep()) recode();    // token text: "(10)[+]0100 (21)A"

#include "framework/base/LabelDates.h"
#include "framework/counters/IncrementCounters.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace bw {

class TokenCounters {
public:
    explicit TokenCounters(CounterCarry carry) : carry_(carry) {}

    // `text` becomes the token text and the template; its tokens set the counter flags.
    void take(const std::string& text);
    // No token text, no template, no counters: a new element, or one just loaded.
    void clear();

    const std::string& tokenText() const { return tokenText_; }
    const std::string& templateText() const { return templateText_; }
    bool hasLabelIncr() const { return hasLabelIncr_; }
    bool hasImpressionIncr() const { return hasImpressionIncr_; }

    // The code of the token text: without counters the token text itself, whose spaces are
    // data; with them, codeOf(token text).
    std::string code(bool completeSSCC) const;
    // What the symbol encodes: code(), its date tokens given as GS1 dates counted from
    // `productionDate`, and characters held literally (taken from data) as themselves, never
    // counters or dates.
    std::string encodedCode(bool completeSSCC, const CivilDate& productionDate) const;
    // `t` with every SSCC completed by its check digit (when `completeSSCC`), then its tokens
    // and spaces removed: a space ends a counter and is no part of the code.
    static std::string codeOf(std::string_view t, bool completeSSCC);

    // `s` with the counter at code point `i` (1-based) advanced by one under this carry rule.
    std::string insertIncrement(std::string_view s, std::int64_t i) const;

    // With label counters: every "[+]", then every "[+0]" counter advances. False: no step ran.
    bool labelStep();
    // With impression counters: every "[++]", then every "[++0]" counter advances.
    bool impressionStep();
    // With impression counters: each "[++0]" counter goes back to its value in the template.
    // False also when the token text has no "[++0]", so nothing is put back.
    bool resetStep();

private:
    std::string tokenText_;
    std::string templateText_;
    bool hasLabelIncr_ = false;
    bool hasImpressionIncr_ = false;
    CounterCarry carry_;
};

} // namespace bw
