#pragma once
// What the commands share to walk the rows of their data: the reader opened and each row read
// with the data's faults as command errors, and a row's problems (its own, its quantity's,
// the values the label cannot take) as lines naming the column.

#include "host/labelfile/LabelFile.h"
#include "host/merge/CsvReader.h"
#include "host/merge/LabelMerge.h"
#include "host/merge/MergeOptions.h"
#include "host/merge/RowSelection.h"

#include <istream>
#include <string>
#include <vector>

namespace bw::host {

class DataRows {
public:
    // Throws CommandError (CheckFailed) for data that cannot be read as rows; `name` names it.
    static CsvReader open(std::istream& in, const MergeOptions& options, const std::string& name);
    static bool next(CsvReader& reader, CsvRow& row, const std::string& name);
    // Sets `row` on the label through `merge`; its problems, "column x: what is wrong" each.
    // `quantity` is the labels it prints.
    static std::vector<std::string> problems(LabelMerge& merge, const RowSelection& selection,
                                             const CsvRow& row, int& quantity);
    // Sets one row of `options.data` on `label` (loaded with FieldMode::FromData): row
    // `options.row`, or the first row the options select when it is 0. Its number; throws
    // CommandError for a row that is not there or whose values the label cannot take.
    static std::uint64_t applyRow(LabelFile& label, const MergeOptions& options);
};

} // namespace bw::host
