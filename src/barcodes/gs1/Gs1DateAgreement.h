#pragma once
// Whether a label says the same date in its text and in its GS1 data, and says each AI once.
//
// A text names a date by its wording: "Best before" (and "Best before end", French "à consommer
// de préférence avant", German "mindestens haltbar bis") means AI (15); "Use by" ("à consommer
// jusqu'au", "zu verbrauchen bis") means AI (17). The date after the wording is read only in
// forms that cannot be mistaken: 30/09/2026, 30/09/26, 30.09.2026, 30.09.26 (day first),
// 30 SEP 2026 (English month), 09/2026 or 09.2026 (month and year), 2026 (the year). A GS1 date
// with day 00 is the month's last day; a month-year text agrees with day 00 or the last day, a
// year with December 00 or 31.

#include "barcodes/gs1/Gs1AiCheck.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

struct DateAgreementFinding {
    bool fail = false; // else a warning: the text's date could not be read
    std::string detail;
};

class Gs1DateAgreement {
public:
    // One line for each AI carried more than once with different data.
    static std::vector<std::string> repeatedAis(std::span<const Gs1ElementString> elements);
    // What the date wordings of `text` say against the dates of `elements`: nothing when they
    // agree or the text names no date the GS1 data also carries.
    static std::vector<DateAgreementFinding> check(std::string_view text,
                                                   std::span<const Gs1ElementString> elements);
};

} // namespace bw
