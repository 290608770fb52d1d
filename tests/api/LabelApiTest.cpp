// The public interface as a program built on the installed library uses it: only
// <bwctrls/...> headers, and what smmain would print or refuse.

#include "bwctrls/bwctrls.h"
#include "support/FileText.h"
#include "support/TempDir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

using bw::test::fileText;

bwctrls::PrintOptions printTo(const std::filesystem::path& output, int quantity = 1) {
    bwctrls::PrintOptions options;
    options.quantity = quantity;
    options.output = output;
    return options;
}

class LabelApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(
            std::filesystem::path(BW_SOURCE_DIR) / "examples/food-label.json", file);
    }
    bw::test::TempDir dir;
    std::filesystem::path file = dir.path() / "food-label.json";
    std::filesystem::path pdf = dir.path() / "labels.pdf";
};

TEST_F(LabelApiTest, PrintsTheChangedLabelWithTheFilesCounters) {
    bwctrls::Label label(file);
    label.control("productname").set("Text", std::string("Oat Crunch"));
    EXPECT_EQ(std::get<std::string>(label.control("ProductName").get("Text")), "Oat Crunch");
    EXPECT_EQ(label.print(printTo(pdf, 3)), "printed 3 labels on 1 sheet to " + pdf.string());
    EXPECT_NE(fileText(file).find("Lot [+]0042"), std::string::npos);
    EXPECT_EQ(fileText(file).find("Oat Crunch"), std::string::npos);

    // Another program prints the file meanwhile: the next print goes on from its counters.
    bwctrls::Label other(file);
    other.print(printTo(pdf));
    label.print(printTo(pdf));
    EXPECT_NE(fileText(file).find("Lot [+]0044"), std::string::npos);

    // A counter's text set through its control is saved with the counter.
    label.control("LotNumber").set("Text", std::string("Lot [+]0500"));
    label.print(printTo(pdf));
    EXPECT_NE(fileText(file).find("Lot [+]0501"), std::string::npos);
}

TEST_F(LabelApiTest, PreviewAndCheckSeeTheChanges) {
    bwctrls::Label label(file);
    const std::vector<std::uint8_t> before = label.preview(300);
    ASSERT_GT(before.size(), 8u);
    EXPECT_EQ(before[1], 'P');
    label.control("Gtin").set("Text", std::string("4006381333931"));
    EXPECT_NE(label.preview(300), before);
    const bwctrls::CheckReport report = label.check(std::nullopt, false);
    EXPECT_TRUE(report.passed) << report.text;
    EXPECT_NE(report.text.find("4006381333931"), std::string::npos) << report.text;
}

TEST_F(LabelApiTest, FailuresCarrySmmainsExitCodes) {
    const std::vector<std::pair<bwctrls::ErrorKind, std::function<void()>>> cases{
        {bwctrls::ErrorKind::BadLabelFile, [&] { bwctrls::Label(dir.path() / "missing.json"); }},
        {bwctrls::ErrorKind::Usage, [&] { bwctrls::Label(file).control("Nope"); }},
        // A wrong check digit prints no symbol: refused where it is set.
        {bwctrls::ErrorKind::Usage,
         [&] { bwctrls::Label(file).control("Gtin").set("Text", std::string("5012345678901")); }},
        {bwctrls::ErrorKind::Usage,
         [&] { bwctrls::Label(file).control("Gtin").set("PWidth", std::string("wide")); }},
        {bwctrls::ErrorKind::NoSuchPrinter,
         [&] {
             bwctrls::PrintOptions options;
             options.printer = "No such printer";
             bwctrls::Label(file).print(options);
         }},
        {bwctrls::ErrorKind::OutputFailed,
         [&] { bwctrls::Label(file).print(printTo(dir.path() / "no/folder/x.pdf")); }},
        {bwctrls::ErrorKind::Usage, [] { bwctrls::Control::create("NoSuchClass"); }},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        try {
            cases[i].second();
            ADD_FAILURE() << "case " << i << " did not throw";
        } catch (const bwctrls::Error& e) {
            EXPECT_EQ(e.kind(), cases[i].first) << "case " << i << ": " << e.what();
        }
    }
    // Nothing refused reached the file.
    EXPECT_NE(fileText(file).find("Lot [+]0041"), std::string::npos);
}

TEST(ControlApiTest, MakesElementsAndTheEngineByClassName) {
    const std::vector<std::string> classes = bwctrls::classNames();
    EXPECT_NE(std::find(classes.begin(), classes.end(), "LabelPrinter"), classes.end());
    bwctrls::Control text = bwctrls::Control::create("autotext");
    EXPECT_EQ(text.className(), "AutoText");
    text.set("PWidth", 1440);
    EXPECT_EQ(text.get("PWidth"), bwctrls::Value(1440));
    text.set("Text", std::string("Hello"));
    EXPECT_EQ(text.get("Text"), bwctrls::Value(std::string("Hello")));
    EXPECT_NO_THROW(text.call("DoLabelIncrement"));
    EXPECT_THROW(text.call("DoLabelIncrement", {1, 2, 3}), bwctrls::Error);
    bwctrls::Control engine = bwctrls::Control::create("LabelPrinter");
    EXPECT_FALSE(engine.properties().empty());
    EXPECT_EQ(bwctrls::version(), BWCTRLS_VERSION_STRING);
}

} // namespace
