// Dates a label computes from a production date and a shelf life, on a fixed clock.

#include "framework/base/LabelDates.h"

#include <gtest/gtest.h>

namespace bw {
namespace {

// Shorthand that keeps the tables readable as year, month, day.
CivilDate d(int y, int m, int day) {
    return {y, m, day};
}

// Records a test failure without stopping the test if expansion reports any error. The target
// defaults to Text.
std::string expand(std::string_view text, CivilDate production,
                   DateTarget target = DateTarget::Text) {
    const DateExpansion e = expandDateTokens(text, production, target);
    EXPECT_EQ(e.error, "") << text;
    return e.text;
}

TEST(LabelDates, ShelfLifeClampsToTheMonthsLastDay) {
    struct Case {
        CivilDate from;
        ShelfLife life;
        CivilDate to;
    };
    // Month and year steps keep the day unless the target month is shorter, in which case they
    // take its last day. Negative amounts step back. Day steps carry over months and years and
    // follow the century rule, as the 2100 and 2000 rows show.
    const Case cases[] = {
        {d(2026, 1, 31), {1, ShelfUnit::Months}, d(2026, 2, 28)},
        {d(2028, 1, 31), {1, ShelfUnit::Months}, d(2028, 2, 29)}, // leap year
        {d(2028, 2, 29), {1, ShelfUnit::Years}, d(2029, 2, 28)},
        {d(2028, 2, 29), {4, ShelfUnit::Years}, d(2032, 2, 29)},
        {d(2026, 3, 31), {-1, ShelfUnit::Months}, d(2026, 2, 28)},
        {d(2026, 8, 31), {13, ShelfUnit::Months}, d(2027, 9, 30)},
        {d(2026, 12, 31), {1, ShelfUnit::Days}, d(2027, 1, 1)},
        {d(2028, 2, 28), {1, ShelfUnit::Days}, d(2028, 2, 29)},
        {d(2100, 2, 28), {1, ShelfUnit::Days}, d(2100, 3, 1)},  // 2100 is no leap year
        {d(2000, 2, 28), {1, ShelfUnit::Days}, d(2000, 2, 29)}, // 2000 is
        {d(2026, 9, 30), {365, ShelfUnit::Days}, d(2027, 9, 30)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(addShelfLife(c.from, c.life), c.to)
            << c.from.year << "-" << c.from.month << "-" << c.from.day << " + " << c.life.amount;
}

TEST(LabelDates, FormatsInEnglishFrenchAndGerman) {
    const CivilDate date = d(2027, 2, 5);
    // MMM gives an upper-case short month name and MMMM the full name, in the locale given or
    // English by default. D and M drop the leading zero that DD and MM keep.
    EXPECT_EQ(formatDate(date, "DD/MM/YYYY"), "05/02/2027");
    EXPECT_EQ(formatDate(date, "D.M.YY"), "5.2.27");
    EXPECT_EQ(formatDate(date, "DD MMM YYYY"), "05 FEB 2027");
    EXPECT_EQ(formatDate(date, "DD MMM YYYY", "fr"), "05 FÉVR 2027");
    EXPECT_EQ(formatDate(date, "D. MMMM YYYY", "de"), "5. Februar 2027");
    EXPECT_EQ(formatDate(date, "D MMMM YYYY", "fr"), "5 février 2027");
    EXPECT_EQ(formatDate(date, "MM/YYYY"), "02/2027");
    EXPECT_EQ(formatDate(date, "YYYY"), "2027");
    EXPECT_EQ(formatDate(date, "YYMM00"), "270200"); // digits are themselves
}

TEST(LabelDates, ReadsDatesAndShelfLivesStrictly) {
    // Only a zero-padded YYYY-MM-DD that names a real day parses. A shelf life needs an optional
    // sign, a whole number and one of d, m or y, with no space, no fraction and no oversized
    // amount.
    EXPECT_EQ(parseIsoDate("2028-02-29"), d(2028, 2, 29));
    for (std::string_view bad : {"2027-02-29", "2026-13-01", "2026-9-30", "30/09/2026", ""})
        EXPECT_FALSE(parseIsoDate(bad)) << bad;
    EXPECT_EQ(parseShelfLife("+90d")->amount, 90);
    EXPECT_EQ(parseShelfLife("-2m")->amount, -2);
    EXPECT_EQ(parseShelfLife("3y")->unit, ShelfUnit::Years);
    for (std::string_view bad : {"90", "d", "+d", "9x", "1.5m", "9999999d", "5000y", " 9d"})
        EXPECT_FALSE(parseShelfLife(bad)) << bad;
}

// The wording follows the precision the shelf life gives, counted in calendar months from the
// production date: under 3 months the day, 3 to 18 months month and year, beyond that the year.
TEST(LabelDates, BestBeforeWordingAtThePrecisionBoundaries) {
    // Three months from 31 January is 30 April after clamping, so +88d (29 April) still prints the
    // day and +89d prints only the month. Eighteen months is 31 July 2027, so +546d keeps month
    // precision and +547d falls back to the year. In the GS1 form a missing day is 00, and a year
    // alone ends in 1200.
    const CivilDate made = d(2026, 1, 31);
    struct Case {
        std::string_view token;
        std::string_view text;
        std::string_view gs1;
    };
    const Case cases[] = {
        {"[bestbefore:+88d]", "Best before 29/04/2026", "260429"}, // 30 Apr is 3 months
        {"[bestbefore:+89d]", "Best before end 04/2026", "260400"},
        {"[bestbefore:+3m]", "Best before end 04/2026", "260400"},
        {"[bestbefore:+18m]", "Best before end 07/2027", "270700"},
        {"[bestbefore:+546d]", "Best before end 07/2027", "270700"}, // 2027-07-31
        {"[bestbefore:+547d]", "Best before end 2027", "271200"},    // 2027-08-01
        {"[bestbefore:+2y]", "Best before end 2028", "281200"},
        {"[bestbefore:+10d:fr]", "À consommer de préférence avant le 10/02/2026", "260210"},
        {"[bestbefore:+6m:de]", "Mindestens haltbar bis Ende 07.2026", "260700"},
        {"[useby:+5d]", "Use by 05/02/2026", "260205"},
        {"[useby:+5d:de]", "Zu verbrauchen bis 05.02.2026", "260205"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(expand(c.token, made), c.text) << c.token;
        EXPECT_EQ(expand(c.token, made, DateTarget::Gs1), c.gs1) << c.token;
    }
}

TEST(LabelDates, TokensInTextAndGs1Strings) {
    // 30 September plus five months clamps to 28 February. In a GS1 string, a token with no format
    // gives YYMMDD.
    const CivilDate made = d(2026, 9, 30);
    EXPECT_EQ(expand("Packed [date:+0d:DD MMM YYYY] - keep [+]cool", made),
              "Packed 30 SEP 2026 - keep [+]cool");
    EXPECT_EQ(expand("[date:+5m:D MMMM YYYY:fr]", made), "28 février 2027");
    EXPECT_EQ(expand("(11)[date:+0d](17)[date:+1y](15)[bestbefore:+6m]", made, DateTarget::Gs1),
              "(11)260930(17)270930(15)270300");
    // Brackets that are no date token stay as they are.
    EXPECT_EQ(expand("[note] [dates] [", made), "[note] [dates] [");

    // An unknown unit leaves the whole text untouched, and the error names the offending token.
    const DateExpansion bad = expandDateTokens("BB [date:+3w] ok", made);
    EXPECT_EQ(bad.text, "BB [date:+3w] ok");
    EXPECT_NE(bad.error.find("[date:+3w]"), std::string::npos);
    // Each token here has an unknown locale, an empty or extra part, or no closing bracket, and
    // each must produce an error.
    for (std::string_view t :
         {"[date:+3d:DD:xx]", "[bestbefore:]", "[useby:+1d:en:x]", "[date:+3d", "[date:+1d::]"})
        EXPECT_NE(expandDateTokens(t, made).error, "") << t;
}

} // namespace
} // namespace bw
