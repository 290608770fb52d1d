// Label files: what the loader accepts and rejects (the JSON Schema must agree on the shape),
// and that a saved file loads back to the same elements.

#include "host/labelfile/LabelFile.h"

#include "host/labelfile/LabelFileError.h"
#include "support/FileText.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"
#include "text/AutoText.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace bw::host {
namespace {

using Json = nlohmann::ordered_json;
using test::fileText;

// The example and the schema are read from the source tree, so the tests do not depend on the
// working directory.
const std::filesystem::path sourceDir = BW_SOURCE_DIR;
const std::filesystem::path example = sourceDir / "examples" / "food-label.json";
const std::filesystem::path schema = sourceDir / "schemas" / "label.schema.json";

// Parsed afresh on each call, so every bad case mutates its own copy of the example.
Json exampleJson() {
    return Json::parse(fileText(example));
}

// Sorted because directory_iterator order is unspecified; two listings then compare equal exactly
// when the same paths exist.
std::vector<std::filesystem::path> listing(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path());
    std::sort(names.begin(), names.end());
    return names;
}

// The shell's exit status is 0 only if python3 runs and can import jsonschema; all output is
// discarded.
bool schemaValidatorAvailable() {
    return std::system("python3 -c 'import jsonschema' >/dev/null 2>&1") == 0;
}

// The files of `dir` (named *.json) the schema rejects, one name a line.
std::string schemaRejects(const std::filesystem::path& dir) {
    // The report and check.py are written into dir itself; neither ends in .json, so the glob
    // never validates them.
    const std::filesystem::path report = dir / "rejected.txt";
    // The script takes the schema, the folder and the report path, in that order. Any exception,
    // including a file that is not JSON, counts as a rejection and adds its name to the report.
    const std::string script = "import json,sys,pathlib,jsonschema\n"
                               "v=jsonschema.Draft202012Validator(json.load(open(sys.argv[1])))\n"
                               "out=open(sys.argv[3],'w')\n"
                               "for f in sorted(pathlib.Path(sys.argv[2]).glob('*.json')):\n"
                               "  try:\n"
                               "    v.validate(json.load(open(f)))\n"
                               "  except Exception:\n"
                               "    out.write(f.name+'\\n')\n";
    std::ofstream(dir / "check.py") << script;
    // Each path goes in single quotes so that spaces in the temporary folder survive the shell.
    const std::string command = "python3 '" + (dir / "check.py").string() + "' '" +
                                schema.string() + "' '" + dir.string() + "' '" + report.string() +
                                "'";
    // A nonzero status means the script itself failed; rejected files only show up in the report,
    // not in the status.
    EXPECT_EQ(std::system(command.c_str()), 0);
    return fileText(report);
}

// Each test gets a fresh temporary folder, which becomes the recording host's data directory.
class LabelFileTest : public ::testing::Test {
protected:
    LabelFileTest() { host.setDataDirectory(dir.withSeparator()); }

    test::TempDir dir;
    test::RecordingHost host;
};

// The figures are those of the example file; page sizes are floats, so EXPECT_FLOAT_EQ compares
// them.
TEST_F(LabelFileTest, ExampleLoadsWithItsSheetAndControls) {
    LabelFile file(example, host);
    EXPECT_EQ(file.page().printer, "PDF");
    EXPECT_EQ(file.page().across, 2);
    EXPECT_EQ(file.page().down, 7);
    EXPECT_FLOAT_EQ(file.page().firstTop, 15.1f);
    EXPECT_FLOAT_EQ(file.page().hPitch, 101.6f);
    EXPECT_FLOAT_EQ(file.page().labelWidth, 99.1f);
    // ASSERT stops the test before any control past the count is indexed.
    ASSERT_EQ(file.controlCount(), 6u);
    EXPECT_EQ(file.name(3), "LotNumber");
    EXPECT_EQ(file.className(5), "EANCode");
    // "set" comes after the bag: the token text with its counter is back in Text.
    EXPECT_EQ(file.object(3).getProperty("Text").toString().value(), "Lot [+]0041");
    EXPECT_TRUE(file.object(3).getProperty("HasLabelIncr").toBool().value());
    // The area is sized after the load, so the element lays out in its frame.
    EXPECT_EQ(file.element(0).area().right, 5378);
    EXPECT_EQ(file.element(0).area().bottom, 430);
}

