#pragma once
// The installed printers, in a fixed order: the built-in PDF printer, the virtual printers of
// the printers file, then the CUPS destinations.

#include "framework/gdi/PrinterProfile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

class PrinterCatalog {
public:
    // Reads the printers file (BWCTRLS_PRINTERS, else printers.json in the data directory) and
    // asks CUPS for its destinations. A malformed printers file is reported in `problems` and
    // its printers are left out; the built-in PDF printer is always there.
    static PrinterCatalog load();

    // While one lives (a command of the host program), load() reads the printers once and
    // answers every later call from that reading: the print server is asked once, and a server
    // that does not answer costs its time-out once. One at a time per process.
    class ReadOnce {
    public:
        ReadOnce();
        ~ReadOnce();
        ReadOnce(const ReadOnce&) = delete;
        ReadOnce& operator=(const ReadOnce&) = delete;
    };
    // The built-in printer and the printers of one file only (no CUPS), for tests and tools.
    static PrinterCatalog fromFile(const std::filesystem::path& printersFile);

    const std::vector<PrinterProfile>& printers() const { return printers_; }
    // The printer of exactly that device name (letter case counts, as device names do).
    std::optional<PrinterProfile> find(std::string_view name) const;
    const std::vector<std::string>& problems() const { return problems_; }
    // Why the print server's queues are missing (it cannot be reached); empty when it answered.
    const std::string& printServerProblem() const { return printServerProblem_; }

    // Parses the JSON text of a printers file; throws std::runtime_error naming what is wrong.
    static std::vector<PrinterProfile> parsePrintersFile(std::string_view json);

private:
    std::vector<PrinterProfile> printers_;
    std::vector<std::string> problems_;
    std::string printServerProblem_;
    void addFile(const std::filesystem::path& file);
    void addCupsDestinations();
};

} // namespace bw
