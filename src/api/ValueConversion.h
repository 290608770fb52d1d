#pragma once
// Between the public Value and the library's Variant.

#include "bwctrls/Value.h"
#include "framework/component/Variant.h"

namespace bw::api {

class ValueConversion {
public:
    static Variant toVariant(const bwctrls::Value& value);
    // Integers and Longs as whole numbers, Singles and Doubles as numbers, a font as its
    // description; an object is not handed out.
    static bwctrls::Value toValue(const Variant& value);
};

} // namespace bw::api