// One mutation of the example and how the load must fail: the exact JSONPath, plus a fragment that
// the problem text must contain.
struct BadFile {
    const char* what;
    std::function<void(Json&)> change; // on the example
    const char* path;
    const char* expected; // part of the message
};

// Control 3 of the example, the AutoText named LotNumber whose Text holds the counter token.
Json& lot(Json& j) {
    return j["controls"][3];
}

// Malformed in shape: the schema and the loader both reject these.
const BadFile badShapes[] = {
    {"root not an object", [](Json& j) { j = Json::array(); }, "$", "expected an object"},
    {"other format", [](Json& j) { j["format"] = "label"; }, "$.format", "\"bwctrls-label\""},
    {"newer version", [](Json& j) { j["version"] = 2; }, "$.version", "expected 1"},
    {"no page", [](Json& j) { j.erase("page"); }, "$", "missing \"page\""},
    {"unit code 1", [](Json& j) { j["page"]["unit"] = 1; }, "$.page.unit", "6 (millimetres)"},
    {"no label across", [](Json& j) { j["page"]["across"] = 0; }, "$.page.across", "from 1"},
    {"paper 6", [](Json& j) { j["page"]["paper"] = 6; }, "$.page.paper", "plus 16"},
    {"label width 0", [](Json& j) { j["page"]["labelWidth"] = 0; }, "$.page.labelWidth", "above 0"},
    {"misspelt page key", [](Json& j) { j["page"]["acros"] = 2; }, "$.page.acros", "unknown key"},
    {"flip of a fraction", [](Json& j) { j["flip"]["xFlip"] = 60.5; }, "$.flip.xFlip",
     "expected whole millimetres"},
    {"flip as text", [](Json& j) { j["flip"]["yFlip"] = "80"; }, "$.flip.yFlip",
     "whole millimetres"},
    {"misspelt flip key", [](Json& j) { j["flip"]["x"] = 60; }, "$.flip.x", "unknown key"},
    {"flash table and offsets",
     [](Json& j) {
         // With a table given, an offsets list is an unknown key in this shape.
         j["flash"] = {{"table", "built-in"},
                       {"SlicePoint", 20},
                       {"FlashWidth", 60},
                       {"flashheight", 15},
                       {"offsets", Json::array()}};
     },
     "$.flash.offsets", "unknown key"},
    {"flash offset not a pair",
     [](Json& j) {
         Json offsets(14, Json::array({0, 0})); // the example's 2 x 7 slots
         // Only slot 0 gets three numbers; the other 13 are valid pairs, so the path ends at [0].
         offsets[0] = Json::array({1, 2, 3});
         // With no table, offsets is an accepted key, so the error moves down to the bad pair
         // inside it.
         j["flash"] = {{"SlicePoint", 20},
                       {"FlashWidth", 60},
                       {"leftoffset", 18},
                       {"flashheight", 15},
                       {"offsets", offsets}};
     },
     "$.flash.offsets[0]", "expected [x, y]"},
    {"trigger port 0", [](Json& j) { j["trigger"]["port"] = 0; }, "$.trigger.port", "from 1"},
    {"trigger without port", [](Json& j) { j["trigger"]["lag"] = 100; }, "$.trigger",
     "missing \"port\""},
    {"trigger lag of minutes",
     [](Json& j) {
         // 70000 ms lies past the 60000 upper bound that the message quotes.
         j["trigger"] = {{"port", 1}, {"lag", 70000}};
     },
     "$.trigger.lag", "1 to 60000"},
    {"trigger lag of 0, which never ticks",
     [](Json& j) {
         // Zero is refused by the same 1 to 60000 range.
         j["trigger"] = {{"port", 1}, {"lag", 0}};
     },
     "$.trigger.lag", "1 to 60000"},
    {"controls not a list", [](Json& j) { j["controls"] = Json::object(); }, "$.controls",
     "expected an array"},
    {"control without class", [](Json& j) { lot(j).erase("class"); }, "$.controls[3]",
     "missing \"class\""},
    {"tag not text", [](Json& j) { lot(j)["tag"] = 5; }, "$.controls[3].tag", "expected a string"},
    {"width as text", [](Json& j) { lot(j)["properties"]["PWidth"] = "wide"; },
     "$.controls[3].properties.PWidth", "whole number"},
    {"width with a fraction", [](Json& j) { lot(j)["properties"]["PWidth"] = 12.5; },
     "$.controls[3].properties.PWidth", "found 12.5"},
    {"width past 32 bits", [](Json& j) { lot(j)["properties"]["PWidth"] = 3000000000LL; },
     "$.controls[3].properties.PWidth", "to 2147483647"},
    {"font size as text", [](Json& j) { lot(j)["properties"]["Font"]["Size"] = "big"; },
     "$.controls[3].properties.Font.Size", "expected a number above 0"},
    {"text as a list", [](Json& j) { lot(j)["properties"]["text"] = Json::array({"a"}); },
     "$.controls[3].properties.text", "expected a string"},
    {"token text as a number", [](Json& j) { lot(j)["set"]["Text"] = 41; },
     "$.controls[3].set.Text", "expected a string"},
    {"call without method", [](Json& j) { lot(j)["calls"] = Json::array({Json::object()}); },
     "$.controls[3].calls[0]", "missing \"method\""},
};

