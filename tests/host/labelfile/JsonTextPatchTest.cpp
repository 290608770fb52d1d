// In-place edits of a JSON text: the edit, and nothing else, changes.

#include "host/labelfile/JsonTextPatch.h"

#include <functional>
#include <gtest/gtest.h>

namespace bw::host {
namespace {

using Json = nlohmann::ordered_json;
using Path = JsonTextPatch::Path;

// The spacing is uneven (three spaces after the 2, spaces inside braces), and the second control
// holds a key with an escaped quote, an empty object and a string containing "]}". Each edit
// therefore has to find its value by structure, not by searching the text.
const std::string labelText = R"({
  "page": { "across": 2,   "unit": 6 },
  "controls": [
    {
      "name": "Lot",
      "properties": { "text": "Lot 0041", "Font": { "Size": 8 } },
      "set": { "Text": "Lot [+]0041" }
    },
    { "name": "We\"ird", "set": {}, "list": [1, [2, 3], "x]}" ] }
  ]
}
)";

// One case: the edit to apply, and the single substring of labelText whose replacement by `to`
// must reproduce the patched text exactly.
struct Edit {
    const char* what;
    std::function<void(JsonTextPatch&)> edit;
    std::string from; // the only text that changes ...
    std::string to;   // ... and what it becomes
};

TEST(JsonTextPatchTest, EachEditChangesOnlyItsOwnBytes) {
    const Edit edits[] = {
        {"a string",
         [](JsonTextPatch& p) {
             // A path step is either a std::string key or an unsigned index; this one walks
             // controls, then element 0, then set, then Text.
             p.replace({std::string("controls"), 0u, std::string("set"), std::string("Text")},
                       "Lot [+]0042");
         },
         R"("Text": "Lot [+]0041")", R"("Text": "Lot [+]0042")"},
        {"a number beside odd spacing",
         [](JsonTextPatch& p) {
             // Only the 2 is rewritten; the comma and the three spaces after it must come through
             // unchanged.
             p.replace({std::string("page"), std::string("across")}, 3);
         },
         R"("across": 2,   )", R"("across": 3,   )"},
        {"a string with quotes and a non-ASCII letter",
         [](JsonTextPatch& p) {
             p.replace(
                 {std::string("controls"), 0u, std::string("properties"), std::string("text")},
                 "Lot \"7\" \xC3\xA9");
         },
         R"("text": "Lot 0041")",
         R"("text": "Lot \"7\" )"
         "\xC3\xA9\""},
        {"an array element past brackets inside a string",
         [](JsonTextPatch& p) {
             // The string "x]}" sits just before the closing bracket, so a scan that matched
             // brackets textually would stop inside it; the whole string token becomes 9.
             p.replace({std::string("controls"), 1u, std::string("list"), 2u}, 9);
         },
         R"("x]}" ])", R"(9 ])"},
        {"a key into an object, laid out as its neighbours",
         [](JsonTextPatch& p) { p.insert({std::string("page")}, "down", 7); }, R"("unit": 6 })",
         R"("unit": 6,   "down": 7 })"},
        {"a key into an empty object",
         [](JsonTextPatch& p) {
             // An empty object takes the pair with no added spaces: {} becomes {"Text": "A"}.
             p.insert({std::string("controls"), 1u, std::string("set")}, "Text", "A");
         },
         R"("set": {})", R"("set": {"Text": "A"})"},
        {"a key into a one-key object",
         [](JsonTextPatch& p) {
             // With one key there is no gap between neighbours to copy, so the pair follows ", "
             // and the object's space before } is kept.
             p.insert({std::string("controls"), 0u, std::string("set")}, "Tag", "P");
         },
         R"({ "Text": "Lot [+]0041" })", R"({ "Text": "Lot [+]0041", "Tag": "P" })"},
        {"the first key", [](JsonTextPatch& p) { p.remove({std::string("page")}, "across"); },
         R"({ "across": 2,   "unit": 6 })", R"({ "unit": 6 })"},
        {"the last key", [](JsonTextPatch& p) { p.remove({std::string("page")}, "unit"); },
         R"({ "across": 2,   "unit": 6 })", R"({ "across": 2 })"},
        {"the only key",
         [](JsonTextPatch& p) {
             // Removing the only key leaves {} with the inner spaces gone as well.
             p.remove({std::string("controls"), 0u, std::string("properties"), std::string("Font")},
                      "Size");
         },
         R"({ "Size": 8 })", R"({})"},
    };
    // Each case patches a fresh copy of labelText, so edits never accumulate across cases.
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        JsonTextPatch patch(labelText);
        e.edit(patch);
        std::string expected = labelText;
        // ASSERT_NE stops the case if `from` is not found in labelText, before replace would be
        // called with npos.
        const std::size_t at = expected.find(e.from);
        ASSERT_NE(at, std::string::npos);
        expected.replace(at, e.from.size(), e.to);
        EXPECT_EQ(patch.text(), expected);
        // Beyond matching byte for byte, the result must still parse as JSON.
        EXPECT_TRUE(Json::accept(patch.text()));
    }
}

// A failing edit throws JsonTextPatchError whose message is the JSONPath walked so far, a colon,
// then the reason.
TEST(JsonTextPatchTest, AMissingStepIsNamedWithThePathSoFar) {
    const struct {
        std::function<void(JsonTextPatch&)> edit;
        const char* message;
    } cases[] = {
        {[](JsonTextPatch& p) {
             p.replace({std::string("controls"), 0u, std::string("set"), std::string("text")}, 1);
         },
         R"($.controls[0].set: no key "text")"},
        {[](JsonTextPatch& p) {
             // Index 5 of a two-element array: the message gives the element count.
             p.replace({std::string("controls"), 5u}, 1);
         },
         "$.controls: no element [5] (it has 2)"},
        {[](JsonTextPatch& p) {
             // An index step on an object is refused, not read as a key.
             p.replace({std::string("page"), 0u}, 1);
         },
         "$.page: not an array"},
        {[](JsonTextPatch& p) { p.insert({std::string("controls")}, "x", 1); },
         "$.controls: not an object"},
        {[](JsonTextPatch& p) { p.insert({std::string("page")}, "unit", 1); },
         R"($.page: has the key "unit" already)"},
        {[](JsonTextPatch& p) {
             // The key appears in the message with its quote escaped, as JSON writes it.
             p.remove({std::string("controls"), 1u}, "We\"ird");
         },
         R"($.controls[1]: no key "We\"ird")"},
    };
    for (const auto& c : cases) {
        JsonTextPatch patch(labelText);
        try {
            c.edit(patch);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const JsonTextPatchError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // Checked whether or not the edit threw, so the text must be unchanged in both outcomes.
        EXPECT_EQ(patch.text(), labelText) << "a failed edit changes nothing";
    }
    // Text that is not valid JSON is refused when the patch is constructed.
    EXPECT_THROW(JsonTextPatch("{\"a\": }"), JsonTextPatchError);
}

} // namespace
} // namespace bw::host
