#pragma once
// How nutrition rules round a declared value: to the nearest multiple of a step (5 kcal, 0.5 g,
// 10 mg), halves away from zero, as the number formats round (15 significant digits, so
// 0.15 g to 0.05 g is 0.15 and not the binary value just below it).

#include <string>
#include <string_view>

namespace bw {

class DeclaredValue {
public:
    // The multiple of `step` nearest to `value` (value ≥ 0).
    static double nearest(double value, double step);
    // `value` with `decimals` decimals and the unit ("4.5g", "135mg", "10 g"), "." as the
    // decimal point unless `point` says otherwise.
    static std::string text(double value, int decimals, std::string_view unit, char point = '.');
};

} // namespace bw
