#pragma once
// What a check found about an element as it will print: OK, a WARN (prints, but outside what
// the rules ask) or a FAIL (the label would leave wrong), the check's name and what was found
// against what was expected.

#include <string>
#include <string_view>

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
};

} // namespace bw
