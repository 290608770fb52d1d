#pragma once
// What a check found about an element as it will print: OK, a WARN (prints, but outside what
// the rules ask) or a FAIL (the label would leave wrong), the check's name and what was found
// against what was expected.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

enum class Verdict { OK, WARN, FAIL };

constexpr std::string_view verdictName(Verdict v) {
    switch (v) {
    case Verdict::OK:
        return "OK";
    case Verdict::WARN:
        return "WARN";
    default:
        return "FAIL";
    }
}

struct Finding {
    Verdict verdict;
    std::string check;  // "symbol", "X-dimension", "quiet zones", ...
    std::string detail; // what was found against what was expected

    bool operator==(const Finding&) const = default;
};

// Findings travel through a member table as one string, a finding a line:
// "VERDICT<tab>check<tab>detail". Tabs and line breaks inside a check or a detail become spaces.
std::string findingsText(std::span<const Finding> findings);
// The findings of such a string; lines that are not findings are skipped.
std::vector<Finding> findingsFromText(std::string_view text);
// The first FAIL as one line, "check: detail"; empty when nothing fails.
std::string firstFailText(std::span<const Finding> findings);

} // namespace bw
