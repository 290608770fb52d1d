/*
 * Compares the dates a label's plain text states with the GS1 dates its symbol carries. For each
 * best-before (AI 15) or use-by (AI 17) wording found in the lower-cased text, check takes the
 * first element string with that AI and skips the filler words after the wording. It then reads a
 * date in one of a few unambiguous forms and reports a date it cannot read or one that disagrees.
 * repeatedAis separately flags an AI carried twice with different data.
 */
#include "barcodes/gs1/Gs1DateAgreement.h"

#include "framework/base/CaseFold.h"
#include "framework/base/LabelDates.h"

#include <algorithm>
#include <array>
#include <optional>
#include <regex>

namespace bw {

namespace {

struct Wording {
    std::string_view words; // lower case
    std::string_view ai;
};

// Longer wordings first, so "best before end" is taken whole.
constexpr std::array<Wording, 6> wordings{{
    {"best before", "15"},
    {"consommer de préférence avant", "15"},
    {"mindestens haltbar bis", "15"},
    {"use by", "17"},
    {"consommer jusqu'au", "17"},
    {"zu verbrauchen bis", "17"},
}};

struct TextDate {
    CivilDate date;
    DatePrecision precision = DatePrecision::Day;
    std::string written;
};

constexpr std::array<std::string_view, 12> months{"jan", "feb", "mar", "apr", "may", "jun",
                                                  "jul", "aug", "sep", "oct", "nov", "dec"};

// Called only on regex groups of digits, so every character is '0' to '9'.
int number(const std::string& s) {
    int v = 0;
    for (const char c : s) v = v * 10 + (c - '0');
    return v;
}

int fullYear(const std::string& s) {
    // A two-digit year is read in the 2000s: "26" gives 2026.
    return s.size() == 2 ? 2000 + number(s) : number(s);
}

// The date at the start of `rest`, in one of the forms that cannot be mistaken.
std::optional<TextDate> readDate(const std::string& rest) {
    // Each form is anchored at the start and may not run on into a digit, '/', '-' or a '.' before
    // a digit, so "30/09/20261" gives no date. The \2 back-reference makes the day-month-year form
    // use the same separator twice.
    static const std::regex named(R"(^(\d{1,2}) ([A-Za-z]{3}) (\d{4})(?![\d/\-]|\.\d))");
    static const std::regex dayMonthYear(
        R"(^(\d{1,2})([/.])(\d{1,2})\2(\d{4}|\d{2})(?![\d/\-]|\.\d))");
    static const std::regex monthYear(R"(^(\d{1,2})[/.](\d{4})(?![\d/\-]|\.\d))");
    static const std::regex yearOnly(R"(^(\d{4})(?![\d/\-]|\.\d))");
    std::smatch m;
    TextDate t;
    if (std::regex_search(rest, m, named)) {
        const std::string name = asciiLowered(m[2].str());
        int month = 0;
        for (std::size_t k = 0; k < months.size(); ++k)
            if (months[k] == name) month = static_cast<int>(k) + 1;
        // Only the English three-letter month names in months are read; any other word gives no
        // date.
        if (month == 0) return std::nullopt;
        t.date = {number(m[3].str()), month, number(m[1].str())};
    } else if (std::regex_search(rest, m, dayMonthYear)) {
        t.date = {fullYear(m[4].str()), number(m[3].str()), number(m[1].str())};
    } else if (std::regex_search(rest, m, monthYear)) {
        t.precision = DatePrecision::Month;
        // Day 1 is a placeholder, since agrees compares only year and month at this precision.
        t.date = {number(m[2].str()), number(m[1].str()), 1};
    } else if (std::regex_search(rest, m, yearOnly)) {
        t.precision = DatePrecision::Year;
        // A bare year stands for 31 December, which the carried date must equal exactly.
        t.date = {number(m[1].str()), 12, 31};
    } else {
        return std::nullopt;
    }
    if (!isValidDate(t.date)) return std::nullopt;
    t.written = m[0].str();
    return t;
}

// A GS1 YYMMDD date, day 00 as the month's last day.
std::optional<CivilDate> gs1Date(std::string_view data) {
    if (data.size() != 6) return std::nullopt;
    for (const char c : data)
        if (c < '0' || c > '9') return std::nullopt;
    const auto two = [&](std::size_t at) { return (data[at] - '0') * 10 + (data[at + 1] - '0'); };
    // Years are taken as 20YY. Example: "260900" gives 30 September 2026 through daysInMonth;
    // "261301" gives nothing.
    CivilDate d{2000 + two(0), two(2), two(4)};
    if (d.month < 1 || d.month > 12) return std::nullopt;
    if (d.day == 0) d.day = daysInMonth(d.year, d.month);
    if (!isValidDate(d)) return std::nullopt;
    return d;
}

bool agrees(const TextDate& t, const CivilDate& g) {
    switch (t.precision) {
    case DatePrecision::Day:
        return t.date == g;
    case DatePrecision::Month:
        // A month alone agrees only with that month's last day: 09/2026 agrees with 260930 or
        // 260900, not with 260915.
        return t.date.year == g.year && t.date.month == g.month &&
               g.day == daysInMonth(g.year, g.month);
    case DatePrecision::Year:
        return g == t.date;
    }
    return false;
}

// Skips the words between a wording and its date: "end", "fin", "ende", "le", ":" and spaces.
std::size_t skipFiller(const std::string& lower, std::size_t at) {
    // Passes repeat until one moves nothing, so fillers in any order are skipped. A word counts
    // only when a space, ':' or the end follows it, so "lean" is not taken as "le".
    for (bool moved = true; moved;) {
        moved = false;
        while (at < lower.size() && (lower[at] == ' ' || lower[at] == ':')) {
            ++at;
            moved = true;
        }
        for (std::string_view word : {"ende", "end", "fin", "le"})
            if (lower.compare(at, word.size(), word) == 0 &&
                (at + word.size() == lower.size() || lower[at + word.size()] == ' ' ||
                 lower[at + word.size()] == ':')) {
                at += word.size();
                moved = true;
                break;
            }
    }
    return at;
}

} // namespace

// Each element string is compared only with the first earlier one that has its AI. Equal data adds
// nothing, and a third copy is measured against the first copy, not the second.
std::vector<std::string> Gs1DateAgreement::repeatedAis(std::span<const Gs1ElementString> elements) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < elements.size(); ++i)
        for (std::size_t j = 0; j < i; ++j) {
            if (elements[j].ai != elements[i].ai) continue;
            if (elements[j].data != elements[i].data)
                out.push_back("(" + elements[i].ai + ") is carried twice with different data, " +
                              elements[j].data + " and " + elements[i].data +
                              "; a scanner takes either, so carry it once");
            break;
        }
    return out;
}

