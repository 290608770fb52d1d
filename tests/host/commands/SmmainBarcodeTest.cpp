// smmain and barcodes a packing line can trust: a barcode that cannot print stops the print
// before its label, and the user learns which element, which label and why.

#include "host/SmmainProcess.h"
#include "support/FileText.h"
#include "support/OneLabelFile.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace bw::test {
namespace {

// A one-label sheet with one barcode control.
std::string labelFile(const std::string& printer, const nlohmann::json& control) {
    // Wraps the control in a one-element array, the shape oneLabelFile takes for the label's
    // controls.
    return oneLabelFile(printer, nlohmann::json::array({control}));
}

class SmmainBarcodeTest : public ::testing::Test {
protected:
    // Writes a printer list with one PNG printer at 203 x 203 dpi on port thermal.png; the printer
    // named PDF that the tests also use is not in this list.
    SmmainBarcodeTest() {
        std::ofstream(dir.path() / "printers.json") << R"({ "printers": [
            { "name": "Thermal 203", "port": "thermal.png", "format": "png",
              "dpi": [203, 203] } ] })";
    }
    // Both the registry and the printer list point into the temporary directory, so the tests
    // share nothing with each other's runs.
    SmmainResult smmain(std::vector<std::string> args) {
        return SmmainProcess(dir.path(), std::move(args),
                             {"BWCTRLS_REGISTRY=" + (dir.path() / "registry").string(),
                              "BWCTRLS_PRINTERS=" + (dir.path() / "printers.json").string()})
            .run();
    }
    // write replaces label.json whole; saved reads it back after a run to see which counters were
    // stored.
    void write(const std::string& text) { std::ofstream(dir.path() / "label.json") << text; }
    nlohmann::json saved() const {
        return nlohmann::json::parse(fileText(dir.path() / "label.json"));
    }

    TempDir dir;
};

// The issue's label: 700 twips are 99 dots at 203 dpi, fewer than the 109 modules an EAN-13
// element spans, so not one bar would print. Refused before anything is printed.
TEST_F(SmmainBarcodeTest, TooNarrowABarcodeRefusesThePrintAndSaysWhatItNeeds) {
    // 700 twips at 203 dpi are 700 / 1440 × 203 = 98.7, so 99 dots; 109 modules at one dot each
    // need 109 × 1440 / 203 = 773.2, shown as 774 twips.
    write(labelFile("Thermal 203", {{"name", "Ean"},
                                    {"class", "EANCode"},
                                    {"tag", "P"},
                                    {"properties",
                                     {{"PLeft", 100},
                                      {"PTop", 100},
                                      {"PWidth", 700},
                                      {"PHeight", 1000},
                                      {"code", "5012345678900"}}}}));
    const std::string before = fileText(dir.path() / "label.json");
    const SmmainResult r = smmain({"print", "label.json"});
    // Exit code 8 is an element failing a check, as the help test below lists; the message is the
    // whole of stderr.
    EXPECT_EQ(r.exitCode, 8) << r.err;
    EXPECT_EQ(r.err, "smmain: \"Ean\" (EANCode) cannot print on printer \"Thermal 203\": too "
                     "narrow at 203 dpi: the symbol needs 109 dots (774 twips) wide, the element "
                     "has 700 twips (99 dots); nothing printed\n");
    // No PNG page and no change to the label file: the refusal comes before any printing and
    // before any counter save.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "thermal-1.png"));
    EXPECT_EQ(fileText(dir.path() / "label.json"), before);
    // The same label at 600 dpi has room for 2-dot modules.
    EXPECT_EQ(smmain({"print", "label.json", "--printer", "PDF", "-o", "out.pdf"}).exitCode, 0);
}

// A check digit inside a counter: the second label's GTIN would carry a wrong check digit, so
// the run stops before it. The first label is printed and its counter saved.
TEST_F(SmmainBarcodeTest, ACounterThatBreaksTheCodeStopsTheRunBeforeThatLabel) {
    // The same run on the PDF and the thermal printer; each pass writes the label afresh, so the
    // counter saved by the first pass does not carry over.
    for (const char* printer : {"PDF", "Thermal 203"}) {
        SCOPED_TRACE(printer);
        // The counter [++] is the GTIN's last digit: label 1 prints check digit 2, which is right,
        // and label 2 would print 3.
        write(labelFile(
            printer,
            {{"name", "Gtin"},
             {"class", "EanCode128"},
             {"tag", "P"},
             {"properties", {{"PLeft", 100}, {"PTop", 100}, {"PWidth", 4000}, {"PHeight", 1000}}},
             {"set", {{"Text", "(01)0950600013435[++]2"}}}}));
        const std::string output = std::string(printer) == "PDF" ? "out.pdf" : "out.png";
        const SmmainResult r = smmain({"print", "label.json", "-n", "3", "-o", output});
        // Exit code 7 is a run stopped before a label; label 1 is already out, so the message
        // counts it and says the counters were saved.
        EXPECT_EQ(r.exitCode, 7) << r.err;
        EXPECT_NE(r.err.find("smmain: run stopped before label 2 of 3: \"Gtin\" (EanCode128) "
                             "cannot print it: CodeStatus 1: Invalid check digit '3' in AI (01) "
                             "at position 18, expecting '2'; printed 1 label on 1 sheet to "),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find(", counters saved\n"), std::string::npos) << r.err;
        // The counter stands at 3, the value of the label that did not print, so the next run
        // starts from that label.
        EXPECT_EQ(saved()["controls"][0]["set"]["Text"], "(01)0950600013435[++]3");
    }
}