// Right in shape but wrong in meaning: only the loader sees these.
const BadFile badMeanings[] = {
    {"flash with fewer offsets than slots",
     [](Json& j) {
         // The sheet is 2 across by 7 down, so 14 slots, and only 13 pairs are given; the schema
         // cannot relate the two counts, only the loader can.
         j["flash"] = {{"SlicePoint", 20},
                       {"FlashWidth", 60},
                       {"leftoffset", 18},
                       {"flashheight", 15},
                       {"offsets", Json(13, Json::array({0, 0}))}};
     },
     "$.flash.offsets", "for each of the sheet's 14 slots"},
    {"built-in flash table on 14 slots",
     [](Json& j) {
         // The built-in table covers 6 slots, fewer than this sheet's 14.
         j["flash"] = {
             {"table", "built-in"}, {"SlicePoint", 20}, {"FlashWidth", 60}, {"flashheight", 15}};
     },
     "$.flash.table", "offsets for 6 slots, and this sheet has 14"},
    {"flash slice below the label",
     [](Json& j) {
         // 1e30 is refused against a bound that the message quotes from the sheet, here 0 to 38.1.
         j["flash"] = {
             {"table", "built-in"}, {"SlicePoint", 1e30}, {"FlashWidth", 60}, {"flashheight", 15}};
     },
     "$.flash.SlicePoint", "from 0 to 38.1"},
    {"flash wider than the sheet",
     [](Json& j) {
         // Likewise, the width limit of 205.3 in the message comes from the sheet, not from the
         // schema.
         j["flash"] = {
             {"table", "built-in"}, {"SlicePoint", 20}, {"FlashWidth", 1e30}, {"flashheight", 15}};
     },
     "$.flash.FlashWidth", "from 0 to 205.3"},
    {"flash offset off the sheet",
     [](Json& j) {
         Json offsets(14, Json::array({0, 0}));
         // Only slot 5's y is out of range, so the path reaches [5][1].
         offsets[5] = Json::array({0, -1e30});
         j["flash"] = {{"SlicePoint", 20},
                       {"FlashWidth", 60},
                       {"leftoffset", 18},
                       {"flashheight", 15},
                       {"offsets", offsets}};
     },
     "$.flash.offsets[5][1]", "an offset within the sheet's height"},
    {"flip off the sheet", [](Json& j) { j["flip"]["yFlip"] = 30000; }, "$.flip.yFlip",
     "from -281 to 281"},
    {"pairs stacked down on one row",
     [](Json& j) {
         // Pairs stacked down take two rows each, which a one-row sheet cannot give.
         j["page"]["down"] = 1;
         j["flip"] = {{"yFlip", 40}};
     },
     "$.flip.yFlip", "take two rows each"},
    {"flash with pairs on an odd number across",
     [](Json& j) {
         // One label across cannot hold the pairs that flash needs two at a time.
         j["page"]["across"] = 1;
         j["flip"] = {{"xFlip", 40}};
         j["flash"] = {
             {"table", "built-in"}, {"SlicePoint", 20}, {"FlashWidth", 60}, {"flashheight", 15}};
     },
     "$.flash", "two at a time"},
    {"class unknown", [](Json& j) { lot(j)["class"] = "Barcode"; }, "$.controls[3].class",
     "an element class: AutoText"},
    {"not an element", [](Json& j) { lot(j)["class"] = "LabelPrinter"; }, "$.controls[3].class",
     "an element class"},
    {"name used twice", [](Json& j) { lot(j)["name"] = "ProductName"; }, "$.controls[3].name",
     "already used by $.controls[0]"},
    {"misspelt property", [](Json& j) { lot(j)["properties"]["PWidht"] = 100; },
     "$.controls[3].properties.PWidht", "not a property that AutoText keeps"},
    {"property that is only set", [](Json& j) { lot(j)["properties"]["HasLabelIncr"] = true; },
     "$.controls[3].properties.HasLabelIncr", "AutoText does not save HasLabelIncr"},
    {"read-only property set", [](Json& j) { lot(j)["set"]["HasLabelIncr"] = true; },
     "$.controls[3].set.HasLabelIncr", "read-only"},
    {"unknown property set", [](Json& j) { lot(j)["set"]["Colour"] = 1; },
     "$.controls[3].set.Colour", "no property \"Colour\""},
    {"unknown method", [](Json& j) { lot(j)["calls"] = Json::parse(R"([{"method": "Spin"}])"); },
     "$.controls[3].calls[0].method", "no method \"Spin\""},
    {"method with wrong arguments",
     [](Json& j) {
         // The method exists, but one argument makes the call fail; the path names the call entry,
         // not its args.
         lot(j)["calls"] = Json::parse(R"([{"method": "DoLabelIncrement", "args": [1]}])");
     },
     "$.controls[3].calls[0]", "DoLabelIncrement failed"},
    {"labels overlapping across", [](Json& j) { j["page"]["hPitch"] = 50; }, "$.page.hPitch",
     "at least the label width"},
    // Barcodes that would print nothing, or another number than the one given.
    {"EAN-13 with a wrong check digit",
     [](Json& j) { j["controls"][5]["properties"]["code"] = "5012345678901"; }, "$.controls[5]",
     "EANCode \"Gtin\" cannot print its code as given"},
    {"GS1-128 that does not encode",
     [](Json& j) {
         // Appended as index 6; the encoder refuses "(10", and its CodeStatus appears in the
         // message.
         j["controls"].push_back(
             Json::parse(R"({"name": "Batch", "class": "EanCode128", "set": {"Text": "(10"}})"));
     },
     "$.controls[6]", "(CodeStatus 4)"},
};

// Writes the mutated example to its own file, then requires that the load throws with the expected
// path, a matching problem fragment and the file's name in what(), and that the disk is left
// untouched.
void expectRejected(const BadFile& c, const std::filesystem::path& dir, HostServices& host) {
    SCOPED_TRACE(c.what);
    Json j = exampleJson();
    c.change(j);
    const std::filesystem::path file = dir / (std::string(c.what) + ".json");
    std::ofstream(file) << j.dump(2);
    // Taken after the case's file is written, so the listing can differ only by files the load
    // creates.
    const std::vector<std::filesystem::path> before = listing(dir);
    const std::string text = fileText(file);
    try {
        LabelFile loaded(file, host);
        ADD_FAILURE() << "loaded";
    } catch (const LabelFileError& e) {
        EXPECT_EQ(e.jsonPath(), c.path) << e.what();
        EXPECT_NE(e.problem().find(c.expected), std::string::npos) << e.what();
        // what() must name the file so a user can tell which one was refused.
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos);
    }
    // A rejected file changes nothing on disk: not the file, and no log or scratch file.
    EXPECT_EQ(fileText(file), text);
    EXPECT_EQ(listing(dir), before);
}

