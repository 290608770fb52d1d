#include "framework/base/StrictJson.h"

#include <gtest/gtest.h>
#include <string>

namespace bw {
namespace {

struct Refusal {
    std::string text;
    std::string path;
    std::string problem; // a part of the message
};

std::string nested(std::size_t depth, std::string_view inner = "1") {
    return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

const StrictJsonOptions bagsFolded{StrictJsonOptions::defaultMaxDepth,
                                   [](const std::string& path) { return path.ends_with(".bag"); }};

TEST(StrictJson, RefusesWithThePathWhereReadingStopped) {
    const Refusal cases[] = {
        {R"({"fat": 3, "fat": 30})", "$.fat", "given twice"},
        {R"({"a": {"b c": 1, "b c": 2}})", "$.a[\"b c\"]", "given twice"},
        {R"({"x": [1, {"k": 1, "k": 1}]})", "$.x[1].k", "given twice"},
        {R"({"bag": {"FontMaximum": 1, "fontmaximum": 2}})", "$.bag.fontmaximum",
         "letter case aside"},
        {"{\"fat\": " + nested(100000) + "}", "", "nested more than 64 deep"},
        {R"({"a": 1e400})", "$.a", "not valid JSON"},
        {R"({"a": [1, 2,]})", "$.a[2]", "not valid JSON"},
        {R"({"a": 1} x)", "$", "not valid JSON"},
        {"", "$", "not valid JSON"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        try {
            parseStrictJson(c.text, bagsFolded);
            ADD_FAILURE() << "accepted";
        } catch (const StrictJsonError& e) {
            if (!c.path.empty()) {
                EXPECT_EQ(e.path(), c.path);
            }
            EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.problem();
            EXPECT_EQ(std::string(e.what()), e.path() + ": " + e.problem());
        }
    }
}

TEST(StrictJson, DeepNestingNamesThePathOfTheFirstValueTooDeep) {
    try {
        parseStrictJson(R"({"a": )" + nested(70) + "}");
        FAIL() << "accepted";
    } catch (const StrictJsonError& e) {
        // The object is 1 deep, so the 63rd array is the 64th container and the next is refused.
        std::string path = "$.a";
        for (int i = 0; i < 63; ++i) path += "[0]";
        EXPECT_EQ(e.path(), path);
    }
}

TEST(StrictJson, AcceptsWhatIsValidAndKeepsOrder) {
    const auto doc =
        parseStrictJson(R"({"b": 1, "a": [true, null, "x", {"k": -2.5}], "Bag": {"A": 1, "a": 2},
                            "bag": {"x": 0}})",
                        bagsFolded);
    EXPECT_EQ(doc.dump(),
              R"({"b":1,"a":[true,null,"x",{"k":-2.5}],"Bag":{"A":1,"a":2},"bag":{"x":0}})");
    EXPECT_NO_THROW(parseStrictJson(nested(64)));
    EXPECT_THROW(parseStrictJson(nested(65)), StrictJsonError);
    EXPECT_EQ(parseStrictJson("[1, 2]").dump(), "[1,2]");
    EXPECT_EQ(parseStrictJson("7").dump(), "7");
}

} // namespace
} // namespace bw
