/*
 * Resolves the columns named by --qty-column and --where to header positions once, when built, so
 * each row is then judged by index. selects keeps a row inside --rows, not before --resume-from,
 * and matching every --where value; quantity reads its copies from the quantity column. The
 * options are held by reference and must outlive the selection.
 */
#include "host/merge/RowSelection.h"

#include "host/CommandError.h"

#include <algorithm>
#include <charconv>

namespace bw::host {

namespace {

// An exact, case-sensitive match; with a repeated header name, the first such column wins.
std::size_t columnOf(const CsvReader& data, const std::string& name, const std::string& option) {
    const std::vector<std::string>& header = data.header();
    const auto it = std::find(header.begin(), header.end(), name);
    if (it == header.end())
        throw CommandError(ExitCode::CheckFailed,
                           option + ": the data has no column \"" + name + "\"; nothing printed");
    return static_cast<std::size_t>(it - header.begin());
}

} // namespace

RowSelection::RowSelection(const MergeOptions& options, const CsvReader& data, int quantity)
    : options_(options), quantity_(quantity) {
    if (!options.qtyColumn.empty()) {
        qtyColumn_ = columnOf(data, options.qtyColumn, "--qty-column");
        qtyName_ = data.columnName(*qtyColumn_);
    }
    for (const auto& [column, value] : options.where)
        where_.emplace_back(columnOf(data, column, "--where"), value);
}

bool RowSelection::selects(const CsvRow& row) const {
    if (row.number < options_.firstRow || row.number > options_.lastRow) return false;
    if (row.number < options_.resumeFrom) return false;
    return std::all_of(where_.begin(), where_.end(), [&](const auto& w) {
        // A row too short to have the column never matches, not even a --where value that is
        // empty.
        return w.first < row.fields.size() && row.fields[w.first] == w.second;
    });
}

int RowSelection::quantity(const CsvRow& row, std::string& problem) const {
    if (!qtyColumn_) return quantity_;
    // A missing field reads as empty and so becomes a problem below.
    std::string_view text =
        *qtyColumn_ < row.fields.size() ? std::string_view(row.fields[*qtyColumn_]) : "";
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    int n = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // " 12 " trims to 12. "12x", "-1", "+5", "" and "40000" each set a problem; from_chars alone
    // would take "-1", and "12" from "12x".
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || n < 0 ||
        n > largestQuantity) {
        problem = qtyName_ + ": \"" + std::string(text) +
                  "\" is not a number of labels from 0 to " + std::to_string(largestQuantity);
        // 0 on a problem, so a caller that ignores the problem prints nothing for the row.
        return 0;
    }
    return n;
}

} // namespace bw::host
