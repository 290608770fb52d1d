#pragma once
// What each property of a class means to a person editing a label: its unit, the names of an
// enumeration's values, a one-line description, whether it is a run-time or engine value
// nobody edits, the key a label file keeps it under and the value a file that leaves that key
// out gets. The keys and file defaults are asked of a fresh element, so they cannot drift
// from what loading and saving do.

#include "framework/component/Variant.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

// How a value is shown to a person; the value itself stays in the property's own unit.
enum class PropertyUnit {
    None,
    Twips,   // a length: 1440 to the inch, shown in mm or inches
    Points,  // a font size
    Colour,  // 0x00BBGGRR
    Degrees, // an angle
};

std::string_view unitName(PropertyUnit unit);

struct NamedValue {
    std::string_view name;
    int value;
};

struct PropertyFacts {
    std::string name; // as the class spells it
    VariantType type = VariantType::Empty;
    bool readable = false;
    bool writable = false;
    Variant newValue;                   // what a new element of the class starts with
    std::optional<Variant> fileDefault; // what a file leaving `fileKey` out gets
    std::string fileKey;                // under "properties"; empty: not saved, give it in "set"
    PropertyUnit unit = PropertyUnit::None;
    std::vector<NamedValue> values; // an enumeration's names, in value order
    std::string_view description;
    bool internal = false; // run-time or engine values: hidden from a person's form
};

// A key a label file takes under "properties" that is no property of its own name, such as
// a barcode's "code", which holds its Text.
struct FileOnlyKey {
    std::string key;
    std::string property; // the property it feeds
};

class PropertyGuide {
public:
    // The guide of the creatable class `className` (letter case ignored); nullopt for a class
    // the library does not have.
    static std::optional<PropertyGuide> of(std::string_view className);
    // The classes a label holds (elements a designer can place), in palette order.
    static std::vector<std::string> elementClasses();

    const std::string& className() const { return className_; }
    const std::vector<PropertyFacts>& properties() const { return properties_; }
    const std::vector<FileOnlyKey>& fileOnlyKeys() const { return fileOnlyKeys_; }
    // Every key a label file takes under "properties", in the order a save writes them.
    const std::vector<std::string>& fileKeys() const { return fileKeys_; }
    // The name of `value` in the enumeration of `property`; empty when it has none.
    std::string_view valueName(std::string_view property, int value) const;

private:
    std::string className_;
    std::vector<PropertyFacts> properties_;
    std::vector<FileOnlyKey> fileOnlyKeys_;
    std::vector<std::string> fileKeys_;
};

} // namespace bw
