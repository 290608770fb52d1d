/*
 * Turns label-file JSON into Variants for element members. memberValue picks a check from the
 * member's declared type; an untyped member goes to anyValue, which picks from the kind of JSON
 * value. A font is checked field by field before PropertyBag converts it. Finding a member by name
 * is a linear, case-insensitive scan filtered by kind.
 */
#include "host/labelfile/MemberValues.h"

#include "framework/base/CaseFold.h"
#include "framework/component/PropertyBag.h"
#include "host/labelfile/JsonNode.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace bw::host {

namespace {

// Returns the first match in table order, so of two names differing only in case the earlier wins;
// nullptr when none matches.
const MemberInfo* findMember(const std::vector<MemberInfo>& members, std::string_view name,
                             MemberKind kind) {
    for (const MemberInfo& m : members)
        if (m.kind == kind && iequals(m.name, name)) return &m;
    return nullptr;
}

Variant fontValue(const JsonNode& node) {
    node.expectObject();
    node.allowOnly({"Name", "Size", "Bold", "Italic", "Underline", "Strikethrough", "Charset"});
    if (const auto name = node.optionalMember("Name")) name->nonEmptyString();
    if (const auto size = node.optionalMember("Size")) size->number(0, false);
    for (const std::string_view flag : {"Bold", "Italic", "Underline", "Strikethrough"})
        if (const auto f = node.optionalMember(flag)) f->boolean();
    if (const auto charset = node.optionalMember("Charset")) charset->integer(0, 255);
    // Checked above, so the bag's own reading cannot fail.
    JsonNode::Json holder = JsonNode::Json::object();
    holder["Font"] = node.value();
    return PropertyBag::fromJson(holder).value().read("Font", Variant());
}

Variant anyValue(const JsonNode& node) {
    const JsonNode::Json& v = node.value();
    if (v.is_boolean()) return Variant(v.get<bool>());
    if (v.is_string()) return Variant(v.get<std::string>());
    if (v.is_object()) return fontValue(node);
    // A whole number within int32 becomes an int32 Variant and anything else a double: 12.0 gives
    // 12, while 12.5 or 3e9 stay double.
    if (v.is_number()) {
        const double d = node.anyNumber();
        if (d == std::floor(d) && d >= std::numeric_limits<std::int32_t>::min() &&
            d <= std::numeric_limits<std::int32_t>::max())
            return Variant(static_cast<std::int32_t>(d));
        return Variant(d);
    }
    node.expected("a number, true or false, a string or a font object");
}

} // namespace

const MemberInfo* findProperty(const std::vector<MemberInfo>& members, std::string_view name) {
    return findMember(members, name, MemberKind::Property);
}

const MemberInfo* findMethod(const std::vector<MemberInfo>& members, std::string_view name) {
    return findMember(members, name, MemberKind::Method);
}

Variant memberValue(const JsonNode& node, VariantType type) {
    switch (type) {
    case VariantType::Integer:
        // The bounds passed to integer limit the value to the target's width before the narrowing
        // cast.
        return Variant(static_cast<std::int16_t>(node.integer(INT16_MIN, INT16_MAX)));
    case VariantType::Long:
        return Variant(static_cast<std::int32_t>(node.integer(INT32_MIN, INT32_MAX)));
    case VariantType::Single: {
        const double d = node.anyNumber();
        // Rejects magnitudes above FLT_MAX, such as 1e39, that the float cast could not hold;
        // smaller values are rounded to the nearest float.
        if (std::fabs(d) > FLT_MAX) node.expected("a number within single precision");
        return Variant(static_cast<float>(d));
    }
    case VariantType::Double:
        return Variant(node.anyNumber());
    case VariantType::Boolean:
        return Variant(node.boolean());
    case VariantType::String:
        return Variant(node.string());
    case VariantType::Font:
        return fontValue(node);
    case VariantType::Object:
        node.fail("an object reference cannot be given in a label file");
    case VariantType::Empty:
        break;
    }
    // An untyped member takes whatever kind the JSON value holds.
    return anyValue(node);
}

} // namespace bw::host
