// The counters of the barcode elements: which steps run (and so which ask to be saved), the
// carry rule each instance keeps, and the code derived from the token text.

#include "barcodes/elements/TokenCounters.h"

#include <gtest/gtest.h>
#include <string>

using namespace bw;

namespace {
constexpr CounterCarry widen = CounterCarry::Widen;
constexpr CounterCarry drop = CounterCarry::Drop;
} // namespace

TEST(TokenCounters, StepsRunOnlyForTheirCountersAndKeepTheTemplate) {
    struct Case {
        CounterCarry carry;
        const char* text;
        const char* steps; // L label, I impression, R reset
        const char* ran;   // per step: 1 ran, 0 did not
        const char* tokens;
        const char* code;
    } cases[] = {
        /*0*/ {drop, "(10)[+]99", "L", "1", "(10)[+]00", "(10)00"},    // Code 128 wraps
        /*1*/ {widen, "(10)[+]99", "L", "1", "(10)[+]100", "(10)100"}, // GS1 2D grows
        /*2*/ {drop, "(10)[+0]Zz9 (21)[+]1", "L", "1", "(10)[+0]Aa0 (21)[+]2", "(10)Aa0(21)2"},
        /*3*/ {drop, "(10)[++]007", "LR", "00", "(10)[++]007", "(10)007"}, // no "[++0]" to reset
        /*4*/ {widen, "(10)[++0]99", "IIR", "111", "(10)[++0]99", "(10)99"},
        /*5*/ {drop, "(10)[+]5", "IR", "00", "(10)[+]5", "(10)5"},
        /*6*/ {drop, "(10)[+] (21)A", "L", "1", "(10)[+] (21)A", "(10)(21)A"}, // empty counter
        /*7*/ {widen, "(10)AB 12", "LIR", "000", "(10)AB 12", "(10)AB 12"},    // no tokens: spaces
                                                                               // stay
        /*8*/ {drop, "", "LIR", "000", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TokenCounters counters(c.carry);
        counters.take(c.text);
        std::string ran;
        for (const char* s = c.steps; *s; ++s) {
            if (*s == 'L') ran += counters.labelStep() ? '1' : '0';
            if (*s == 'I') ran += counters.impressionStep() ? '1' : '0';
            if (*s == 'R') ran += counters.resetStep() ? '1' : '0';
        }
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(counters.tokenText(), c.tokens);
        EXPECT_EQ(counters.code(false), c.code);
        EXPECT_EQ(counters.templateText(), c.text);
    }
}

// A loaded element clears its counters but keeps its rule: a Code 128 counter set again after a
// load still wraps.
TEST(TokenCounters, ClearForgetsTheTextButKeepsTheCarryRule) {
    TokenCounters counters(drop);
    counters.take("[+]9 [++0]1");
    counters.clear();
    EXPECT_EQ(counters.tokenText(), "");
    EXPECT_EQ(counters.templateText(), "");
    EXPECT_FALSE(counters.hasLabelIncr());
    EXPECT_FALSE(counters.hasImpressionIncr());
    EXPECT_FALSE(counters.labelStep());
    EXPECT_FALSE(counters.resetStep());
    EXPECT_EQ(counters.insertIncrement("[+]9", 4), "[+]0");
    counters.take("[+]9");
    EXPECT_TRUE(counters.labelStep());
    EXPECT_EQ(counters.tokenText(), "[+]0");
}

// The SSCC check digit is completed only when asked (EanCode128 asks when its text holds "(00)").
TEST(TokenCounters, CodeCompletesTheSsccOnlyWhenAsked) {
    TokenCounters counters(drop);
    counters.take("(00)[+]12345678901234567 (10)A");
    EXPECT_EQ(counters.code(true), "(00)123456789012345675(10)A");
    EXPECT_EQ(counters.code(false), "(00)12345678901234567(10)A");
    EXPECT_EQ(TokenCounters::codeOf("(00)[+]12345678901234567", true), "(00)123456789012345675");
}
