// Literal characters: what markup reads is held in a form no markup reads, and comes back as
// the same characters when printed.

#include "framework/base/LiteralText.h"

#include <gtest/gtest.h>

namespace bw {
namespace {

TEST(LiteralText, HoldsMarkupLiterallyAndGivesItBack) {
    for (const std::string value :
         {"^Oats^", "[+]0041", "[date:%Y]", "UNDERLINE", "!-!*data", "Crème – 5%", "a U or !"}) {
        const std::string held = literalText(value);
        EXPECT_EQ(held.find_first_of("^[]"), std::string::npos) << value;
        EXPECT_FALSE(held.starts_with("U") || held.starts_with("!")) << value;
        EXPECT_EQ(plainText(held), value);
    }
    EXPECT_EQ(literalText("a U or !"), "a U or !"); // only a leading one could start a prefix
    EXPECT_EQ(plainCodePoint(literalBase + '^'), U'^');
    EXPECT_EQ(plainCodePoint(U'\uE080'), U'\uE080');
}

} // namespace
} // namespace bw
