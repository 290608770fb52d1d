/*
 * Wraps CsvReader so its CsvError becomes a CommandError (CheckFailed) that names the data, and
 * gathers a row's problems into one list. A row's problems come from three places: the reader's
 * own problem, a bad quantity, and each value LabelMerge could not set. applyRow runs the whole
 * flow for one row: it opens the DataSource, builds the reader, merge and selection, and walks the
 * rows until it reaches the chosen one, then sets that row or throws.
 */
#include "host/merge/DataRows.h"

#include "host/CommandError.h"
#include "host/merge/DataSource.h"

namespace bw::host {

namespace {

[[noreturn]] void unreadable(const std::string& name, const std::string& problem) {
    throw CommandError(ExitCode::CheckFailed,
                       "--data " + name + ": " + problem + "; nothing printed");
}

} // namespace

CsvReader DataRows::open(std::istream& in, const MergeOptions& options, const std::string& name) {
    // unreadable never returns, so control cannot fall off the end after the catch.
    try {
        return CsvReader(in, options.delimiter);
    } catch (const CsvError& e) {
        unreadable(name, e.what());
    }
}

bool DataRows::next(CsvReader& reader, CsvRow& row, const std::string& name) {
    try {
        return reader.next(row);
    } catch (const CsvError& e) {
        unreadable(name, e.what());
    }
}

std::vector<std::string> DataRows::problems(LabelMerge& merge, const RowSelection& selection,
                                            const CsvRow& row, int& quantity) {
    // A row the reader could not take whole is not set on the label at all.
    if (!row.problem.empty()) {
        quantity = 0;
        return {row.problem};
    }
    std::vector<std::string> out;
    std::string qtyProblem;
    // A quantity problem does not stop the merge, so one message can name every problem the row
    // has.
    quantity = selection.quantity(row, qtyProblem);
    if (!qtyProblem.empty()) out.push_back(qtyProblem);
    // apply sets the row's values on the label objects as it checks them.
    for (const RowProblem& p : merge.apply(row.fields)) out.push_back(p.column + ": " + p.reason);
    return out;
}

std::uint64_t DataRows::applyRow(LabelFile& label, const MergeOptions& options) {
    DataSource data(options.data);
    CsvReader reader = open(data.rewind(), options, data.name());
    LabelMerge merge(label, reader.header());
    const RowSelection selection(options, reader, 1);
    CsvRow row;
    while (next(reader, row, data.name())) {
        // A nonzero options.row picks the row by its number alone and ignores the selection.
        if (options.row != 0 ? row.number != options.row : !selection.selects(row)) continue;
        int quantity = 0;
        const std::vector<std::string> found = problems(merge, selection, row, quantity);
        if (!found.empty()) {
            std::string text;
            // For two problems the text reads "p1; p2".
            for (const std::string& p : found) text += (text.empty() ? "" : "; ") + p;
            throw CommandError(ExitCode::CheckFailed, "row " + std::to_string(row.number) + " of " +
                                                          data.name() +
                                                          " cannot be set on the label: " + text);
        }
        // Only the first matching row is set; the rows after it are never read.
        return row.number;
    }
    // Running out of rows is a Usage error, while a row that cannot be set is CheckFailed.
    throw CommandError(ExitCode::Usage,
                       options.row != 0 ? data.name() + " has no row " + std::to_string(options.row)
                                        : "no row of " + data.name() + " is selected");
}

} // namespace bw::host
