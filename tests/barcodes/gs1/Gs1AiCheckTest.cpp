/*
 * Tests the GS1 Application Identifier check. elementStrings splits a bracketed text such as
 * "(01)…(10)…" into element strings. check returns either nothing or one finding with a fault, a
 * 1-based position in the bracketed text and a message. needsSeparator and Gs1Encoder::InsertFunc1
 * show where a separator follows an element string. Gs1AiTable exposes the columns of the AI
 * dictionary, including range entries and per-component formats. pairingWarnings lists AI
 * combinations on one pack that need or exclude each other, as strings rather than faults.
 */
#include "barcodes/gs1/Gs1AiCheck.h"

#include "barcodes/gs1/Gs1AiTable.h"
#include "barcodes/symbols/Gs1Encoder.h"

#include <gtest/gtest.h>
#include <optional>

using namespace bw;

namespace {

// Runs a whole bracketed text through splitting and checking, as an element would.
std::optional<Gs1Finding> checkText(std::string_view bracketed) {
    return Gs1AiCheck::check(Gs1AiCheck::elementStrings(bracketed));
}

} // namespace

// Real element strings. GenSpecs: GS1 General Specifications; Dict: the syntax dictionary's
// format for the AI (resources/gs1/); mod 10: the GS1 check digit worked out by hand.
TEST(Gs1AiCheck, ChecksRealElementStrings) {
    struct Case {
        const char* text;
        std::optional<Gs1Fault> fault; // none: valid
        // 1-based into the bracketed text: in "(10)ABC 12" the '(' is 1, data starts at 5 and the
        // space is 8; a length or unknown-AI finding points at the AI's '('.
        std::size_t position;          // of the finding
        const char* source;
    } cases[] = {
        // ---- valid ----
        /*0*/ {"(01)09506000134352(10)ABC123", {}, 0, "GS1 Digital Link standard's example"},
        /*1*/ {"(01)00614141123452", {}, 0, "GS1 US example GTIN-14"},
        /*2*/ {"(00)106141412345678908", {}, 0, "GenSpecs SSCC example"},
        /*3*/ {"(00)376104250021234569", {}, 0, "GS1 Logistic Label Guideline SSCC"},
        /*4*/ {"(01)04006381333931", {}, 0, "EAN-13 4006381333931 of a retail pack"},
        /*5*/ {"(01)00036000291452", {}, 0, "UPC-A 036000291452 as a GTIN-14"},
        /*6*/ {"(17)240229", {}, 0, "2024 is a leap year"},
        /*7*/ {"(15)251200", {}, 0, "Dict: yymmd0, day 00 means the month"},
        /*8*/ {"(3103)001250", {}, 0, "Dict: N6, 1.250 kg net"},
        /*9*/ {"(10)AB-12/3", {}, 0, "Dict: X..20, set 82"},
        /*10*/ {"(21)!\"%&'*+,-./:;<=>?_", {}, 0, "every set 82 sign but the brackets"},
        /*11*/ {"(422)276", {}, 0, "Dict: N3, origin Germany"},
        /*12*/ {"(8003)00614141000012ABC", {}, 0, "Dict: N1 zero, N13 csum, X..16; GRAI"},
        /*13*/ {"(8006)095060001343520102", {}, 0, "Dict: N14 csum, N4 piece 1 of 2"},
        /*14*/ {"(4321)1", {}, 0, "Dict: N1 yesno"},
        /*15*/ {"(7003)2512312359", {}, 0, "Dict: N6 yymmdd, N4 hhmi"},
        /*16*/ {"(8008)25123123", {}, 0, "Dict: yymmdd, hh, optional mi and ss left out"},
        /*17*/ {"(414)0614141000012(254)A1", {}, 0, "GenSpecs GLN 0614141000012, extension"},
        /*18*/ {"(11)250101(17)261231(10)LOT7", {}, 0, "production, expiry and batch"},
        /*19*/ {"(8018)106141412345678908", {}, 0, "Dict: N18 csum; mod 10"},
        /*20*/ {"(253)9506000134352ABC", {}, 0, "Dict: N13 csum, X..17; GDTI"},
        /*21*/ {"(4330)001234-", {}, 0, "Dict: N6, optional X1 hyphen"},
        /*22*/
        {"(01)09506000134352(21)ABCDEFGHIJKLMNOPQRST(10)ABCDEFG",
         {},
         0,
         "48 data characters: 16 + 22 + FNC1 + 9"},
        /*23*/ {"(3922)0299", {}, 0, "Dict: N..15, price 2.99"},
        // ---- invalid ----
        /*24*/ {"(01)09506000134353", Gs1Fault::WrongCheckDigit, 18, "mod 10 gives 2"},
        /*25*/ {"(00)106141412345678907", Gs1Fault::WrongCheckDigit, 22, "mod 10 gives 8"},
        /*26*/ {"(01)0950600013435", Gs1Fault::WrongLength, 1, "Dict: N14, 13 given"},
        /*27*/ {"(01)095060001343521", Gs1Fault::WrongLength, 1, "Dict: N14, 15 given"},
        /*28*/ {"(17)250229", Gs1Fault::InvalidDate, 5, "2025 is not a leap year"},
        /*29*/ {"(17)251301", Gs1Fault::InvalidDate, 5, "month 13"},
        /*30*/ {"(7006)251200", Gs1Fault::InvalidDate, 7, "Dict: yymmdd, no day 00"},
        /*31*/ {"(10)ABC 12", Gs1Fault::NotInCharacterSet, 8, "a space is not in set 82"},
        /*32*/ {"(10)ABCDEFGHIJKLMNOPQRSTU", Gs1Fault::WrongLength, 1, "Dict: X..20, 21 given"},
        /*33*/ {"(23)123", Gs1Fault::UnknownAi, 1, "Dict: AI 23 is not allocated"},
        /*34*/ {"(3103)12345", Gs1Fault::WrongLength, 1, "Dict: N6, 5 given"},
        /*35*/ {"(3103)1234A5", Gs1Fault::NotNumeric, 11, "Dict: N6"},
        /*36*/ {"(410)0614141000013", Gs1Fault::WrongCheckDigit, 18, "GLN's mod 10 gives 2"},
        /*37*/ {"(8006)095060001343520302", Gs1Fault::InvalidValue, 21, "piece 3 of 2"},
        /*38*/ {"(4321)2", Gs1Fault::InvalidValue, 7, "Dict: yesno"},
        /*39*/ {"(7003)2512312460", Gs1Fault::InvalidDate, 13, "Dict: hhmi, hour 24"},
        /*40*/ {"(10)\u00C4BC", Gs1Fault::NotInCharacterSet, 5, "no letters beyond ASCII"},
        /*41*/ {"(8018)106141412345678909", Gs1Fault::WrongCheckDigit, 24, "mod 10 gives 8"},
        /*42*/
        {"(01)09506000134352(21)ABCDEFGHIJKLMNOPQRST(10)ABCDEFGH", Gs1Fault::TooLong, 43,
         "GenSpecs: at most 48 data characters in GS1-128"},
        /*43*/ {"(4330)001234+", Gs1Fault::InvalidValue, 13, "Dict: hyphen"},
        /*44*/ {"(8011)0123", Gs1Fault::InvalidValue, 7, "Dict: nozeroprefix"},
        /*45*/ {"(4300)ACME%2", Gs1Fault::InvalidValue, 7, "Dict: pcenc, '%' needs two hex"},
        /*46*/ {"(10)", Gs1Fault::WrongLength, 1, "Dict: X..20, empty data"},
        /*47*/ {"(8003)10614141000012", Gs1Fault::InvalidValue, 7, "Dict: N1 zero"},
        /*48*/ {"(11)250100(10)A", {}, 0, "Dict: yymmd0 for (11) too"},
        /*49*/ {"(7007)250101251301", Gs1Fault::InvalidDate, 13, "Dict: second date"},
    };
    // Cases 22 and 42 show the 48-character limit: 16 for (01), 22 for (21), 1 for the separator
    // after (21), then (10) with 7 data characters makes 48 while 8 makes 49, reported at 43, the
    // '(' of (10).
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message()
                     << "case " << i << " " << c.text << " (" << c.source << ")");
        const std::optional<Gs1Finding> finding = checkText(c.text);
        if (!c.fault) {
            // A valid text must give no finding; the message is only shown if one appears.
            EXPECT_FALSE(finding) << finding->message;
            continue;
        }
        ASSERT_TRUE(finding);
        EXPECT_EQ(finding->fault, *c.fault) << finding->message;
        EXPECT_EQ(finding->position, c.position) << finding->message;
        // Every message names the same position as the finding's field.
        EXPECT_NE(finding->message.find("position " + std::to_string(c.position)),
                  std::string::npos)
            << finding->message;
    }
}

