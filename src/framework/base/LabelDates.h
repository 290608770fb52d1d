#pragma once
// Dates a label computes: a production date plus a shelf life, printed in a format the text
// names. Pure: the caller passes the production date, so tests fix the clock.
//
// A date token in a text:
//   [date:+90d]                 the production date + 90 days, as YYMMDD
//   [date:+6m:DD MMM YYYY:fr]   + 6 months, day, French month name and year: "31 MARS 2027"
//   [bestbefore:+6m]            "Best before …" with the precision its shelf life gives it
//   [useby:+5d]                 "Use by DD/MM/YYYY", for highly perishable food
// Offsets are +N or -N followed by d (days), m (calendar months) or y (years); months and
// years clamp to the month's last day (31 January + 1 month = 28 or 29 February). Formats:
// D/DD day, M/MM month, MMM abbreviated and MMMM full month name (upper case), YY/YYYY year;
// every other character is itself. Languages: en (the default), fr, de.
//
// The best-before precision counts calendar months from the production date: a date before
// production + 3 months keeps its day ("Best before 30/09/2026"), one up to production + 18
// months shows month and year ("Best before end 09/2026"), a later one the year alone
// ("Best before end 2028"). In a GS1 element string a token gives the AI's YYMMDD: a
// month-year date gives day 00 (260900), a year alone December with day 00 (281200).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bw {

struct CivilDate {
    int year = 2000;
    int month = 1; // 1-12
    int day = 1;   // 1-31
    friend auto operator<=>(const CivilDate&, const CivilDate&) = default;
};

enum class ShelfUnit { Days, Months, Years };

struct ShelfLife {
    int amount = 0;
    ShelfUnit unit = ShelfUnit::Days;
};

enum class DatePrecision { Day, Month, Year };

bool isLeapYear(int year);
int daysInMonth(int year, int month);
bool isValidDate(const CivilDate& d);
// Days since 1970-01-01 and back.
std::int64_t daysFromCivil(const CivilDate& d);
CivilDate civilFromDays(std::int64_t days);

// `from` + `life`; months and years clamp to the last day of the month reached.
CivilDate addShelfLife(const CivilDate& from, const ShelfLife& life);

// "2026-09-30" exactly; nothing for anything else or a date that does not exist.
std::optional<CivilDate> parseIsoDate(std::string_view text);
// "+90d", "6m", "-1y"; nothing when malformed or beyond ±100000 days.
std::optional<ShelfLife> parseShelfLife(std::string_view text);

// `date` in `format` (see above) with month names in `language` ("en", "fr", "de").
std::string formatDate(const CivilDate& date, std::string_view format,
                       std::string_view language = "en");

// The best-before precision of a date `end` reached from `production`.
DatePrecision bestBeforePrecision(const CivilDate& production, const CivilDate& end);

// Where a text holds date tokens, and what they become.
inline constexpr std::string_view dateTokenStart = "[date:";
inline constexpr std::string_view bestBeforeTokenStart = "[bestbefore:";
inline constexpr std::string_view useByTokenStart = "[useby:";

// Whether `text` holds anything that starts a date token.
bool hasDateTokens(std::string_view text);

enum class DateTarget {
    Text, // AutoText: the token's format, or the wording for best before / use by
    Gs1,  // a GS1 element string: YYMMDD, day 00 for a month, 1200 for a year
};

struct DateExpansion {
    std::string text;
    std::string error; // the first malformed token, said for a person; empty when none
};

// `text` with every date token replaced for `production`. A malformed token stays as it is
// and is named in `error`.
DateExpansion expandDateTokens(std::string_view text, const CivilDate& production,
                               DateTarget target = DateTarget::Text);

} // namespace bw
