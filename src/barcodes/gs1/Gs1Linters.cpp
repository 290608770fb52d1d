// The content checks of AI components that need no registry of their own.

#include "barcodes/gs1/Gs1Linters.h"

#include <algorithm>

namespace bw {

namespace {

bool isDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

int number(std::u32string_view digits) {
    int n = 0;
    for (const char32_t c : digits) n = n * 10 + static_cast<int>(c - U'0');
    return n;
}

bool leapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Day 0 stands for "the month" where the AI allows it.
bool validDate(int year, int month, int day, bool dayZeroAllowed) {
    static constexpr int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return false;
    if (day == 0) return dayZeroAllowed;
    if (day > days[month - 1]) return false;
    return !(month == 2 && day == 29 && !leapYear(year));
}

// Two-digit years: the 29th of February needs a leap year in the century the year falls in;
// every such year from 2000 to 2099 is a multiple of 4.
bool validShortDate(std::u32string_view d, bool dayZeroAllowed) {
    return validDate(2000 + number(d.substr(0, 2)), number(d.substr(2, 2)), number(d.substr(4, 2)),
                     dayZeroAllowed);
}

bool allDigits(std::u32string_view v) {
    return std::all_of(v.begin(), v.end(), isDigit);
}

bool hexDigit(char32_t c) {
    return isDigit(c) || (c >= U'A' && c <= U'F') || (c >= U'a' && c <= U'f');
}

// The content checks the table names that are checked here. The others (Company Prefix
// positions, country, currency and package codes, IBAN, coupons, co-ordinates, the alphanumeric
// check pair) need registries of their own; their components still get their character set
// and length checked.
const std::vector<Gs1Linter>& linters() {
    static const std::vector<Gs1Linter> all = {
        {"yymmd0", "a date YYMMDD (day 00 allowed)",
         [](auto v) { return v.size() == 6 && allDigits(v) && validShortDate(v, true); },
         Gs1Fault::InvalidDate},
        {"yymmdd", "a date YYMMDD",
         [](auto v) { return v.size() == 6 && allDigits(v) && validShortDate(v, false); },
         Gs1Fault::InvalidDate},
        {"yyyymmdd", "a date YYYYMMDD",
         [](auto v) {
             return v.size() == 8 && allDigits(v) &&
                    validDate(number(v.substr(0, 4)), number(v.substr(4, 2)),
                              number(v.substr(6, 2)), false);
         },
         Gs1Fault::InvalidDate},
        {"hhmi", "a time HHMM",
         [](auto v) {
             return v.size() == 4 && allDigits(v) && number(v.substr(0, 2)) < 24 &&
                    number(v.substr(2, 2)) < 60;
         },
         Gs1Fault::InvalidDate},
        {"hh", "an hour 00 to 23",
         [](auto v) { return v.size() == 2 && allDigits(v) && number(v) < 24; },
         Gs1Fault::InvalidDate},
        {"mi", "minutes 00 to 59",
         [](auto v) { return v.size() == 2 && allDigits(v) && number(v) < 60; },
         Gs1Fault::InvalidDate},
        {"ss", "seconds 00 to 59",
         [](auto v) { return v.size() == 2 && allDigits(v) && number(v) < 60; },
         Gs1Fault::InvalidDate},
        {"zero", "'0'", [](auto v) { return v == U"0"; }},
        {"nonzero", "a value other than zero",
         [](auto v) {
             return std::any_of(v.begin(), v.end(), [](char32_t c) { return c != U'0'; });
         }},
        {"yesno", "'0' or '1'", [](auto v) { return v == U"0" || v == U"1"; }},
        {"winding", "'0', '1' or '9'", [](auto v) { return v == U"0" || v == U"1" || v == U"9"; }},
        {"iso5218", "'0', '1', '2' or '9'",
         [](auto v) { return v == U"0" || v == U"1" || v == U"2" || v == U"9"; }},
        {"hyphen", "'-'", [](auto v) { return v == U"-"; }},
        {"pieceoftotal", "a piece number from 1 up to the total",
         [](auto v) {
             if (v.size() % 2 != 0 || !allDigits(v)) return false;
             const int piece = number(v.substr(0, v.size() / 2));
             const int total = number(v.substr(v.size() / 2));
             return piece >= 1 && piece <= total;
         }},
        {"nozeroprefix", "no leading zero", [](auto v) { return v.size() <= 1 || v[0] != U'0'; }},
        {"hasnondigit", "at least one character that is not a digit",
         [](auto v) { return !allDigits(v); }},
        {"pcenc", "'%' followed by two hexadecimal digits",
         [](auto v) {
             for (std::size_t i = 0; i < v.size(); ++i)
                 if (v[i] == U'%' &&
                     (i + 2 >= v.size() || !hexDigit(v[i + 1]) || !hexDigit(v[i + 2])))
                     return false;
             return true;
         }},
    };
    return all;
}

} // namespace

const Gs1Linter* Gs1Linters::find(std::string_view name) {
    const std::vector<Gs1Linter>& all = linters();
    const auto it =
        std::find_if(all.begin(), all.end(), [&](const Gs1Linter& l) { return l.name == name; });
    return it == all.end() ? nullptr : &*it;
}

} // namespace bw
