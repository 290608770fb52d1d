/*
 * Builds the JSON description of one class's properties from a PropertyGuide: each property
 * becomes an entry with its type, defaults, file key and named values, followed by the guide's
 * file keys and file-only keys. The method list does not come from the guide; it comes from a live
 * instance created through ClassFactory. Because ordered_json keeps insertion order, keys come out
 * in the order they are assigned here.
 */
#include "host/commands/PropertyGuideJson.h"

#include "framework/component/PropertyBag.h"
#include "library/ClassFactory.h"

namespace bw::host {

std::string typeText(VariantType type) {
    // An Empty type means any type is accepted, so it is spelled "Variant" rather than by its type
    // name.
    return type == VariantType::Empty ? "Variant" : std::string(typeName(type));
}

nlohmann::ordered_json valueJson(const Variant& value) {
    // An empty value becomes JSON null rather than going through the bag.
    if (value.isEmpty()) return nullptr;
    // Putting the value in a one-entry bag under "v" and serialising the bag gives the value
    // exactly as a label file encodes it.
    PropertyBag bag;
    bag.set("v", value);
    return bag.toJson()["v"];
}

nlohmann::ordered_json guideJson(const PropertyGuide& guide) {
    nlohmann::ordered_json out;
    out["class"] = guide.className();
    auto& properties = out["properties"] = nlohmann::ordered_json::array();
    for (const PropertyFacts& p : guide.properties()) {
        nlohmann::ordered_json entry;
        entry["name"] = p.name;
        entry["type"] = typeText(p.type);
        entry["default"] = valueJson(p.newValue);
        entry["readable"] = p.readable;
        entry["writable"] = p.writable;
        entry["unit"] = unitName(p.unit);
        // An empty file key becomes null rather than an empty string.
        entry["fileKey"] =
            p.fileKey.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(p.fileKey);
        // Only added when the guide gives a file default, so the key is absent otherwise.
        if (p.fileDefault) entry["fileDefault"] = valueJson(*p.fileDefault);
        auto& values = entry["values"] = nlohmann::ordered_json::array();
        for (const NamedValue& v : p.values)
            values.push_back({{"name", v.name}, {"value", v.value}});
        entry["description"] = p.description;
        entry["internal"] = p.internal;
        properties.push_back(std::move(entry));
    }
    out["fileKeys"] = guide.fileKeys();
    auto& fileOnly = out["fileOnlyKeys"] = nlohmann::ordered_json::array();
    for (const FileOnlyKey& k : guide.fileOnlyKeys())
        fileOnly.push_back({{"key", k.key}, {"property", k.property}});
    auto& methods = out["methods"] = nlohmann::ordered_json::array();
    // When the class cannot be created, "methods" stays an empty array.
    if (const auto object =
            ClassFactory::create(std::string(ClassFactory::prefix) + guide.className()))
        for (const MemberInfo& m : object->members())
            if (m.kind == MemberKind::Method)
                methods.push_back({{"name", m.name},
                                   {"params", m.params},
                                   {"result", m.type == VariantType::Empty
                                                  ? nlohmann::ordered_json()
                                                  : nlohmann::ordered_json(typeText(m.type))}});
    return out;
}

} // namespace bw::host
