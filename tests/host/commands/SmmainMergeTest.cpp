// smmain print, check and preview with product data: each row's values reach every kind of
// element and scan back; a bad row stops the run before its first label (or is skipped when
// asked); quantities, filters and the first slot choose what prints; serials run on from row
// to row and across a resumed run, while the label file keeps its fields.

#include "host/PngPicture.h"
#include "host/SmmainProcess.h"
#include "support/FileText.h"
#include "support/TempDir.h"

#include <ZXing/ReadBarcode.h>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace bw::test {
namespace {

using nlohmann::json;

json font(int size) {
    return {{"Name", "Arial"},    {"Size", size},           {"Bold", false}, {"Italic", false},
            {"Underline", false}, {"Strikethrough", false}, {"Charset", 0}};
}

json text(const std::string& name, int top, const std::string& value) {
    return {{"name", name},
            {"class", "AutoText"},
            {"properties",
             {{"PLeft", 100},
              {"PTop", top},
              {"PWidth", 5000},
              {"PHeight", 400},
              {"Font", font(12)},
              {"FontMaximum", 240},
              {"SingleLine", true},
              {"BorderStyle", 0}}},
            {"set", {{"Text", value}}}};
}

// A label file of `controls` on A4, `across` x `down` labels of 90 x 40 mm.
json labelFile(json controls, int across = 1, int down = 1) {
    return {{"format", "bwctrls-label"},
            {"version", 1},
            {"page",
             {{"printer", "PDF"},
              {"across", across},
              {"down", down},
              {"firstTop", 10},
              {"firstLeft", 10},
              {"hPitch", 100},
              {"vPitch", 50},
              {"unit", 6},
              {"orientation", 1},
              {"paper", 1},
              {"labelWidth", 90},
              {"labelHeight", 40}}},
            {"controls", std::move(controls)}};
}

int occurrences(const std::string& haystack, const std::string& needle) {
    int n = 0;
    for (std::size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1))
        ++n;
    return n;
}

