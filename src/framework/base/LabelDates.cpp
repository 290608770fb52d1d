#include "framework/base/LabelDates.h"

#include <array>
#include <charconv>
#include <vector>

namespace bw {

namespace {

constexpr std::int64_t maxOffsetDays = 100000;

struct MonthNames {
    std::string_view language;
    std::array<std::string_view, 12> shortNames;
    std::array<std::string_view, 12> longNames;
};

constexpr std::array<MonthNames, 3> monthNames{{
    {"en",
     {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"},
     {"January", "February", "March", "April", "May", "June", "July", "August", "September",
      "October", "November", "December"}},
    {"fr",
     {"JANV", "FÉVR", "MARS", "AVR", "MAI", "JUIN", "JUIL", "AOÛT", "SEPT", "OCT", "NOV", "DÉC"},
     {"janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août", "septembre",
      "octobre", "novembre", "décembre"}},
    {"de",
     {"JAN", "FEB", "MÄR", "APR", "MAI", "JUN", "JUL", "AUG", "SEP", "OKT", "NOV", "DEZ"},
     {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober",
      "November", "Dezember"}},
}};

// The words and formats of each precision, per language.
struct Wording {
    std::string_view language;
    std::string_view bestBefore, bestBeforeEnd, useBy;
    std::string_view dayFormat, monthFormat;
};

constexpr std::array<Wording, 3> wordings{{
    {"en", "Best before ", "Best before end ", "Use by ", "DD/MM/YYYY", "MM/YYYY"},
    {"fr", "À consommer de préférence avant le ", "À consommer de préférence avant fin ",
     "À consommer jusqu'au ", "DD/MM/YYYY", "MM/YYYY"},
    {"de", "Mindestens haltbar bis ", "Mindestens haltbar bis Ende ", "Zu verbrauchen bis ",
     "DD.MM.YYYY", "MM.YYYY"},
}};

template <class Table>
const typename Table::value_type* findLanguage(const Table& table, std::string_view language) {
    for (const auto& entry : table)
        if (entry.language == language) return &entry;
    return nullptr;
}

void appendNumber(std::string& out, int value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width)
        out.append(static_cast<std::size_t>(width) - digits.size(), '0');
    out += digits;
}

std::vector<std::string_view> splitFields(std::string_view s) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t colon = s.find(':');
        fields.push_back(s.substr(0, colon));
        if (colon == std::string_view::npos) return fields;
        s.remove_prefix(colon + 1);
    }
}

// One token's body (between "[" and "]"), expanded; nothing when malformed.
std::optional<std::string> expandToken(std::string_view body, const CivilDate& production,
                                       DateTarget target) {
    const std::vector<std::string_view> f = splitFields(body);
    const std::string_view name = f[0];
    if (f.size() < 2) return std::nullopt;
    const std::optional<ShelfLife> life = parseShelfLife(f[1]);
    if (!life) return std::nullopt;
    const CivilDate end = addShelfLife(production, *life);
    if (name == "date") {
        if (f.size() > 4) return std::nullopt;
        const std::string_view language = f.size() > 3 ? f[3] : "en";
        if (!findLanguage(monthNames, language)) return std::nullopt;
        const std::string_view format =
            f.size() > 2 ? f[2] : (target == DateTarget::Gs1 ? "YYMMDD" : "DD/MM/YYYY");
        if (format.empty()) return std::nullopt;
        return formatDate(end, format, language);
    }
    if (name != "bestbefore" && name != "useby") return std::nullopt;
    if (f.size() > 3) return std::nullopt;
    const Wording* words = findLanguage(wordings, f.size() > 2 ? f[2] : "en");
    if (!words) return std::nullopt;
    if (name == "useby")
        return target == DateTarget::Gs1
                   ? formatDate(end, "YYMMDD")
                   : std::string(words->useBy) + formatDate(end, words->dayFormat);
    switch (bestBeforePrecision(production, end)) {
    case DatePrecision::Day:
        return target == DateTarget::Gs1
                   ? formatDate(end, "YYMMDD")
                   : std::string(words->bestBefore) + formatDate(end, words->dayFormat);
    case DatePrecision::Month:
        return target == DateTarget::Gs1
                   ? formatDate(end, "YYMM00")
                   : std::string(words->bestBeforeEnd) + formatDate(end, words->monthFormat);
    case DatePrecision::Year:
        return target == DateTarget::Gs1
                   ? formatDate(end, "YY1200")
                   : std::string(words->bestBeforeEnd) + formatDate(end, "YYYY");
    }
    return std::nullopt;
}

} // namespace

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : days[static_cast<std::size_t>(month - 1)];
}

bool isValidDate(const CivilDate& d) {
    return d.year >= 1 && d.year <= 9999 && d.day >= 1 && d.day <= daysInMonth(d.year, d.month);
}

