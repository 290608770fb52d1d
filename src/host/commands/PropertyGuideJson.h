#pragma once
// A class's property guide as data: what `smmain properties --json` prints and what the serve
// page builds its forms from.

#include "library/PropertyGuide.h"

#include <nlohmann/json.hpp>

namespace bw::host {

// A type as the member tables name it ("Variant" for any).
std::string typeText(VariantType type);

// A value as a label file would hold it; null when there is none.
nlohmann::ordered_json valueJson(const Variant& value);

// {"class", "properties": [{"name", "type", "default", "readable", "writable", "unit",
// "fileKey", "fileDefault", "values": [{"name", "value"}], "description", "internal"}],
// "fileKeys": [...], "fileOnlyKeys": [{"key", "property"}], "methods": [{"name", "params",
// "result"}]}. `fileKey` is null for a property given under "set"; `fileDefault` is absent
// when no file holds the property.
nlohmann::ordered_json guideJson(const PropertyGuide& guide);

} // namespace bw::host