TEST_F(LabelFileTest, LoaderRejectsMalformedFilesNamingPathAndExpectation) {
    // Shape errors must fail in the loader too, not only in the schema.
    for (const BadFile& c : badShapes) expectRejected(c, dir.path(), host);
    for (const BadFile& c : badMeanings) expectRejected(c, dir.path(), host);

    const std::filesystem::path broken = dir.path() / "broken.json";
    std::ofstream(broken) << "{\"format\": \"bwctrls-label\",\n  \"version\": 1,";
    try {
        LabelFile loaded(broken, host);
        ADD_FAILURE() << "loaded";
    } catch (const LabelFileError& e) {
        EXPECT_EQ(e.jsonPath(), "$");
        EXPECT_NE(e.problem().find("not valid JSON"), std::string::npos) << e.what();
        EXPECT_NE(e.problem().find("line 2"), std::string::npos) << e.what();
    }
    // A missing file surfaces as a LabelFileError, like every other refusal.
    EXPECT_THROW(LabelFile(dir.path() / "missing.json", host), LabelFileError);

    // A number beyond a double's range is refused like any other malformed text.
    try {
        // Loaded from text with a given name; 1e999999 overflows a double and is reported as
        // invalid JSON.
        LabelFile loaded(std::string_view("{\"version\": 1e999999}"), "huge.json", host);
        ADD_FAILURE() << "loaded";
    } catch (const LabelFileError& e) {
        EXPECT_NE(e.problem().find("not valid JSON"), std::string::npos) << e.what();
    }
}

