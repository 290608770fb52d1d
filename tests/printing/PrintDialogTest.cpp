#include "printing/PrintDialog.h"

#include "framework/printers/CurrentPrinter.h"
#include "library/ClassFactory.h"
#include "support/RecordingHost.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace bw;

TEST(PrintDialog, ChoosingMakesThePrinterCurrentAndEveryAnswerIsTheCurrentOne) {
    test::TempDir dir;
    const auto file = dir.path() / "printers.json";
    std::ofstream(file) << R"({ "printers": [ { "name": "Thermal 203", "port": "t.png",
                                                "format": "png", "dpi": [203, 203] } ] })";
    const test::ScopedEnv printers("BWCTRLS_PRINTERS", file.c_str());
    test::RecordingHost host;
    const auto dialog = ClassFactory::create("BWCTRLS.PrintDialog", host);
    ASSERT_TRUE(dialog);
    const struct {
        std::optional<std::string> answer;
        const char* current;
    } cases[] = {
        {std::nullopt, "PDF"},          // Cancel
        {"Thermal 203", "Thermal 203"}, // chosen: now current
        {"Gone Away", "Thermal 203"},   // not installed: nothing changes
        {"PDF", "PDF"},
    };
    for (const auto& c : cases) {
        host.printerDialogAnswers.push_back(c.answer);
        EXPECT_EQ(dialog->callMethod("ChoosePrinter", {}), Variant(c.current));
        EXPECT_EQ(CurrentPrinter::instance().profile().name, c.current);
    }
    EXPECT_EQ(host.printerDialogs, std::vector<std::string>(4, "Choose Printer"));
    EXPECT_EQ(dialog->callMethod("DefaultPrinterName", {}), Variant("PDF"));
    EXPECT_EQ(dialog->callMethod("DefaultPrinterHdc", {}),
              Variant(static_cast<std::int32_t>(CurrentPrinter::instance().hdc())));
    EXPECT_TRUE(ClassFactory::create("BWCTRLS.LabelPrinter", host));
}
