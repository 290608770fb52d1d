// Fields in label-file strings: resolved from a row, "$${" kept literal, malformed ones refused;
// the counters of a template carried on from the text an element advanced.

#include "host/labelfile/FieldTemplate.h"

#include <gtest/gtest.h>
#include <map>

namespace bw::host {
namespace {

TEST(FieldTemplate, ResolvesFieldsAndKeepsEscapedOnes) {
    const std::map<std::string, std::string> row{{"name", "Oats"}, {"batch size", "${x}"}};
    const auto lookup = [&](const std::string& c) { return row.at(c); };
    for (const auto& [raw, expected] : std::vector<std::pair<std::string, std::string>>{
             {"${name}", "Oats"},
             {"Lot ${batch size}/${name}${name}", "Lot ${x}/OatsOats"},
             {"$${name} costs $5", "${name} costs $5"},
             {"a $$${name}", "a $${name}"}, // read left to right: "$", then "$${"
         })
        EXPECT_EQ(FieldTemplate(raw).resolve(lookup), expected) << raw;
    EXPECT_EQ(FieldTemplate("${a} ${b} ${a}").columns(), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(FieldTemplate("$${a}").hasFields());
    EXPECT_FALSE(FieldTemplate::isTemplate("Lot [+]0041 $5"));
}

TEST(FieldTemplate, RefusesWhatItCannotRead) {
    for (const std::string raw : {"${name", "x ${}", "[+]00${batch}", "(21)[++]${serial}"})
        EXPECT_THROW(FieldTemplate{raw}, FieldTemplateError) << raw;
    // A counter that ends before the field, or a field before the counter, is fine.
    EXPECT_NO_THROW(FieldTemplate("[+]00 ${batch}"));
    EXPECT_NO_THROW(FieldTemplate("${batch}[+]00"));
}

TEST(FieldTemplate, CarriesTheCountersAnElementAdvanced) {
    const FieldTemplate t("${name} [+]0099 lot ${batch}\n[++]A9");
    // The element's text: the row's values, its counters advanced (one of them widened).
    EXPECT_EQ(t.withCounters("Crunchy [oats] [+]0100 lot B7\r\n[++]B0"),
              "${name} [+]0100 lot ${batch}\n[++]B0");
    // Before any row is set the element has no counters: the template stays.
    EXPECT_EQ(t.withCounters("AutoText"), t.raw());
}

} // namespace
} // namespace bw::host
