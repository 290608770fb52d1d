#pragma once
// smmain printers, classes and properties: what is installed and what the library offers.

#include "host/ExitCode.h"

#include <ostream>
#include <string>

namespace bw::host {

class CatalogCommands {
public:
    // The installed printers, one a line, the current one marked with "*"; problems with the
    // printers file go to `err`.
    static ExitCode printers(std::ostream& out, std::ostream& err);
    // The host's printer dialog; the chosen printer becomes current and its name goes to
    // `out`. Nothing is written when the dialog is cancelled (no one at a terminal cancels).
    static ExitCode choosePrinter(std::ostream& out);
    // The creatable classes, one a line.
    static ExitCode classes(std::ostream& out);
    // The properties of `className` with their types, defaults and access, then the unit a
    // person reads, the key a label file keeps each under and what a file leaving it out gets,
    // a description and an enumeration's names; then its methods. With `json`, the same as
    // data. Throws CommandError (Usage) for a class the library does not have.
    static ExitCode properties(const std::string& className, std::ostream& out, bool json = false);
};

} // namespace bw::host