TEST_F(SmmainBarcodeTest, CheckReportsEveryBarcodeAtThePrintersResolution) {
    std::filesystem::copy_file(std::filesystem::path(BW_SOURCE_DIR) / "examples" /
                                   "food-label.json",
                               dir.path() / "label.json");
    // check reports each finding as OK, WARN or FAIL and ends with the FAIL count; the PDF printer
    // is checked at 600 dpi.
    const SmmainResult pdf = smmain({"check", "label.json", "--printer", "PDF"});
    EXPECT_EQ(pdf.exitCode, 0) << pdf.err;
    // 7 dots at 600 dpi are 7 / 600 × 25.4 = 0.296 mm, 90% of the 0.33 mm EAN-13 nominal
    // X-dimension; at 203 dpi 2 dots give 0.250 mm, 76%.
    for (const char* line :
         {"label.json on printer \"PDF\" (600 x 600 dpi):\n",
          "OK    \"Gtin\": symbol: EAN-13 5012345678900\n",
          "OK    \"Gtin\": X-dimension: 0.296 mm (7 dots at 600 dpi), 90% of the GS1 nominal",
          "WARN  \"Gtin\": quiet zones: 8.0X before, 16.0X after within the element, expecting "
          "11X and 7X\n",
          "OK    \"Gtin\": colours: bars #000000 on #FFFFFF: 100% contrast", "\n0 FAIL, "})
        EXPECT_NE(pdf.out.find(line), std::string::npos) << line << "\n" << pdf.out;
    // The quiet-zone WARN alone keeps exit code 0; --strict makes it fail with 8.
    EXPECT_EQ(smmain({"check", "label.json", "--printer", "PDF", "--strict"}).exitCode, 8);

    const SmmainResult thermal = smmain({"check", "label.json", "--printer", "Thermal 203"});
    EXPECT_EQ(thermal.exitCode, 0) << thermal.err;
    EXPECT_NE(thermal.out.find("WARN  \"Gtin\": X-dimension: 0.250 mm (2 dots at 203 dpi), 76%"),
              std::string::npos)
        << thermal.out;

    // The slot is clipped to the label (100 x 50 mm): what reaches past it never prints, so
    // the label is refused.
    write(labelFile("PDF", {{"name", "Low"},
                            {"class", "EANCode"},
                            {"tag", "P"},
                            {"properties",
                             {{"PLeft", 100},
                              {"PTop", 2000},
                              {"PWidth", 2000},
                              {"PHeight", 1300},
                              {"code", "5012345678900"}}}}));
    // PTop 2000 plus PHeight 1300 is 3300 twips, 3300 / 1440 × 25.4 = 58.2 mm, which is 8.2 mm
    // past the 50 mm label.
    const SmmainResult low = smmain({"check", "label.json"});
    EXPECT_EQ(low.exitCode, 8);
    EXPECT_NE(low.out.find("FAIL  \"Low\": position: the element reaches 8.2 mm past the label's "
                           "bottom edge, where the slot cuts it off\n"),
              std::string::npos)
        << low.out;
}

// Red bars vanish under a scanner's red light: check fails them, and print refuses them.
TEST_F(SmmainBarcodeTest, RedBarsFailTheCheckAndAreNotPrinted) {
    // TextColor 255 shows as bars #FF0000, pure red on a white background.
    write(labelFile("PDF", {{"name", "Ean"},
                            {"class", "EANCode"},
                            {"tag", "P"},
                            {"properties",
                             {{"PLeft", 100},
                              {"PTop", 100},
                              {"PWidth", 2000},
                              {"PHeight", 1300},
                              {"TextColor", 255},
                              {"code", "5012345678900"}}}}));
    const SmmainResult check = smmain({"check", "label.json"});
    EXPECT_EQ(check.exitCode, 8);
    EXPECT_NE(check.out.find("FAIL  \"Ean\": colours: bars #FF0000 on #FFFFFF: 0% contrast under "
                             "a scanner's red light, expecting dark bars on a light background\n"),
              std::string::npos)
        << check.out;
    // print runs the same colour check before printing and stops with the same exit code 8,
    // leaving no PDF.
    const SmmainResult print = smmain({"print", "label.json", "-o", "out.pdf"});
    EXPECT_EQ(print.exitCode, 8);
    EXPECT_NE(print.err.find("\"Ean\" (EANCode) cannot print on printer \"PDF\": colours: bars "
                             "#FF0000"),
              std::string::npos)
        << print.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.pdf"));
}

TEST_F(SmmainBarcodeTest, HelpListsTheNewExitCodes) {
    // Exit codes 7 and 8 must appear in the help text, worded as listed.
    const SmmainResult help = smmain({"--help"});
    EXPECT_NE(help.out.find("  7  the run stopped before a label"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("  8  an element fails a check"), std::string::npos) << help.out;
}

} // namespace
} // namespace bw::test