std::vector<DateAgreementFinding>
Gs1DateAgreement::check(std::string_view text, std::span<const Gs1ElementString> elements) {
    std::vector<DateAgreementFinding> out;
    const std::string lower = asciiLowered(text);
    for (const Wording& w : wordings) {
        // Only the first element string with the wording's AI is compared; repeated ones are left
        // to repeatedAis.
        const auto carried = std::find_if(elements.begin(), elements.end(),
                                          [&](const Gs1ElementString& e) { return e.ai == w.ai; });
        if (carried == elements.end()) continue;
        const std::optional<CivilDate> g = gs1Date(carried->data);
        if (!g) continue; // the AI check says what is wrong with it
        // Each occurrence of the wording is checked and can add one finding.
        for (std::size_t at = lower.find(w.words); at != std::string::npos;
             at = lower.find(w.words, at + 1)) {
            const std::size_t from = skipFiller(lower, at + w.words.size());
            const std::string quoted(text.substr(at, std::min<std::size_t>(40, text.size() - at)));
            // The date is read from the original text at the offset found in the lower-cased copy,
            // so the written date keeps its case, as in "30 Sep 2026".
            const std::optional<TextDate> t = readDate(std::string(text.substr(from)));
            if (!t) {
                out.push_back({false, "the text \"" + quoted + "\" names a date for (" +
                                          std::string(w.ai) +
                                          ") that cannot be read; write it as 30/09/2026, "
                                          "30.09.26, 30 SEP 2026, 09/2026 or 2026"});
            } else if (!agrees(*t, *g)) {
                out.push_back({true, "the text says " + t->written + " but (" + std::string(w.ai) +
                                         ") carries " + carried->data + " (" +
                                         formatDate(*g, "DD/MM/YYYY") +
                                         "); print both from one date token"});
            }
        }
    }
    return out;
}

} // namespace bw