// The examples must pass the schema and every bad shape must fail it, so the schema and the loader
// agree on shape.
TEST_F(LabelFileTest, SchemaAcceptsTheExamplesAndRejectsWhatIsMalformedInShape) {
    // The test is skipped, not failed, where the validator cannot run.
    if (!schemaValidatorAvailable()) GTEST_SKIP() << "python3-jsonschema is not installed";
    const std::filesystem::path good = dir.path() / "good";
    const std::filesystem::path bad = dir.path() / "bad";
    std::filesystem::create_directories(good);
    std::filesystem::create_directories(bad);
    for (const auto& e : std::filesystem::directory_iterator(sourceDir / "examples"))
        if (e.path().extension() == ".json")
            std::filesystem::copy_file(e.path(), good / e.path().filename());
    EXPECT_EQ(schemaRejects(good), "");

    std::string expected;
    for (std::size_t i = 0; i < std::size(badShapes); ++i) {
        Json j = exampleJson();
        badShapes[i].change(j);
        // Names run case100, case101 and so on; with three digits, lexical order matches badShapes
        // order, which the report's sorted glob relies on.
        const std::string name = "case" + std::to_string(100 + i) + ".json";
        std::ofstream(bad / name) << j.dump(2);
        expected += name + "\n";
    }
    EXPECT_EQ(schemaRejects(bad), expected);
}

TEST_F(LabelFileTest, SavedFileLoadsBackToTheSameElements) {
    LabelFile first(example, host);
    // captureAll writes every control's current state into text(), which is then saved and
    // reloaded.
    first.captureAll();
    const std::filesystem::path saved = dir.path() / "saved.json";
    std::ofstream(saved) << first.text();

    LabelFile second(saved, host);
    ASSERT_EQ(second.controlCount(), first.controlCount());
    for (std::size_t i = 0; i < first.controlCount(); ++i) {
        SCOPED_TRACE(first.name(i));
        EXPECT_EQ(second.name(i), first.name(i));
        EXPECT_EQ(second.tag(i), first.tag(i));
        // Every readable property is compared, so any property that the save drops or alters fails
        // here.
        for (const MemberInfo& m : first.object(i).members()) {
            if (m.kind != MemberKind::Property || !m.readable) continue;
            const Variant before = first.object(i).getProperty(m.name);
            const Variant after = second.object(i).getProperty(m.name);
            EXPECT_TRUE(sameValue(after, before))
                << m.name << ": " << after.describe() << " vs " << before.describe();
        }
    }
    // Saving again changes nothing more.
    second.captureAll();
    // Capturing the reloaded file gives identical text, so a second save is a fixed point.
    EXPECT_EQ(second.text(), first.text());
}

