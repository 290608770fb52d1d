#pragma once
// Numbers as PDF content streams and objects write them: integers plainly, reals with at most
// four decimals and no trailing zeros. Four decimals of a point are far below a 1200-dpi dot,
// and short numbers keep the per-label bytes low.

#include <string>

namespace bw::pdf {

void appendNumber(std::string& out, double value);

// As cairo writes its text positions: six decimals, or six significant digits below 0.1, with
// no trailing zeros. Text placed in these numbers lands on the same pixels as cairo's.
void appendTextNumber(std::string& out, double value);

// `value` followed by one space.
inline void appendNumberSpace(std::string& out, double value) {
    appendNumber(out, value);
    out += ' ';
}

} // namespace bw::pdf
