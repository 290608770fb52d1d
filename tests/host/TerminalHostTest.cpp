// The printer dialog of smmain: a numbered list for a person at a terminal, Cancel without one.

#include "host/TerminalHost.h"

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace bw::test {
namespace {

class Dialog : public host::TerminalHost {
public:
    using TerminalHost::showPrinterDialog;
    using TerminalHost::TerminalHost;
};

TEST(TerminalHost, APersonPicksAPrinterByItsNumberAndNoOneMeansCancel) {
    TempDir dir;
    const auto file = dir.path() / "printers.json";
    std::ofstream(file) << R"({ "printers": [ { "name": "Thermal 203", "port": "t.png" } ] })";
    const ScopedEnv printers("BWCTRLS_PRINTERS", file.c_str());
    const ScopedEnv server("CUPS_SERVER", "127.0.0.1:1"); // no queues: a list of two

    const struct {
        const char* typed;
        bool interactive;
        std::optional<std::string> chosen;
    } cases[] = {
        {"2\n", true, "Thermal 203"},
        {"9\nfirst\n1\n", true, "PDF"}, // asked again until a number of the list
        {"\n", true, std::nullopt},
        {"", true, std::nullopt}, // end of input
        {"1\n", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::istringstream in(c.typed);
        std::ostringstream out;
        Dialog dialog(in, out, c.interactive);
        EXPECT_EQ(dialog.showPrinterDialog("Choose Printer"), c.chosen);
        if (c.interactive)
            EXPECT_EQ(out.str().rfind("Choose Printer\n* 1  PDF\n  2  Thermal 203\n", 0), 0u)
                << out.str();
        else
            EXPECT_EQ(out.str(), "");
    }
}

} // namespace
} // namespace bw::test
