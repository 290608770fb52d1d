#include "text/LineBreaks.h"

#include <gtest/gtest.h>
#include <string>

using namespace bw;

TEST(LineBreaks, EveryBreakBecomesCrLfAndNoControlCharacterStays) {
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"a\nb", "a\r\nb"},                            // #0 JSON and Linux tools
        {"a\rb", "a\r\nb"},                            // #1 a lone CR
        {"a\r\nb", "a\r\nb"},                          // #2 already CR LF: unchanged
        {"a\n\r\nb\r\r", "a\r\n\r\nb\r\n\r\n"},        // #3 mixed runs keep their count of breaks
        {"\n", "\r\n"},                                // #4
        {"x\ty", "x y"},                               // #5 a tab is a space
        {std::string("x\0y\x1b\x7f", 5) + "z", "xyz"}, // #6 other controls go
        {"Café · 2026\n", "Café · 2026\r\n"},          // #7 multi-byte characters pass untouched
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(normaliseLineBreaks(c.in), c.out) << c.in;
}

TEST(LineBreaks, OneLineTextsTurnBreaksIntoSpaces) {
    EXPECT_EQ(singleLineText("Energy\nkJ"), "Energy kJ");
    EXPECT_EQ(singleLineText("a\r\nb\rc\td\x01"), "a b c d");
}