TEST(Gs1AiCheck, MessagesNameTheAiWhatWasFoundAndWhatWasExpected) {
    // The message quotes both the digit found and the one mod 10 gives.
    EXPECT_EQ(checkText("(01)09506000134353")->message,
              "Invalid check digit '3' in AI (01) at position 18, expecting '2'");
    EXPECT_EQ(checkText("(10)ABC 12")->message,
              "Invalid character space at position 8 in AI (10), expecting a character of the "
              "GS1 set 82 (digits, letters, !\"%&'()*+,-./:;<=>?_)");
    EXPECT_EQ(checkText("(17)250229")->message,
              "Invalid value '250229' in AI (17) at position 5, expecting a date YYMMDD (day 00 "
              "allowed)");
    EXPECT_EQ(checkText("(01)0950600013435")->message,
              "AI (01) at position 1 has 13 characters of data, expecting 14");
    // An unallocated AI is reported at the '(' with no data checks.
    EXPECT_EQ(checkText("(23)1")->message,
              "Unknown AI (23) at position 1, expecting an AI of the GS1 General Specifications");
}

// The "*" flag, not a fixed length, decides the separator: (422) is fixed at 3 digits and
// still needs one; every (41x) location number needs none.
TEST(Gs1AiCheck, SeparatorsFollowTheTablesFlag) {
    struct Case {
        const char* ai;
        bool separator;
    } cases[] = {{"00", false},  {"01", false},  {"11", false},  {"3103", false},
                 {"410", false}, {"417", false}, {"10", true},   {"21", true},
                 {"37", true},   {"422", true},  {"8006", true}, {"99", true}};
    // The "*" flag marks AIs whose data needs no separator: (01) carries it, while (422) is fixed
    // at 3 digits and still needs one.
    for (const Case& c : cases) EXPECT_EQ(Gs1AiCheck::needsSeparator(c.ai), c.separator) << c.ai;
    // Brackets are dropped and a separator, shown as U+2020, follows only (422), which needs one
    // and is followed by (10); (410) needs none, and the last element string never gets one.
    EXPECT_EQ(Gs1Encoder::InsertFunc1("(410)0614141000012(422)276(10)A"),
              "4100614141000012422276\u202010A");
}

