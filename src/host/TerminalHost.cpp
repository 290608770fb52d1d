#include "host/TerminalHost.h"

#include "framework/printers/CurrentPrinter.h"
#include "framework/printers/PrinterCatalog.h"

#include <string>

namespace bw::host {

std::optional<std::string> TerminalHost::showPrinterDialog(std::string_view title) {
    if (!interactive_) return std::nullopt;
    const PrinterCatalog catalog = PrinterCatalog::load();
    const auto& printers = catalog.printers();
    out_ << (title.empty() ? std::string_view("Printers") : title) << "\n";
    const std::string current = CurrentPrinter::instance().profile().name;
    for (std::size_t i = 0; i < printers.size(); ++i)
        out_ << (printers[i].name == current ? "* " : "  ") << i + 1 << "  " << printers[i].name
             << "\n";
    for (;;) {
        out_ << "Number of the printer (Enter cancels): " << std::flush;
        std::string line;
        if (!std::getline(in_, line) || line.find_first_not_of(" \t") == std::string::npos)
            return std::nullopt;
        std::size_t used = 0;
        unsigned long n = 0;
        try {
            n = std::stoul(line, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used > 0 && line.find_first_not_of(" \t", used) == std::string::npos && n >= 1 &&
            n <= printers.size())
            return printers[n - 1].name;
        out_ << "There is no printer " << line << " in the list.\n";
    }
}

} // namespace bw::host
