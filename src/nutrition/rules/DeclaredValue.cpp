#include "nutrition/rules/DeclaredValue.h"

#include "framework/base/NumberText.h"

namespace bw {

double DeclaredValue::nearest(double value, double step) {
    return leadingNumber(formatNumber(value / step, "0")) * step;
}

std::string DeclaredValue::text(double value, int decimals, std::string_view unit, char point) {
    std::string pattern = "0";
    if (decimals > 0) pattern += "." + std::string(static_cast<std::size_t>(decimals), '0');
    std::string out = formatNumber(value, pattern);
    // Only the first '.' becomes point.
    if (const auto dot = out.find('.'); dot != std::string::npos) out[dot] = point;
    return out + std::string(unit);
}

} // namespace bw