// The civil-calendar day count of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(const CivilDate& d) {
    const std::int64_t y = d.year - (d.month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = (d.month + 9) % 12;
    const std::int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CivilDate civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    return {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

CivilDate addShelfLife(const CivilDate& from, const ShelfLife& life) {
    if (life.unit == ShelfUnit::Days) return civilFromDays(daysFromCivil(from) + life.amount);
    const std::int64_t months =
        static_cast<std::int64_t>(life.amount) * (life.unit == ShelfUnit::Years ? 12 : 1);
    const std::int64_t index =
        static_cast<std::int64_t>(from.year) * 12 + (from.month - 1) + months;
    CivilDate to;
    to.year = static_cast<int>(index / 12);
    to.month = static_cast<int>(index % 12) + 1;
    to.day = std::min(from.day, daysInMonth(to.year, to.month));
    return to;
}

std::optional<CivilDate> parseIsoDate(std::string_view t) {
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
    const auto number = [&](std::size_t at, std::size_t n) -> std::optional<int> {
        int v = 0;
        for (std::size_t k = at; k < at + n; ++k) {
            if (t[k] < '0' || t[k] > '9') return std::nullopt;
            v = v * 10 + (t[k] - '0');
        }
        return v;
    };
    const auto y = number(0, 4), m = number(5, 2), d = number(8, 2);
    if (!y || !m || !d) return std::nullopt;
    const CivilDate date{*y, *m, *d};
    if (!isValidDate(date)) return std::nullopt;
    return date;
}

std::optional<ShelfLife> parseShelfLife(std::string_view t) {
    if (t.size() < 2) return std::nullopt;
    ShelfLife life;
    switch (t.back()) {
    case 'd':
        life.unit = ShelfUnit::Days;
        break;
    case 'm':
        life.unit = ShelfUnit::Months;
        break;
    case 'y':
        life.unit = ShelfUnit::Years;
        break;
    default:
        return std::nullopt;
    }
    t.remove_suffix(1);
    bool negative = false;
    if (t.front() == '+' || t.front() == '-') {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    if (t.empty() || t.size() > 6) return std::nullopt;
    int amount = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), amount);
    if (ec != std::errc{} || end != t.data() + t.size()) return std::nullopt;
    const std::int64_t perUnit =
        life.unit == ShelfUnit::Days ? 1 : (life.unit == ShelfUnit::Months ? 31 : 366);
    if (amount * perUnit > maxOffsetDays) return std::nullopt;
    life.amount = negative ? -amount : amount;
    return life;
}

std::string formatDate(const CivilDate& date, std::string_view format, std::string_view language) {
    const MonthNames* names = findLanguage(monthNames, language);
    if (!names) names = &monthNames[0];
    const auto month = static_cast<std::size_t>(date.month - 1);
    std::string out;
    for (std::size_t at = 0; at < format.size();) {
        const char ch = format[at];
        std::size_t run = 1;
        while (at + run < format.size() && format[at + run] == ch) ++run;
        if (ch == 'D' && run <= 2) {
            appendNumber(out, date.day, static_cast<int>(run));
        } else if (ch == 'M' && run <= 4) {
            if (run <= 2)
                appendNumber(out, date.month, static_cast<int>(run));
            else
                out += run == 3 ? names->shortNames[month] : names->longNames[month];
        } else if (ch == 'Y' && (run == 2 || run == 4)) {
            appendNumber(out, run == 2 ? date.year % 100 : date.year, static_cast<int>(run));
        } else {
            out.append(format.substr(at, run));
        }
        at += run;
    }
    return out;
}

DatePrecision bestBeforePrecision(const CivilDate& production, const CivilDate& end) {
    if (end < addShelfLife(production, {3, ShelfUnit::Months})) return DatePrecision::Day;
    if (end <= addShelfLife(production, {18, ShelfUnit::Months})) return DatePrecision::Month;
    return DatePrecision::Year;
}

bool hasDateTokens(std::string_view text) {
    return text.find(dateTokenStart) != std::string_view::npos ||
           text.find(bestBeforeTokenStart) != std::string_view::npos ||
           text.find(useByTokenStart) != std::string_view::npos;
}

DateExpansion expandDateTokens(std::string_view text, const CivilDate& production,
                               DateTarget target) {
    DateExpansion result;
    std::string& out = result.text;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t open = text.find('[', at);
        if (open == std::string_view::npos) {
            out += text.substr(at);
            break;
        }
        out += text.substr(at, open - at);
        const std::string_view rest = text.substr(open);
        const bool isToken = rest.starts_with(dateTokenStart) ||
                             rest.starts_with(bestBeforeTokenStart) ||
                             rest.starts_with(useByTokenStart);
        const std::size_t close = rest.find(']');
        if (!isToken || close == std::string_view::npos) {
            out += '[';
            at = open + 1;
            if (isToken && result.error.empty())
                result.error = "the date token \"" + std::string(rest.substr(0, 24)) +
                               "\" has no closing \"]\"";
            continue;
        }
        const std::string_view body = rest.substr(1, close - 1);
        if (const std::optional<std::string> date = expandToken(body, production, target)) {
            out += *date;
        } else {
            out += rest.substr(0, close + 1);
            if (result.error.empty())
                result.error = "the date token \"" + std::string(rest.substr(0, close + 1)) +
                               "\" is not one this label can print";
        }
        at = open + close + 1;
    }
    return result;
}

} // namespace bw
