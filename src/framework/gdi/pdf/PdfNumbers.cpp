/*
 * Formats doubles as content-stream text. appendNumber rounds once to ten-thousandths and builds
 * the digits with integer arithmetic. appendTextNumber prints with fixed precision, six decimals
 * or more for small values, then trims trailing zeros and a bare point.
 */
#include "framework/gdi/pdf/PdfNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace bw::pdf {

void appendNumber(std::string& out, double value) {
    char buffer[48];
    if (!std::isfinite(value)) value = 0; // a context never hands one over; never write "nan"
    // Scaled to a whole number of ten-thousandths, so that rounding happens once.
    const double scaled = std::nearbyint(value * 10000.0);
    // Below 9e15 the scaled value is a whole number a double holds exactly, so it converts to
    // int64 without loss; 12.5 scales to 125000, giving integer 12 and fraction 5000.
    if (std::fabs(scaled) < 9e15) {
        auto whole = static_cast<std::int64_t>(scaled);
        // Anything that rounds to zero, such as -0.00004, is written as "0", so "-0" never
        // appears.
        if (whole == 0) {
            out += '0';
            return;
        }
        const bool negative = whole < 0;
        if (negative) whole = -whole;
        std::int64_t integer = whole / 10000;
        std::int64_t fraction = whole % 10000;
        char* p = buffer;
        if (negative) *p++ = '-';
        // The integer part is left out when a fraction follows, so 0.5 is written ".5"; with no
        // fraction the integer is always written.
        if (integer != 0 || fraction == 0)
            p = std::to_chars(p, buffer + sizeof buffer, integer).ptr;
        if (fraction != 0) {
            int digits = 4;
            // Trailing zeros are dropped: fraction 5000 becomes 5 with one digit ("12.5"), while
            // 25 keeps all four digits ("0.0025" is written ".0025").
            while (fraction % 10 == 0) {
                fraction /= 10;
                --digits;
            }
            *p++ = '.';
            char digitsText[4];
            for (int i = digits - 1; i >= 0; --i, fraction /= 10)
                digitsText[i] = static_cast<char>('0' + fraction % 10);
            for (int i = 0; i < digits; ++i) *p++ = digitsText[i];
        }
        out.append(buffer, p);
        return;
    }
    // Beyond any page: written whole.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, std::round(value),
                                 std::chars_format::fixed, 0);
    out.append(buffer, r.ptr);
}

void appendTextNumber(std::string& out, double value) {
    // -0.0 compares equal to 0, so this also turns negative zero into plain zero.
    if (!std::isfinite(value) || value == 0) value = 0; // never "-0"
    char buffer[400];
    int decimals = 6;
    // For 0.00012345 three zeros follow the point, so nine decimals are printed and trimmed to
    // "0.00012345".
    if (std::fabs(value) < 0.1 && value != 0) {
        // Zeros between the point and the first significant digit, counted at full precision.
        const auto r =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 18);
        const char* p = buffer;
        while (p < r.ptr && *p != '.') ++p;
        int zeros = 0;
        for (++p; p < r.ptr && *p == '0'; ++p) ++zeros;
        decimals = std::min(zeros + 6, 18);
    }
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    const char* end = r.ptr;
    while (end > buffer && end[-1] == '0') --end;
    if (end > buffer && end[-1] == '.') --end;
    out.append(buffer, static_cast<std::size_t>(end - buffer));
}

} // namespace bw::pdf
