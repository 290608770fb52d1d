// Every element is checked before the first label: a picture that cannot be read, a text
// clipped even at FontMinimum or with a FontMinimum taller than its box, a curve that overruns its
// arc, a PDF417 symbol larger than its box or narrower than a dot a module, an element off its
// label or of negative size. smmain check names the element and the fault; smmain print refuses the
// label and prints nothing.

#include "host/SmmainProcess.h"
#include "support/FileText.h"
#include "support/OneLabelFile.h"
#include "support/TempDir.h"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace bw::test {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// A 100 x 50 mm label, one a sheet, with the given controls.
std::string labelFile(const json& controls) {
    return oneLabelFile("Thermal 203", controls);
}

json autoText(const std::string& name, json properties, json set = json::object()) {
    json p = {{"PLeft", 100}, {"PTop", 100}, {"PWidth", 2000}, {"PHeight", 1000}};
    p.update(properties);
    json c = {{"name", name}, {"class", "AutoText"}, {"tag", "P"}, {"properties", p}};
    if (!set.empty()) c["set"] = set;
    return c;
}

json barFont() {
    return {{"Name", "BW Bars"}, {"Size", 3},          {"Bold", false},
            {"Italic", false},   {"Underline", false}, {"Strikethrough", false},
            {"Charset", 0}};
}

std::string manyAccents(int n) {
    std::string out = "!-!*";
    for (int i = 0; i < n; ++i) out += "é";
    return out;
}

class SmmainPreflightTest : public ::testing::Test {
protected:
    SmmainPreflightTest() {
        std::ofstream(dir.path() / "printers.json") << R"({ "printers": [
            { "name": "Thermal 203", "port": "thermal.png", "format": "png",
              "dpi": [203, 203], "papers": { "9": [210, 297] } } ] })";
    }
    SmmainResult smmain(std::vector<std::string> args) {
        return SmmainProcess(dir.path(), std::move(args),
                             {"BWCTRLS_REGISTRY=" + (dir.path() / "registry").string(),
                              "BWCTRLS_PRINTERS=" + (dir.path() / "printers.json").string()})
            .run();
    }
    void write(const std::string& text) { std::ofstream(dir.path() / "label.json") << text; }

    TempDir dir;
};

struct Fault {
    const char* what;
    json control;
    const char* line; // the start of the FAIL line check prints
};

std::vector<Fault> faults() {
    return {
        // #0 a picture file that is not there
        {"missing picture", autoText("Photo", {{"DisplayImage", "missing.png"}}),
         "FAIL  \"Photo\": picture: the picture missing.png could not be read"},
        // #1 a curve with no arc: drawn at FontMinimum, its letters on top of each other
        {"curve without arc",
         autoText("Seal", {{"orientation", 4}, {"MaxArc", 0}, {"text", "FREE RANGE"}}),
         "FAIL  \"Seal\": curve: \"FREE RANGE\" does not fit its arc of 0 degrees"},
        // #2 a stored MaxArc beyond a whole turn
        {"MaxArc 720", autoText("Ring", {{"orientation", 4}, {"MaxArc", 720}, {"text", "A"}}),
         "FAIL  \"Ring\": curve: MaxArc 720 degrees, expecting 0 to 360"},
        // #3 a text that does not fit at its FontMinimum of 20 pt
        {"clipped text",
         autoText("Ingredients",
                  {{"FontMinimum", 400},
                   {"text", "Rolled oats, honey, sunflower seeds, almonds, coconut, salt"}}),
         "FAIL  \"Ingredients\": text: \"Rolled oats, honey, sunflower seeds, alm...\" does not "
         "fit its box"},
        // #4 a PDF417 symbol taller than its box (and the label)
        {"PDF417 too tall",
         autoText("Symbol",
                  {{"PWidth", 3000}, {"PHeight", 600}, {"FontMaximum", 60}, {"Font", barFont()}},
                  {{"Text", manyAccents(300)}}),
         "FAIL  \"Symbol\": size: the symbol is "},
        // #5 PDF417 modules narrower than half a dot at 203 dpi
        {"PDF417 modules under a dot",
         autoText("Tiny",
                  {{"PWidth", 3000}, {"PHeight", 600}, {"FontMaximum", 12}, {"Font", barFont()}},
                  {{"Text", "!-!*LOT 41"}}),
         "FAIL  \"Tiny\": whole dots: "},
        // #6 an element reaching past the label
        {"off the label", autoText("Off", {{"PLeft", 5000}, {"text", "Far"}}),
         "FAIL  \"Off\": position: the element reaches "},
        // #7 a negative size
        {"negative width", autoText("Neg", {{"PWidth", -500}, {"text", "Back"}}),
         "FAIL  \"Neg\": size: PWidth is -500 twips, expecting 0 or more"},
        // #8 an orientation an HMark does not take
        {"HMark orientation 4",
         {{"name", "Mark"},
          {"class", "HMark"},
          {"tag", "P"},
          {"properties",
           {{"PLeft", 100},
            {"PTop", 100},
            {"PWidth", 1500},
            {"PHeight", 1000},
            {"orientation", 4},
            {"Text", "UK"}}}},
         "FAIL  \"Mark\": orientation: orientation 4 is not one this element draws"},
        // #9 a FontMinimum of 100 pt in a box 1000 twips (50 pt) high
        {"AutoText FontMinimum above its box",
         autoText("Big", {{"FontMinimum", 2000}, {"text", "Big"}}),
         "FAIL  \"Big\": FontMinimum: FontMinimum 100 pt is taller than the "},
        // #10 a line box whose FontMinimum of 32767 twips would print one glyph across the label
        {"NLineBox FontMinimum 32767 twips",
         {{"name", "Net"},
          {"class", "NLineBox"},
          {"tag", "P"},
          {"properties",
           {{"PLeft", 100},
            {"PTop", 100},
            {"PWidth", 2000},
            {"PHeight", 600},
            {"FontMinimum", 32767}}},
          {"calls", {{{"method", "AddLine"}, {"args", {"Net weight 500 g"}}}}}},
         "FAIL  \"Net\": FontMinimum: FontMinimum 1638.35 pt makes 1 line 1638.35 pt high"},
        // #11 a health mark whose text's FontMinimum is taller than the box inside its oval
        {"HMark FontMinimum above its text box",
         {{"name", "Oval"},
          {"class", "HMark"},
          {"tag", "P"},
          {"properties",
           {{"PLeft", 100}, {"PTop", 100}, {"PWidth", 1500}, {"PHeight", 1000}, {"Text", "UK"}}},
          {"set", {{"FontMinimum", 100}}}},
         "FAIL  \"Oval\": FontMinimum: FontMinimum 100 pt is taller than the "},
    };
}

