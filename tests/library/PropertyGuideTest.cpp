#include "library/PropertyGuide.h"

#include "framework/base/CaseFold.h"

#include <gtest/gtest.h>

using namespace bw;

namespace {

const PropertyFacts& facts(const PropertyGuide& guide, std::string_view name) {
    for (const PropertyFacts& p : guide.properties())
        if (iequals(p.name, name)) return p;
    throw std::runtime_error("no property " + std::string(name));
}

} // namespace

// The file's key and what a file leaving it out gets come from loading and saving a real
// element, so they must match what a label file actually does, not a new element's values.
TEST(PropertyGuide, FileKeysAndDefaultsAreWhatLoadingGives) {
    struct Case {
        const char* className;
        const char* property;
        const char* fileKey;
        Variant fileDefault;
    };
    const Case cases[] = {
        {"EANCode", "Text", "code", Variant(std::string("123456123456"))},
        {"HMark", "BackColor", "BackColor", Variant(std::int32_t{0xC0C0C0})},
        {"HMark", "Text", "Text", Variant(std::string())},
        {"AutoText", "Justification", "justification", Variant(std::int16_t{2})},
        {"AutoText", "TextColor", "textcolor", Variant(std::int32_t{0})},
    };
    for (const Case& c : cases) {
        const auto guide = PropertyGuide::of(c.className);
        ASSERT_TRUE(guide) << c.className;
        const PropertyFacts& p = facts(*guide, c.property);
        EXPECT_EQ(p.fileKey, c.fileKey) << c.className << "." << c.property;
        ASSERT_TRUE(p.fileDefault) << c.className << "." << c.property;
        EXPECT_EQ(p.fileDefault->toString().value(), c.fileDefault.toString().value())
            << c.className << "." << c.property;
    }
    // A barcode's Text is kept as "code": the guide says so and does not offer "Text".
    const auto ean = PropertyGuide::of("eancode");
    ASSERT_EQ(ean->fileOnlyKeys().size(), 1u);
    EXPECT_EQ(ean->fileOnlyKeys()[0].key, "code");
    EXPECT_EQ(ean->fileOnlyKeys()[0].property, "Text");
    for (const std::string& key : ean->fileKeys()) EXPECT_FALSE(iequals(key, "Text"));
    EXPECT_FALSE(PropertyGuide::of("NoSuchClass"));
}

// Every element class: each key a file takes is a property or a key the guide explains, each
// property a person edits has a description, and an enumeration's names are those of its values.
TEST(PropertyGuide, EveryElementIsDescribed) {
    const std::vector<std::string> classes = PropertyGuide::elementClasses();
    EXPECT_GE(classes.size(), 10u);
    for (const std::string& name : classes) {
        const auto guide = PropertyGuide::of(name);
        ASSERT_TRUE(guide) << name;
        for (const FileOnlyKey& key : guide->fileOnlyKeys())
            EXPECT_FALSE(key.property.empty()) << name << ": file key " << key.key;
        for (const PropertyFacts& p : guide->properties())
            EXPECT_TRUE(p.internal || !p.description.empty()) << name << "." << p.name;
    }
    const auto text = PropertyGuide::of("AutoText");
    EXPECT_EQ(facts(*text, "PLeft").unit, PropertyUnit::Twips);
    EXPECT_EQ(facts(*text, "FontMaximum").unit, PropertyUnit::Points);
    EXPECT_EQ(facts(*text, "BackColor").unit, PropertyUnit::Colour);
    EXPECT_TRUE(facts(*text, "designmode").internal);
    EXPECT_TRUE(facts(*text, "TextHeight").internal);
    EXPECT_EQ(text->valueName("orientation", 5), "CurveAntiClockWise");
    EXPECT_EQ(text->valueName("Justification", 2), "JCentred");
    EXPECT_EQ(PropertyGuide::of("EANCode")->valueName("CodeType", 5), "ctUPCA");
    EXPECT_EQ(PropertyGuide::of("EANCode")->valueName("CodeType", 2), "");
}
