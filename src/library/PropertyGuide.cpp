#include "library/PropertyGuide.h"

#include "framework/base/CaseFold.h"
#include "framework/component/PropertyBag.h"
#include "framework/element/Element.h"
#include "library/ClassFactory.h"

#include <algorithm>
#include <array>
#include <memory>

namespace bw {

namespace {

constexpr std::array<NamedValue, 4> orientationNames{
    {{"Normal", 0}, {"down", 1}, {"UpSideDown", 2}, {"Up", 3}}};
constexpr std::array<NamedValue, 6> extendedOrientationNames{{{"Normal", 0},
                                                              {"down", 1},
                                                              {"UpSideDown", 2},
                                                              {"Up", 3},
                                                              {"CurveClockWise", 4},
                                                              {"CurveAntiClockWise", 5}}};
constexpr std::array<NamedValue, 4> justificationNames{
    {{"JLeft", 0}, {"JRight", 1}, {"JCentred", 2}, {"JJustified", 3}}};
constexpr std::array<NamedValue, 4> lineSpacingNames{
    {{"LTop", 0}, {"LBottom", 1}, {"LCentred", 2}, {"LJustified", 3}}};
constexpr std::array<NamedValue, 2> borderStyleNames{{{"bsNone", 0}, {"bsSingleline", 1}}};
constexpr std::array<NamedValue, 6> codeTypeNames{{{"ctEAN13", 0},
                                                   {"ctEAN8", 1},
                                                   {"ctCODE128C", 2},
                                                   {"ctCODE128FreeForm", 3},
                                                   {"ctEAN128TNT", 4},
                                                   {"ctUPCA", 5}}};
constexpr std::array<NamedValue, 3> eanCodeTypeNames{
    {{"ctEAN13", 0}, {"ctEAN8", 1}, {"ctUPCA", 5}}};
constexpr std::array<NamedValue, 2> itfCodeTypeNames{{{"ctEAN13", 0}, {"ctEAN8", 1}}};
constexpr std::array<NamedValue, 3> layoutNames{{{"ShortList", 0}, {"Fulllist", 1}, {"EU1169", 2}}};
constexpr std::array<NamedValue, 3> carrierNames{
    {{"DataMatrix", 0}, {"DigitalLinkQR", 1}, {"DigitalLinkDataMatrix", 2}}};
constexpr std::array<NamedValue, 2> usnfFormatNames{{{"Classic", 0}, {"Rule2016", 2016}}};

// One note per property name; `className` empty applies to every class, a named one
// overrides it for that class.
struct Note {
    std::string_view className;
    std::string_view property;
    PropertyUnit unit;
    std::span<const NamedValue> values;
    std::string_view description;
    bool internal = false;
};

constexpr std::span<const NamedValue> none{};

const std::array notes{
    Note{"", "PLeft", PropertyUnit::Twips, none, "distance of the left edge from the label's left"},
    Note{"", "PTop", PropertyUnit::Twips, none, "distance of the top edge from the label's top"},
    Note{"", "PWidth", PropertyUnit::Twips, none, "width of the element's box"},
    Note{"", "PHeight", PropertyUnit::Twips, none, "height of the element's box"},
    Note{"", "orientation", PropertyUnit::None, orientationNames,
         "turns the content inside its box"},
    Note{"AutoText", "orientation", PropertyUnit::None, extendedOrientationNames,
         "turns the text inside its box, or sets it on an arc"},
    Note{"", "TextColor", PropertyUnit::Colour, none, "colour of the text, bars and frame"},
    Note{"", "BackColor", PropertyUnit::Colour, none, "colour of the box's background"},
    Note{"", "BorderStyle", PropertyUnit::None, borderStyleNames, "frame around the box"},
    Note{"", "FontMinimum", PropertyUnit::Points, none,
         "smallest font size the text may shrink to"},
    Note{"", "FontMaximum", PropertyUnit::Points, none, "largest font size the text may grow to"},
    Note{"", "Font", PropertyUnit::None, none, "font family, and its starting size and style"},
    Note{"", "Bold", PropertyUnit::None, none, "bold type"},
    Note{"", "Italic", PropertyUnit::None, none, "italic type"},
    Note{"", "Justification", PropertyUnit::None, justificationNames,
         "where each line sits along the text direction"},
    Note{"", "LineSpacing", PropertyUnit::None, lineSpacingNames,
         "where the block of lines sits across the text direction"},
    Note{"", "SingleLine", PropertyUnit::None, none, "keeps the text on one line"},
    Note{"", "UseBestFit", PropertyUnit::None, none,
         "balances the line breaks rather than filling each line"},
    Note{"", "Text", PropertyUnit::None, none, "the text printed, with any counter tokens"},
    Note{"EANCode", "Text", PropertyUnit::None, none, "the number encoded (check digit optional)"},
    Note{"ITFCode", "Text", PropertyUnit::None, none, "the number encoded"},
    Note{"EanCode128", "Text", PropertyUnit::None, none,
         "the element string, AIs in brackets, with any counter tokens"},
    Note{"GS1Code2D", "Text", PropertyUnit::None, none,
         "the element string, AIs in brackets, with any counter tokens"},
    Note{"HMark", "Text", PropertyUnit::None, none,
         "the approval mark's inner lines (country, number, EU/EC)"},
    Note{"", "CodeType", PropertyUnit::None, codeTypeNames, "the symbology"},
    Note{"EANCode", "CodeType", PropertyUnit::None, eanCodeTypeNames, "the symbology"},
    Note{"ITFCode", "CodeType", PropertyUnit::None, itfCodeTypeNames,
         "the length of the number: 13 digits (ITF-14) or 7"},
    Note{"", "CheckIncluded", PropertyUnit::None, none,
         "the number already ends in its check digit"},
    Note{"", "SSCCPrefix", PropertyUnit::None, none, "prefix put before a serial shipping code"},
    Note{"", "Carrier", PropertyUnit::None, carrierNames, "the 2D symbol and how it carries data"},
    Note{"", "Domain", PropertyUnit::None, none, "web address a Digital Link starts with"},
    Note{"", "HumanReadable", PropertyUnit::None, none,
         "prints the element string under the symbol"},
    Note{"", "ClearZone", PropertyUnit::None, none,
         "margin kept free inside the box: twips, or a percentage with %"},
    Note{"", "LineBreakChars", PropertyUnit::None, none, "characters a line may break after"},
    Note{"", "CurrencyFormat", PropertyUnit::None, none, "shows a number set as Text as a price"},
    Note{"", "CentreAngle", PropertyUnit::Degrees, none, "where the middle of a curved text sits"},
    Note{"", "MaxArc", PropertyUnit::Degrees, none,
         "the arc a curved text may take; 0 fits it by size"},
    Note{"", "DisplayImage", PropertyUnit::None, none,
         "picture file shown instead of text (BMP or PNG)"},
    Note{"", "Stretch", PropertyUnit::None, none, "stretches the picture to fill the box"},
    Note{"", "EmphasiseAllergens", PropertyUnit::None, none,
         "prints the allergens of the ingredients in bold"},
    Note{"", "AllergenWords", PropertyUnit::None, none, "extra words to emphasise as allergens"},
    Note{"", "FixLineHeight", PropertyUnit::Twips, none, "fixed distance between lines; 0 fits"},
    Note{"", "Layout", PropertyUnit::None, layoutNames, "which nutrients the table lists"},
    Note{"", "BackStyle", PropertyUnit::None, none, "kept for older labels; has no effect"},
    Note{"", "Format", PropertyUnit::None, usnfFormatNames, "the panel's form"},
    Note{"", "length", PropertyUnit::None, none, "major divisions along the ruler"},
    Note{"", "heading", PropertyUnit::None, none, "the table's title"},
    Note{"", "Col1Name", PropertyUnit::None, none, "heading of the first column"},
    Note{"", "Col2Name", PropertyUnit::None, none, "heading of the second column"},
    Note{"", "Col3Name", PropertyUnit::None, none, "heading of the third column"},
    Note{"", "Col1", PropertyUnit::None, none, "the first column's texts"},
    Note{"", "Col2", PropertyUnit::None, none, "the second column's texts"},
    Note{"", "Col3", PropertyUnit::None, none, "the third column's texts"},
    // Values the engine, the designer or a drawing sets; a person does not edit them.
    Note{"", "TextHeight", PropertyUnit::Points, none, "the font size the text was fitted at",
         true},
    Note{"", "TextWidth", PropertyUnit::None, none, "the widest line of the last layout", true},
    Note{"", "LongestLine", PropertyUnit::Twips, none, "the widest line, measured now", true},
    Note{"", "LineCount", PropertyUnit::None, none, "lines in the last layout", true},
    Note{"", "WindowExtentX", PropertyUnit::None, none, "the design view's scale across", true},
    Note{"", "WindowExtentY", PropertyUnit::None, none, "the design view's scale down", true},
    Note{"", "HasLabelIncr", PropertyUnit::None, none, "the text holds a per-label counter", true},
    Note{"", "HasImpressionIncr", PropertyUnit::None, none,
         "the text holds a per-impression counter", true},
    Note{"", "designmode", PropertyUnit::None, none, "design view rather than print", true},
    Note{"", "CurrentPrinterHdc", PropertyUnit::None, none, "the printer context in use", true},
    Note{"", "AutoRefresh", PropertyUnit::None, none, "redraws after every change", true},
    Note{"", "IsSelected", PropertyUnit::None, none, "selected in the designer", true},
    Note{"", "Enabled", PropertyUnit::None, none, "the control's enabled state", true},
    Note{"", "CodeStatus", PropertyUnit::None, none, "why the code does not encode; 0 when it does",
         true},
    Note{"", "DebugIt", PropertyUnit::None, none, "writes layout traces", true},
    Note{"", "linespace", PropertyUnit::Twips, none, "the line step the last drawing used", true},
};

const Note* noteFor(std::string_view className, std::string_view property) {
    const Note* shared = nullptr;
    for (const Note& note : notes) {
        if (!iequals(note.property, property)) continue;
        if (iequals(note.className, className)) return &note;
        if (note.className.empty()) shared = &note;
    }
    return shared;
}

// The key a barcode keeps its code under, standing for its Text.
constexpr std::string_view codeKey = "code";

// Keys a file takes that are no property of their name, and the property each feeds.
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> fileOnlyKeyNames{{
    {codeKey, "Text"}, {"FontName", "Font"}, // a nutrition table's font family
}};

std::string propertyFedBy(std::string_view key) {
    for (const auto& [name, property] : fileOnlyKeyNames)
        if (iequals(name, key)) return std::string(property);
    return {};
}

} // namespace

std::string_view unitName(PropertyUnit unit) {
    switch (unit) {
    case PropertyUnit::Twips:
        return "twips";
    case PropertyUnit::Points:
        return "pt";
    case PropertyUnit::Colour:
        return "colour";
    case PropertyUnit::Degrees:
        return "degrees";
    case PropertyUnit::None:
        break;
    }
    return "";
}

std::optional<PropertyGuide> PropertyGuide::of(std::string_view className) {
    const std::unique_ptr<Object> fresh =
        ClassFactory::create(std::string(ClassFactory::prefix) + std::string(className));
    if (!fresh) return std::nullopt;
    PropertyGuide guide;
    guide.className_ = std::string(fresh->className());

    // What a file gets for every key it leaves out: an element loaded from an empty bag.
    std::unique_ptr<Object> loaded;
    PropertyBag saved;
    if (dynamic_cast<Element*>(fresh.get())) {
        loaded = ClassFactory::create(std::string(ClassFactory::prefix) + guide.className_);
        auto& element = dynamic_cast<Element&>(*loaded);
        element.ReadProperties(PropertyBag{});
        element.WriteProperties(saved);
        guide.fileKeys_ = saved.writtenKeys();
    }

    for (const MemberInfo& member : fresh->members()) {
        if (member.kind != MemberKind::Property) continue;
        PropertyFacts facts;
        facts.name = member.name;
        facts.type = member.type;
        facts.readable = member.readable;
        facts.writable = member.writable;
        facts.newValue = member.defaultValue;
        const auto key =
            std::find_if(guide.fileKeys_.begin(), guide.fileKeys_.end(),
                         [&](const std::string& k) { return iequals(k, member.name); });
        if (key != guide.fileKeys_.end()) facts.fileKey = *key;
        if (facts.fileKey.empty() && iequals(member.name, "Text") && saved.wasWritten(codeKey))
            facts.fileKey = std::string(codeKey);
        if (!facts.fileKey.empty() && member.readable) {
            try {
                facts.fileDefault = loaded->getProperty(member.name);
            } catch (const std::exception&) {
                // A property that cannot be read without a printer has no file default to show.
            }
        }
        if (const Note* note = noteFor(guide.className_, member.name)) {
            facts.unit = note->unit;
            facts.values.assign(note->values.begin(), note->values.end());
            facts.description = note->description;
            facts.internal = note->internal;
        }
        // A value only a drawing or the engine sets is no one's to edit.
        if (!member.writable) facts.internal = true;
        guide.properties_.push_back(std::move(facts));
    }

    for (const std::string& key : guide.fileKeys_) {
        const bool named =
            std::any_of(guide.properties_.begin(), guide.properties_.end(),
                        [&](const PropertyFacts& p) { return iequals(p.name, key); });
        if (!named) guide.fileOnlyKeys_.push_back({key, propertyFedBy(key)});
    }
    return guide;
}

std::vector<std::string> PropertyGuide::elementClasses() {
    std::vector<std::string> out;
    for (const std::string& name : ClassFactory::classes()) {
        const auto object = ClassFactory::create(std::string(ClassFactory::prefix) + name);
        if (dynamic_cast<Element*>(object.get())) out.push_back(name);
    }
    return out;
}

std::string_view PropertyGuide::valueName(std::string_view property, int value) const {
    for (const PropertyFacts& p : properties_) {
        if (!iequals(p.name, property)) continue;
        for (const NamedValue& v : p.values)
            if (v.value == value) return v.name;
    }
    return {};
}

} // namespace bw
