#include "api/ValueConversion.h"

namespace bw::api {

Variant ValueConversion::toVariant(const bwctrls::Value& value) {
    return std::visit(
        [](const auto& v) -> Variant {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return Variant();
            else
                return Variant(v);
        },
        value);
}

bwctrls::Value ValueConversion::toValue(const Variant& value) {
    switch (value.type()) {
    case VariantType::Empty:
    case VariantType::Object:
        return std::monostate{};
    case VariantType::Boolean:
        return value.toBool().value();
    case VariantType::Integer:
    case VariantType::Long:
        return value.toLong().value();
    case VariantType::Single:
    case VariantType::Double:
        return value.toDouble().value();
    case VariantType::String:
    case VariantType::Font:
        return value.toString().value();
    }
    return std::monostate{};
}

} // namespace bw::api
