#pragma once
// A property's value or a method's argument or result: nothing, a Boolean, a whole number, a
// number or a text. Whole numbers convert to the member's own type (Integer, Long); a number
// out of its range is refused with an Error.

#include <cstdint>
#include <string>
#include <variant>

namespace bwctrls {

using Value = std::variant<std::monostate, bool, std::int32_t, double, std::string>;

} // namespace bwctrls