// Every column of the dictionary reaches the table, the Digital Link attributes too.
TEST(Gs1AiCheck, TableKeepsEveryColumnOfTheDictionary) {
    const Gs1AiEntry* gtin = Gs1AiTable::find("01");
    ASSERT_NE(gtin, nullptr);
    // Flags, format, attributes and title are kept as the dictionary's raw text, not parsed.
    EXPECT_EQ(gtin->flags, "*?");
    EXPECT_EQ(gtin->formatText, "N14,csum,gcppos2");
    EXPECT_EQ(gtin->attributes, "ex=255,37 dlpkey=22,10,21|235");
    EXPECT_EQ(gtin->title, "GTIN");
    const Gs1AiEntry* weight = Gs1AiTable::find("3103");
    ASSERT_NE(weight, nullptr);
    // (3103) falls in the range entry 3100 to 3105, so find returns that entry for it, and nothing
    // for 3106.
    EXPECT_EQ(weight->first, "3100");
    EXPECT_EQ(weight->last, "3105");
    EXPECT_EQ(Gs1AiTable::find("3106"), nullptr);
    // The GRAI format "N1 zero, N13 csum, X..16" gives three components; the optional alphanumeric
    // part is the third.
    const auto grai = Gs1AiTable::components(*Gs1AiTable::find("8003"));
    ASSERT_EQ(grai.size(), 3u);
    EXPECT_EQ(grai[1].linters, "csum,gcppos1");
    EXPECT_TRUE(grai[2].optional);
    EXPECT_EQ(grai[2].maxLength, 16);
    // More than 200 entries, though ranges make the AIs covered more numerous.
    EXPECT_GT(Gs1AiTable::entries().size(), 200u); // entries, some of them ranges of AIs
}

TEST(Gs1AiCheck, PairingsAreWarningsOverThePack) {
    const auto warnings = [](std::string_view text) {
        return Gs1AiCheck::pairingWarnings(Gs1AiCheck::elementStrings(text));
    };
    // (10) and (17) beside a GTIN meet every pairing rule.
    EXPECT_TRUE(warnings("(01)09506000134352(10)ABC(17)261231").empty());
    EXPECT_EQ(warnings("(10)ABC"),
              std::vector<std::string>{
                  "AI (10) needs (01), (02), (03), (8006) or (8026) on the same pack"});
    // One warning per rule broken, in the order the AIs stand in the text.
    EXPECT_EQ(warnings("(01)09506000134352(02)09506000134352(37)1"),
              (std::vector<std::string>{
                  "AI (01) may not be on the same pack as (37)",
                  "AI (02) may not be on the same pack as (01)",
                  "AI (37) needs (00) with (02) or (00) with (8026) on the same pack"}));
    // Two net weights in different units exclude each other, one alone does not.
    EXPECT_EQ(warnings("(01)09506000134352(3103)001250(3102)012500").size(), 2u);
    EXPECT_TRUE(warnings("(01)09506000134352(3103)001250").empty());
}
