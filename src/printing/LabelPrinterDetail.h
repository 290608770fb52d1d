#pragma once
// Helpers the engine's files share: whole twips by the system's rounding rule, and the
// runtime's printer error.

#include "framework/base/HostError.h"
#include "framework/base/Rounding.h"

#include <cstdint>
#include <string>

namespace bw::detail {

inline constexpr std::int32_t printerError = 482;

[[noreturn]] inline void failPrinter(const std::string& what) {
    throw HostError(printerError, "Printer error: " + what);
}

// The printer's own conversion of a length in `unit` (its scale modes: 1 twips, 2 points,
// 3 pixels at `dpi`, 4 characters, 5 inches, 6 millimetres, 7 centimetres, 8 himetric) to twips.
inline double printerTwips(double value, std::int32_t unit, int dpi, bool horizontal) {
    switch (unit) {
    case 1:
        return value;
    case 2:
        return value * 20;
    case 3:
        if (dpi <= 0) failPrinter("no resolution");
        return value * 1440 / dpi;
    case 4:
        return value * (horizontal ? 120 : 240);
    case 5:
        return value * 1440;
    case 6:
        return value * 1440 / 25.4;
    case 7:
        return value * 14400 / 25.4;
    case 8:
        return value * 1440 / 2540;
    default:
        throw HostError(err::invalidProcedureCall, "Invalid procedure call or argument");
    }
}

// A twip length or position as a whole number of twips; out of range is an overflow.
inline std::int32_t wholeTwips(double twips) {
    const auto whole = toInt32(twips);
    if (!whole) throw HostError(err::overflow, "Overflow");
    return *whole;
}

} // namespace bw::detail
