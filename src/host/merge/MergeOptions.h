#pragma once
// What a command is told about its product data: one set of options for print, check and
// preview, given on the command line as --data, --delimiter, --qty-column, --rows, --where,
// --first-label, --skip-bad-rows, --resume-from and --row.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bw::host {

struct MergeOptions {
    std::string data; // a path, "-" for standard input; empty: no data
    char delimiter = ',';
    std::string qtyColumn; // copies of each row; empty: the run's quantity for every row
    std::uint64_t firstRow = 1;
    std::uint64_t lastRow = std::numeric_limits<std::uint64_t>::max();
    std::vector<std::pair<std::string, std::string>> where; // column, value: all must match
    int firstLabel = 1; // the slot of the first sheet to start on
    bool skipBadRows = false;
    std::uint64_t resumeFrom = 0; // the first row to print again; 0: from the start
    std::uint64_t row = 0;        // preview: the row to draw; 0: the first selected

    bool given() const { return !data.empty(); }

    // From the command line's words; each throws CommandError (Usage) naming the option.
    // "," ";" "tab" (or a tab) "|".
    void setDelimiter(std::string_view word);
    // "A-B", "A-" or "A": rows A to B.
    void setRows(std::string_view word);
    // "COLUMN=VALUE".
    void addWhere(std::string_view word);
};

} // namespace bw::host