TEST_F(LabelFileTest, CaptureWritesTheBagAndTheTokenTextOfOneControl) {
    LabelFile file(example, host);
    // One increment moves the counter from 0041 to 0042 before the single control is captured.
    file.object(3).callMethod("DoLabelIncrement", {});
    file.capture(3);
    const Json saved = Json::parse(file.text());
    // set.Text keeps the [+] token with the new count, while properties.text holds the plain
    // value.
    EXPECT_EQ(saved["controls"][3]["set"]["Text"], "Lot [+]0042");
    EXPECT_EQ(saved["controls"][3]["properties"]["text"], "Lot 0042");
    // The other controls stay as the file had them.
    EXPECT_EQ(saved["controls"][0], exampleJson()["controls"][0]);
}

// A GS1-128 serial keeps its tokens in the saved file, so the next run goes on counting.
TEST_F(LabelFileTest, CaptureKeepsTheTokensOfABarcodeCounter) {
    Json j = exampleJson();
    // Appended after the example's six controls, so it is index 6.
    j["controls"].push_back(Json::parse(
        R"({"name": "Sscc", "class": "EanCode128", "set": {"Text": "(00)[+]12345678901234567"}})"));
    LabelFile file(j.dump(), "sscc.json", host);
    file.object(6).callMethod("DoLabelIncrement", {});
    file.capture(6);
    const Json saved = Json::parse(file.text());
    // The token keeps [+] with the serial raised by one; properties.code is the printed form, one
    // digit longer than the serial.
    EXPECT_EQ(saved["controls"][6]["set"]["Text"], "(00)[+]12345678901234568");
    EXPECT_EQ(saved["controls"][6]["properties"]["code"], "(00)123456789012345682");

    // Reloading the saved text and incrementing again continues from 68 to 69, so the count
    // survives a save.
    LabelFile again(file.text(), "sscc.json", host);
    again.object(6).callMethod("DoLabelIncrement", {});
    EXPECT_EQ(again.object(6).getProperty("Text"), Variant("(00)123456789012345699"));
}

// The prefixes AutoText takes off its Text go back into the saved text, so a PDF417 symbol
// and an underlined marking load as what they were.
TEST_F(LabelFileTest, CaptureKeepsThePrefixesOfAnAutoTextsText) {
    Json j = exampleJson();
    j["controls"].push_back(
        {{"name", "Symbol"}, {"class", "AutoText"}, {"set", {{"Text", "!-!*Café Crème · 2026"}}}});
    j["controls"].push_back({{"name", "Allergens"},
                             {"class", "AutoText"},
                             {"set", {{"Text", "UNDERLINEWith ^MILK^"}}}});
    LabelFile file(j.dump(), "prefixes.json", host);
    // captureAll must put back the prefixes that AutoText strips from Text, so the saved set.Text
    // equals what was given.
    file.captureAll();
    const Json saved = Json::parse(file.text());
    EXPECT_EQ(saved["controls"][6]["set"]["Text"], "!-!*Café Crème · 2026");
    EXPECT_EQ(saved["controls"][7]["set"]["Text"], "UNDERLINEWith ^MILK^");
    LabelFile again(file.text(), "prefixes.json", host);
    // After reloading, element 6 is again recognised as PDF417 content.
    EXPECT_EQ(dynamic_cast<AutoText&>(again.element(6)).contentKind(), ATType::A_PDF417);
}