class SmmainMergeTest : public ::testing::Test {
protected:
    SmmainResult smmain(std::vector<std::string> args, std::optional<std::string> input = {}) {
        SmmainProcess process(dir.path(), std::move(args),
                              {"BWCTRLS_REGISTRY=" + (dir.path() / "registry").string(),
                               "TMPDIR=" + spool.path().string()});
        if (input) process.pipeToStandardInput(*input);
        return process.run();
    }
    void write(const std::string& name, const std::string& content) {
        std::ofstream(dir.path() / name, std::ios::binary) << content;
    }
    std::string read(const std::string& name) const { return fileText(dir.path() / name); }
    bool exists(const std::string& name) const {
        return std::filesystem::exists(dir.path() / name);
    }
    // The text of each page of a PDF.
    std::vector<std::string> pages(const std::string& pdf) {
        const std::string txt = (dir.path() / "pages.txt").string();
        const std::string command =
            "pdftotext -layout '" + (dir.path() / pdf).string() + "' '" + txt + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::vector<std::string> out;
        const std::string all = fileText(txt);
        for (std::size_t at = 0; at < all.size();) {
            const std::size_t end = std::min(all.find('\f', at), all.size());
            out.push_back(all.substr(at, end - at));
            at = end + 1;
        }
        return out;
    }
    // The EAN-13, Code 128 and QR symbols on page `page` (1-based) of a PDF rendered at 300 dpi:
    // their texts, GS1 separators taken out.
    std::vector<std::string> symbols(const std::string& pdf, int page) {
        const std::string png = (dir.path() / "page").string();
        const std::string command = "pdftoppm -r 300 -png -singlefile -f " + std::to_string(page) +
                                    " -l " + std::to_string(page) + " '" +
                                    (dir.path() / pdf).string() + "' '" + png + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return symbolsIn(png + ".png");
    }
    static std::vector<std::string> symbolsIn(const std::string& png) {
        const PngPicture picture(png);
        const std::vector<std::uint8_t> grey = picture.greyLevels();
        const ZXing::ImageView image(grey.data(), picture.width(), picture.height(),
                                     ZXing::ImageFormat::Lum);
        std::vector<std::string> out;
        const auto take = [&](const ZXing::Result& r) {
            std::string t = r.text();
            std::erase(t, '\x1D');
            out.push_back(t);
        };
        // One symbol of each kind at most, read kind by kind.
        for (const ZXing::BarcodeFormat format :
             {ZXing::BarcodeFormat::EAN13, ZXing::BarcodeFormat::Code128,
              ZXing::BarcodeFormat::QRCode}) {
            ZXing::DecodeHints hints;
            hints.setFormats(format);
            if (const ZXing::Result r = ZXing::ReadBarcode(image, hints); r.isValid()) take(r);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    TempDir dir;
    TempDir spool; // the temporary folder smmain is given
};

// One label with every kind of element, each filled from the row: its text, an EAN-13, a
// GS1-128 with a batch and a date, a GS1 2D symbol, and the EU table, the front-of-pack
// lights and the US panel from the nutrient columns through SetNutrients.
TEST_F(SmmainMergeTest, EveryElementTakesItsRowsValuesAndScansBack) {
    const std::string nutrients =
        R"({"fat": ${fat}, "saturates": ${saturates}, "trans_fat": 0, "cholesterol_mg": 0, )"
        R"("carbohydrate": ${carbohydrate}, "sugars": ${sugars}, "added_sugars": 0, )"
        R"("fibre": ${fibre}, "protein": ${protein}, "sodium_mg": ${sodium_mg}, )"
        R"("vitamin_d_mcg": 0, "calcium_mg": 50, "iron_mg": 2, "potassium_mg": 300, )"
        R"("portion_g": 45, "portions_per_pack": 10})";
    const json calls = json::array({{{"method", "SetNutrients"}, {"args", {nutrients}}}});
    json controls = json::array(
        {text("Name", 200, "${name}"),
         {{"name", "Ean"},
          {"class", "EANCode"},
          {"properties", {{"PLeft", 200}, {"PTop", 1000}, {"PWidth", 3000}, {"PHeight", 1800}}},
          {"set", {{"Text", "${gtin}"}}}},
         {{"name", "Gs1"},
          {"class", "EanCode128"},
          {"properties", {{"PLeft", 3600}, {"PTop", 1000}, {"PWidth", 6800}, {"PHeight", 1800}}},
          {"set", {{"Text", "(01)0${gtin}(10)${batch}(15)${best before}"}}}},
         {{"name", "Matrix"},
          {"class", "GS1Code2D"},
          {"properties",
           {{"PLeft", 200},
            {"PTop", 3200},
            {"PWidth", 2000},
            {"PHeight", 2000},
            {"Carrier", 1},
            {"HumanReadable", false}}},
          {"set", {{"Text", "(01)0${gtin}(10)${batch}"}}}},
         {{"name", "Table"},
          {"class", "NutriBox"},
          {"properties",
           {{"PLeft", 2600},
            {"PTop", 3200},
            {"PWidth", 5378},
            {"PHeight", 3700},
            {"Layout", 2},
            {"FontMaximum", 12}}},
          {"calls", calls}},
         {{"name", "Lights"},
          {"class", "RDI"},
          {"properties", {{"PLeft", 200}, {"PTop", 7200}, {"PWidth", 6000}, {"PHeight", 2940}}},
          {"calls", calls}},
         {{"name", "Facts"},
          {"class", "USNF"},
          {"properties",
           {{"PLeft", 6600},
            {"PTop", 7200},
            {"PWidth", 3600},
            {"PHeight", 4800},
            {"BorderStyle", 1}}},
          {"calls", calls}}});
    json file = labelFile(controls);
    file["page"]["labelWidth"] = 190;
    file["page"]["labelHeight"] = 270;
    write("label.json", file.dump(2));
    write("rows.csv",
          "name,gtin,batch,best before,fat,saturates,carbohydrate,sugars,fibre,protein,sodium_mg\n"
          "Oat Granola,5012345678900,L123,270930,16.2,3.1,61.5,18.4,7.6,9.8,100\n"
          "Rye Crackers,4006381333931,R9,271231,3.5,0.4,70.1,2.2,15.0,9.1,480\n");

    const SmmainResult r = smmain({"print", "label.json", "--data", "rows.csv", "-o", "out.pdf"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "printed 2 labels of 2 rows of rows.csv on 2 sheets to out.pdf\n");
    EXPECT_EQ(symbols("out.pdf", 1),
              (std::vector<std::string>{"010501234567890010L12315270930", "5012345678900",
                                        "https://id.gs1.org/01/05012345678900/10/L123"}));
    EXPECT_EQ(symbols("out.pdf", 2),
              (std::vector<std::string>{"010400638133393110R915271231", "4006381333931",
                                        "https://id.gs1.org/01/04006381333931/10/R9"}));
    const std::vector<std::string> text = pages("out.pdf");
    ASSERT_GE(text.size(), 2u);
    // Each page its own product, its own table (fat per 100 g), lights and US panel.
    EXPECT_NE(text[0].find("Oat Granola"), std::string::npos);
    EXPECT_NE(text[1].find("Rye Crackers"), std::string::npos);
    EXPECT_NE(text[0].find("16 g"), std::string::npos) << text[0];
    EXPECT_NE(text[1].find("3.5 g"), std::string::npos) << text[1];
    EXPECT_NE(text[1].find("Total Fat 1.5g"), std::string::npos) << text[1];
    EXPECT_EQ(text[0].find("Total Fat 1.5g"), std::string::npos) << text[0];
}

// A value is text: markup in the data ("^", counters, dates, the prefixes that underline or
// make a PDF417 symbol) prints as written.
TEST_F(SmmainMergeTest, MarkupInTheDataPrintsAsWritten) {
    write("label.json", labelFile(json::array({text("Name", 200, "${name}")})).dump(2));
    write("rows.csv", "name\n"
                      "\"^Oats^ [+]5, [date:%Y]\"\n"
                      "UNDERLINE me\n"
                      "!-!*not a symbol\n");
    const SmmainResult r = smmain({"print", "label.json", "--data", "rows.csv", "-o", "out.pdf"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string all;
    for (const std::string& page : pages("out.pdf")) all += page;
    for (const std::string written : {"^Oats^ [+]5, [date:%Y]", "UNDERLINE me", "!-!*not a symbol"})
        EXPECT_NE(all.find(written), std::string::npos) << written << " in\n" << all;
}

// A bracket from the data in a GS1 element string would start an AI of the data's choosing:
// the row is refused, not printed with a date or batch nobody put on the label.
TEST_F(SmmainMergeTest, ABracketInGs1DataIsRefused) {
    const json code = {
        {"name", "Code"},
        {"class", "EanCode128"},
        {"properties", {{"PLeft", 100}, {"PTop", 200}, {"PWidth", 5000}, {"PHeight", 1400}}},
        {"set", {{"Text", "(01)09521234543213(10)${batch}"}}}};
    write("label.json", labelFile(json::array({code})).dump(2));
    write("rows.csv", "batch\nAB12\nAB(17)991231\n");
    const SmmainResult r = smmain({"print", "label.json", "--data", "rows.csv", "-o", "out.pdf"});
    EXPECT_EQ(r.exitCode, 8);
    EXPECT_NE(r.err.find("row 2: column \"batch\": \"AB(17)991231\" holds a bracket"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(exists("out.pdf"));
}

// A column the label reads and the data lacks refuses the run before anything prints.
TEST_F(SmmainMergeTest, AMissingColumnIsNamed) {
    write("label.json",
          labelFile(json::array({text("Name", 200, "${name}"), text("Lot", 700, "Lot ${batch}")}))
              .dump(2));
    write("rows.csv", "name,lot\nOats,1\n");
    const SmmainResult r = smmain({"print", "label.json", "--data", "rows.csv", "-o", "out.pdf"});
    EXPECT_EQ(r.exitCode, 8);
    EXPECT_NE(r.err.find("the data has no such column:\n  $.controls[1].set.Text reads column "
                         "\"batch\"\nits columns are \"name\", \"lot\"; nothing printed"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(exists("out.pdf"));
}

// Every row is checked before the first label: bad rows refuse the run with their numbers,
// columns and reasons, or are listed and left out with --skip-bad-rows.
TEST_F(SmmainMergeTest, BadRowsRefuseTheRunOrAreSkipped) {
    write("label.json",
          labelFile(
              json::array({text("Name", 200, "${name}"),
                           {{"name", "Ean"},
                            {"class", "EANCode"},
                            {"properties",
                             {{"PLeft", 100}, {"PTop", 700}, {"PWidth", 3000}, {"PHeight", 1500}}},
                            {"set", {{"Text", "${gtin}"}}}},
                           text("Size", 1800, "${size}")}))
              .dump(2));
    const std::string original = read("label.json");
    write("rows.csv", "name,gtin,size\n"
                      "Oats,5012345678900,12\n"
                      "Bran,5012345678901,12\n"     // a wrong check digit
                      "Cr\xE8me,4006381333931,12\n" // not UTF-8
                      "Rye,4006381333931\n"         // a field short
                      "Corn,4006381333931,12\n");
    SmmainResult r = smmain({"print", "label.json", "--data", "rows.csv", "-o", "out.pdf"});
    EXPECT_EQ(r.exitCode, 8);
    EXPECT_NE(r.err.find("3 rows of rows.csv cannot print:\n"
                         "  row 2: \"Ean\": symbol: CodeStatus 1: Invalid check digit '1', "
                         "expecting '0'"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("\n  row 3: column 1 (\"name\"): byte 3 is not UTF-8 text"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("\n  row 4: has 2 fields where the header names 3 columns\n"
                         "nothing printed (--skip-bad-rows prints the other rows)"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(exists("out.pdf"));
    EXPECT_EQ(read("label.json"), original);

    r = smmain({"print", "label.json", "--data", "rows.csv", "--skip-bad-rows", "-o", "out.pdf"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("smmain: skipping 3 rows that cannot print:\n  row 2: "),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "printed 2 labels of 2 rows of rows.csv on 2 sheets to out.pdf\n");
    std::string page;
    for (const std::string& p : pages("out.pdf")) page += p;
    EXPECT_NE(page.find("Oats"), std::string::npos);
    EXPECT_NE(page.find("Corn"), std::string::npos);
    EXPECT_EQ(page.find("Bran"), std::string::npos);

    // check says the same, row by row.
    r = smmain({"check", "label.json", "--data", "rows.csv"});
    EXPECT_EQ(r.exitCode, 8);
    EXPECT_NE(r.out.find("FAIL  row 2: \"Ean\": symbol: CodeStatus 1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("FAIL  row 4: data: has 2 fields"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("5 rows of rows.csv checked\n"), std::string::npos) << r.out;
}

// A number the label takes from a column is a number, or the row is refused.
TEST_F(SmmainMergeTest, ANumberPropertyTakesTheNumberOrRefusesTheRow) {
    json name = text("Name", 200, "${name}");
    name["set"]["FontMaximum"] = "${points}";
    write("label.json", labelFile(json::array({name})).dump(2));
    write("rows.csv", "name,points\nOats, 240 \nBran,9,5\n");
    const SmmainResult r = smmain({"print", "label.json", "--data", "rows.csv", "-o", "out.pdf"});
    EXPECT_EQ(r.exitCode, 8);
    EXPECT_NE(r.err.find("1 row of rows.csv cannot print:\n  row 2: has 3 fields"),
              std::string::npos)
        << r.err;
    write("rows.csv", "name,points\nOats, 240 \nBran,\"9,5\"\n");
    const SmmainResult again =
        smmain({"print", "label.json", "--data", "rows.csv", "-o", "out.pdf"});
    EXPECT_EQ(again.exitCode, 8);
    EXPECT_NE(again.err.find("1 row of rows.csv cannot print:\n  row 2: column \"points\": \"9,5\" "
                             "is not a whole number from -32768 to 32767, which FontMaximum "
                             "takes\n"),
              std::string::npos)
        << again.err;
}

// Quantities from a column (0 skips the row), filters on columns and row numbers, and a
// first sheet whose first slots are used already.
TEST_F(SmmainMergeTest, QuantitiesFiltersAndTheFirstSlotChooseWhatPrints) {
    write("label.json", labelFile(json::array({text("Name", 200, "${name}")}), 2, 2).dump(2));
    write("rows.csv", "name,qty,shop\nOats,2,north\nBran,0,north\nRye,3,south\nCorn,1,north\n");
    SmmainResult r = smmain(
        {"print", "label.json", "--data", "rows.csv", "--qty-column", "qty", "-o", "out.pdf"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "printed 6 labels of 3 rows of rows.csv on 2 sheets to out.pdf\n");
    std::string all;
    for (const std::string& p : pages("out.pdf")) all += p;
    EXPECT_EQ(occurrences(all, "Oats"), 2);
    EXPECT_EQ(occurrences(all, "Bran"), 0);
    EXPECT_EQ(occurrences(all, "Rye"), 3);
    EXPECT_EQ(occurrences(all, "Corn"), 1);

    r = smmain({"print", "label.json", "--data", "rows.csv", "--where", "shop=north", "--rows",
                "2-4", "-n", "2", "-o", "out.pdf"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "printed 4 labels of 2 rows of rows.csv on 1 sheet to out.pdf\n");
    all = pages("out.pdf")[0];
    EXPECT_EQ(occurrences(all, "Bran"), 2);
    EXPECT_EQ(occurrences(all, "Corn"), 2);

    // Slots 1 and 2 are used: the two labels go into slots 3 and 4, the lower row.
    r = smmain({"print", "label.json", "--data", "rows.csv", "--rows", "3-4", "--first-label", "3",
                "-o", "out.pdf"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(
        r.out,
        "printed 2 labels of 2 rows of rows.csv on 1 sheet to out.pdf (2 slots left blank)\n");
    ASSERT_EQ(std::system(("pdftoppm -r 50 -png -singlefile '" + (dir.path() / "out.pdf").string() +
                           "' '" + (dir.path() / "slots").string() + "'")
                              .c_str()),
              0);
    const PngPicture page(dir.path() / "slots.png");
    const auto px = [](double mm) { return static_cast<int>(mm * 50 / 25.4); };
    EXPECT_FALSE(page.inkIn(0, 0, page.width(), px(55))); // the first row of slots
    EXPECT_TRUE(page.inkIn(px(10), px(60), px(100), px(100)));
    EXPECT_TRUE(page.inkIn(px(110), px(60), px(200), px(100)));

    r = smmain({"print", "label.json", "--data", "rows.csv", "--first-label", "5", "-o", "x.pdf"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--first-label must be from 1 to 4"), std::string::npos) << r.err;
}

// The serial runs on from row to row and into a resumed run; the label file keeps its fields,
// and only the counter's digits change in it.
TEST_F(SmmainMergeTest, SerialsRunOnAcrossRowsAndAResumedRun) {
    // The text the element keeps (under "properties") stays as the file has it too.
    json lot = text("Lot", 200, "Lot ${batch} [+]0041 of ${name}");
    lot["properties"]["text"] = "Lot 0041";
    write("label.json", labelFile(json::array({lot})).dump(2));
    const std::string original = read("label.json");
    write("rows.csv", "name,batch\nOats,A\nBran,B\nRye,C\n");
    SmmainResult r =
        smmain({"print", "label.json", "--data", "rows.csv", "--rows", "1-2", "-o", "first.pdf"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = smmain(
        {"print", "label.json", "--data", "rows.csv", "--resume-from", "3", "-o", "second.pdf"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> first = pages("first.pdf");
    EXPECT_NE(first[0].find("Lot A 0041 of Oats"), std::string::npos) << first[0];
    EXPECT_NE(first[1].find("Lot B 0042 of Bran"), std::string::npos) << first[1];
    EXPECT_NE(pages("second.pdf")[0].find("Lot C 0043 of Rye"), std::string::npos);
    std::string expected = original;
    expected.replace(expected.find("[+]0041"), 7, "[+]0044");
    EXPECT_EQ(read("label.json"), expected);
}

// A run the printer or an element stops says the last row printed and how to go on.
TEST_F(SmmainMergeTest, AStoppedRunSaysTheLastRowPrinted) {
    // The counter moves the code's check digit: the second label cannot print.
    write("label.json",
          labelFile(
              json::array({text("Name", 200, "${name}"),
                           {{"name", "Gtin"},
                            {"class", "EanCode128"},
                            {"properties",
                             {{"PLeft", 100}, {"PTop", 700}, {"PWidth", 4000}, {"PHeight", 1000}}},
                            {"set", {{"Text", "(01)0950600013435[++]2"}}}}}))
              .dump(2));
    write("rows.csv", "name\nOats\nBran\nRye\n");
    const SmmainResult r = smmain({"print", "label.json", "--data", "rows.csv", "-o", "out.pdf"});
    EXPECT_EQ(r.exitCode, 7);
    EXPECT_NE(r.err.find("smmain: row 2 stopped after 0 labels of 1: \"Gtin\" cannot print it: "
                         "CodeStatus 1: Invalid check digit '3'"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("; the last row printed is 1; printed 1 label of 1 row of rows.csv on 1 "
                         "sheet to out.pdf, counters saved; --resume-from 2 continues\n"),
              std::string::npos)
        << r.err;
}

// Standard input is read once, into a temporary file no name reaches, so every row is still
// checked before the first label prints.
TEST_F(SmmainMergeTest, StandardInputIsCheckedWholeBeforeItPrints) {
    write("label.json", labelFile(json::array({text("Name", 200, "${name}")})).dump(2));
    std::string rows = "name\n";
    for (int i = 1; i <= 200; ++i) rows += "Product " + std::to_string(i) + "\n";
    SmmainResult r =
        smmain({"print", "label.json", "--data", "-", "-o", "out.pdf"}, rows + "\"never closed\n");
    EXPECT_EQ(r.exitCode, 8);
    EXPECT_NE(r.err.find("--data standard input: row 201 (line 202): the quoted field of column 1 "
                         "(\"name\") is never closed; nothing printed"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(exists("out.pdf"));

    r = smmain({"print", "label.json", "--data", "-", "-o", "out.pdf", "-q"}, rows);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "printed 200 labels of 200 rows of standard input on 200 sheets to out.pdf\n");
    EXPECT_EQ(r.err, "");
    EXPECT_NE(pages("out.pdf")[199].find("Product 200"), std::string::npos);
    // The copy was never named in the temporary folder, and nothing is left there.
    EXPECT_TRUE(std::filesystem::is_empty(spool.path()));
}

// Head-to-head pairs: a row that ends half way leaves its pair's other label blank.
TEST_F(SmmainMergeTest, AHeadToHeadPairNeverHoldsTwoRows) {
    json file = labelFile(json::array({text("Name", 200, "${name}")}), 2, 2);
    file["flip"] = {{"yFlip", 45}};
    write("label.json", file.dump(2));
    write("rows.csv", "name,qty\nOats,3\nBran,2\n");
    const SmmainResult r = smmain(
        {"print", "label.json", "--data", "rows.csv", "--qty-column", "qty", "-o", "out.pdf"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(
        r.out,
        "printed 5 labels of 2 rows of rows.csv on 2 sheets to out.pdf (1 slot left blank)\n");
}

// preview draws the row asked for.
TEST_F(SmmainMergeTest, PreviewDrawsOneRow) {
    write("label.json",
          labelFile(
              json::array({{{"name", "Ean"},
                            {"class", "EANCode"},
                            {"properties",
                             {{"PLeft", 100}, {"PTop", 100}, {"PWidth", 3000}, {"PHeight", 1500}}},
                            {"set", {{"Text", "${gtin}"}}}}}))
              .dump(2));
    write("rows.csv", "gtin\n5012345678900\n4006381333931\n");
    const SmmainResult r =
        smmain({"preview", "label.json", "--data", "rows.csv", "--row", "2", "-o", "row.png"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(symbolsIn((dir.path() / "row.png").string()),
              (std::vector<std::string>{"4006381333931"}));
}

} // namespace
} // namespace bw::test