TEST_F(SmmainPreflightTest, EachFaultFailsTheCheckAndRefusesThePrint) {
    for (const Fault& f : faults()) {
        write(labelFile(json::array({f.control})));
        const std::string before = fileText(dir.path() / "label.json");
        const SmmainResult checked = smmain({"check", "label.json"});
        EXPECT_EQ(checked.exitCode, 8) << f.what << "\n" << checked.out;
        EXPECT_THAT(checked.out, HasSubstr(f.line)) << f.what;
        const SmmainResult printed = smmain({"print", "label.json", "-n", "3"});
        EXPECT_EQ(printed.exitCode, 8) << f.what << "\n" << printed.err;
        EXPECT_THAT(printed.err, HasSubstr("nothing printed")) << f.what;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "thermal-1.png")) << f.what;
        EXPECT_EQ(fileText(dir.path() / "label.json"), before) << f.what;
    }
}

// All the faults on one label: one FAIL line each, and a sound label beside them passes.
TEST_F(SmmainPreflightTest, OneLabelWithEveryFaultHasAFailLineForEach) {
    json controls = json::array();
    for (const Fault& f : faults()) controls.push_back(f.control);
    // A FontMaximum above the box is harmless: the box limits the fit.
    controls.push_back(
        autoText("Good", {{"PTop", 1500}, {"FontMaximum", 4000}, {"text", "Best before"}}));
    write(labelFile(controls));
    const SmmainResult checked = smmain({"check", "label.json"});
    EXPECT_EQ(checked.exitCode, 8);
    for (const Fault& f : faults()) EXPECT_THAT(checked.out, HasSubstr(f.line)) << f.what;
    EXPECT_THAT(checked.out, ::testing::Not(HasSubstr("FAIL  \"Good\"")));
    EXPECT_THAT(checked.out, HasSubstr("OK    \"Good\": FontMaximum: FontMaximum 200 pt is above"));

    write(labelFile(json::array({autoText("Good", {{"text", "Best before"}})})));
    EXPECT_EQ(smmain({"print", "label.json"}).exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "thermal-1.png"));
}

} // namespace
} // namespace bw::test

namespace bw::test {
namespace {

// Stored out-of-range values load and fail the check (above); the same values set by a host
// are refused by the setter, naming the JSON path.
TEST_F(SmmainPreflightTest, OutOfRangeValuesSetByAHostAreRefused) {
    struct Case {
        json control;
        const char* path;
    } cases[] = {
        {autoText("Seal", {{"orientation", 4}, {"text", "A"}}, {{"MaxArc", 720}}),
         "$.controls[0].set.MaxArc"},
        {autoText("Seal", {{"orientation", 4}, {"text", "A"}}, {{"MaxArc", -90}}),
         "$.controls[0].set.MaxArc"},
        {autoText("Box", json::object(), {{"PWidth", -5}}), "$.controls[0].set.PWidth"},
        {autoText("Box", json::object(), {{"orientation", 6}}), "$.controls[0].set.orientation"},
        {{{"name", "Mark"},
          {"class", "HMark"},
          {"tag", "P"},
          {"properties", {{"PWidth", 1500}, {"PHeight", 1000}}},
          {"set", {{"orientation", 4}}}},
         "$.controls[0].set.orientation"},
    };
    for (const Case& c : cases) {
        write(labelFile(json::array({c.control})));
        const SmmainResult r = smmain({"check", "label.json"});
        EXPECT_EQ(r.exitCode, 3) << c.path;
        EXPECT_THAT(r.err, HasSubstr(c.path)) << r.err;
        EXPECT_THAT(r.err, HasSubstr("Invalid property value")) << r.err;
    }
}

} // namespace
} // namespace bw::test

namespace bw::test {
namespace {

// The first label 400 mm down an A4 sheet: no slot is on the paper.
TEST_F(SmmainPreflightTest, ALabelGridOffThePaperIsRefused) {
    json file = json::parse(labelFile(json::array({autoText("Good", {{"text", "Best before"}})})));
    file["page"]["firstTop"] = 400;
    write(file.dump(2));
    const SmmainResult checked = smmain({"check", "label.json"});
    EXPECT_EQ(checked.exitCode, 8);
    EXPECT_THAT(checked.out, HasSubstr("FAIL  label: slots: label 1 (row 1, column 1) reaches "));
    const SmmainResult printed = smmain({"print", "label.json"});
    EXPECT_EQ(printed.exitCode, 8);
    EXPECT_THAT(printed.err, HasSubstr("the label grid cannot print on printer \"Thermal 203\""));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "thermal-1.png"));
}

} // namespace
} // namespace bw::test