// A PDF417 symbol that cannot be made would leave the label without it. The element's own
// design-view drawing logs the encoder's failure first, as every failed drawing does.
TEST_F(LabelFileTest, PdfDataNoSymbolHoldsIsRefused) {
    Json j = exampleJson();
    std::string data = "!-!*";
    // 1200 copies of é, each two bytes in UTF-8, after the PDF417 prefix: more data than the
    // symbol can hold.
    for (int i = 0; i < 1200; ++i) data += "é";
    j["controls"].push_back({{"name", "Trace"}, {"class", "AutoText"}, {"set", {{"Text", data}}}});
    const std::filesystem::path file = dir.path() / "trace.json";
    std::ofstream(file) << j.dump(2);
    const std::string text = fileText(file);
    try {
        LabelFile loaded(file, host);
        ADD_FAILURE() << "loaded";
    } catch (const LabelFileError& e) {
        // The error points at the whole control and quotes the encoder's own message after
        // "PDF417: ".
        EXPECT_EQ(e.jsonPath(), "$.controls[6]");
        EXPECT_NE(e.problem().find("AutoText \"Trace\" cannot print its PDF417 symbol: PDF417: "),
                  std::string::npos)
            << e.what();
    }
    // The refused file stays byte for byte as it was written.
    EXPECT_EQ(fileText(file), text);
}

// A one-panel label whose control is `control`.
std::string panelLabel(const std::string& control) {
    // A single 100 by 100 mm label at the origin with no pitch, so only the controls differ
    // between cases.
    return R"({"format": "bwctrls-label", "version": 1, "page": {"across": 1, "down": 1,
        "firstTop": 0, "firstLeft": 0, "hPitch": 0, "vPitch": 0, "unit": 6, "labelWidth": 100,
        "labelHeight": 100}, "controls": [)" +
           control + "]}";
}

// Six nutrition values as a JSON object, escaped so that it fits inside a JSON string as
// SetNutrients's argument.
const std::string euValues = R"({\"fat\": 3, \"saturates\": 1, \"carbohydrate\": 10, )"
                             R"(\"sugars\": 2, \"protein\": 2, \"salt\": 0.1})";


// One reader for every label file: keys given twice (letter case aside in property bags),
// nesting deep enough to exhaust a recursive reader, and values a panel must not print.
TEST_F(LabelFileTest, StrictReadingRefusesDuplicatesDeepNestingAndFalseNutritionValues) {
    struct Case {
        std::string what;
        std::string text;
        std::string path;
        std::string problem;
    };
    // The bag is left open after Layout, so each case can add keys and close it itself.
    const std::string box = R"({"name": "N", "class": "NutriBox", "properties": {"Layout": 2)";
    const Case cases[] = {
        {"a key twice", R"({"format": "bwctrls-label", "version": 1, "version": 1})", "$.version",
         "given twice"},
        {"a bag key twice in two cases",
         panelLabel(box + R"(, "FontMaximum": 12, "fontmaximum": 30}})"),
         "$.controls[0].properties.fontmaximum", "letter case aside"},
        {"a set key twice", panelLabel(box + R"(}, "set": {"Col3Name": "a", "COL3NAME": "b"}})"),
         "$.controls[0].set.COL3NAME", "letter case aside"},
        {"FontMaximum nested 100000 deep",
         panelLabel(box + R"(, "FontMaximum": )" + std::string(100000, '[') +
                    std::string(100000, ']') + "}}"),
         "", "nested more than 64 deep"},
        {"a panel without sugars",
         panelLabel(box + R"(}, "calls": [{"method": "SetNutrients", "args": ["{\"fat\": 3}"]}]})"),
         "$.controls[0].calls[0]", "sugars"},
        {"a duplicate key inside SetNutrients",
         panelLabel(box + R"(}, "calls": [{"method": "SetNutrients", "args": ["{\"fat\": 3, )"
                          R"(\"fat\": 30}"]}]})"),
         "$.controls[0].calls[0]", "$.fat: this key is given twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            LabelFile loaded(std::string_view(c.text), "strict.json", host);
            ADD_FAILURE() << "loaded";
        } catch (const LabelFileError& e) {
            // The deep-nesting case has an empty path, so only its problem text is compared.
            if (!c.path.empty()) {
                EXPECT_EQ(e.jsonPath(), c.path) << e.what();
            }
            EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
        }
    }
    // The same panel with every value it must declare loads.
    const std::string good = panelLabel(
        box + R"(}, "calls": [{"method": "SetNutrients", "args": [")" + euValues + R"("]}]})");
    // The same panel with all six values loads without a throw.
    EXPECT_NO_THROW(LabelFile(std::string_view(good), "good.json", host));
}

} // namespace
} // namespace bw::host
