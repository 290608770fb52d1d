#include "printing/PrinterChoice.h"

#include "framework/printers/CurrentPrinter.h"
#include "framework/printers/PrinterCatalog.h"

namespace bw {

bool choosePrinter(HostServices& host, std::string_view title) {
    const std::optional<std::string> chosen = host.printerDialog(title, false);
    if (!chosen) return false;
    const auto printer = PrinterCatalog::load().find(*chosen);
    if (!printer) return false;
    if (CurrentPrinter::instance().profile().name != printer->name)
        CurrentPrinter::instance().select(*printer);
    return true;
}

} // namespace bw
