// A label's date texts against its GS1 dates, and AIs carried twice.

#include "barcodes/gs1/Gs1DateAgreement.h"

#include <gtest/gtest.h>

namespace bw {
namespace {

// "F" for a disagreement, "W" for a date that cannot be read, "" when they agree.
std::string verdicts(std::string_view text, std::string_view gs1) {
    const std::vector<Gs1ElementString> elements = Gs1AiCheck::elementStrings(gs1);
    std::string out;
    for (const DateAgreementFinding& f : Gs1DateAgreement::check(text, elements))
        out += f.fail ? "F" : "W";
    return out;
}

TEST(Gs1DateAgreement, HandWrittenDatesAgreeOrFail) {
    struct Case {
        std::string_view text, gs1, expected;
    };
    const Case cases[] = {
        {"Best before end: 09/2026", "(15)260900", ""},
        {"Best before end: 09/2026", "(15)260930", ""}, // the month's last day
        {"Best before end: 09/2026", "(15)261000", "F"},
        {"Best before end: 09/2026", "(15)260915", "F"},
        {"BEST BEFORE 30/09/2026", "(15)260930", ""},
        {"Best before 30.09.26", "(15)260930", ""},
        {"Best before: 30 SEP 2026", "(15)260930", ""},
        {"Best before: 30 SEP 2026", "(15)260929", "F"},
        {"Best before end 2028", "(15)281200", ""},
        {"Best before end 2028", "(15)280600", "F"},
        {"Use by 05/02/2026. Keep refrigerated", "(17)260205", ""},
        {"Use by 05/02/2026", "(17)260502", "F"},
        {"Mindestens haltbar bis Ende 07.2026", "(15)260700", ""},
        {"À consommer jusqu'au 05/02/2026", "(17)260206", "F"},
        // Read only where it cannot be mistaken: a warning, never a guess.
        {"Best before: Sept 2026", "(15)260900", "W"},
        {"Best before 2026-09-30", "(15)260930", "W"},
        {"Best before 31/02/2026", "(15)260228", "W"},
        // No finding where one side says nothing about the other.
        {"Best before end: 09/2026", "(17)261000", ""},
        {"Store in a cool, dry place", "(15)260900", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(verdicts(c.text, c.gs1), c.expected) << c.text << " " << c.gs1;
}

TEST(Gs1DateAgreement, AnAiCarriedTwiceMustCarryOneValue) {
    const auto repeated = [](std::string_view gs1) {
        return Gs1DateAgreement::repeatedAis(Gs1AiCheck::elementStrings(gs1));
    };
    const std::vector<std::string> twice = repeated("(01)05012345678900(17)270331(17)270401");
    ASSERT_EQ(twice.size(), 1u);
    EXPECT_NE(twice[0].find("270331 and 270401"), std::string::npos) << twice[0];
    EXPECT_TRUE(repeated("(17)270331(10)A1(17)270331").empty());
    EXPECT_TRUE(repeated("(15)270300(17)270331").empty());
    EXPECT_EQ(repeated("(10)A(10)B(10)C").size(), 2u);
}

} // namespace
} // namespace bw
