#pragma once
// Which rows of the data a run takes (--rows, --where, --resume-from) and how many labels
// each one prints (--qty-column, else the run's quantity).

#include "host/merge/CsvReader.h"
#include "host/merge/MergeOptions.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace bw::host {

class RowSelection {
public:
    static constexpr int largestQuantity = 32767;

    // Throws CommandError (CheckFailed) naming a column the options name and the data lacks.
    RowSelection(const MergeOptions& options, const CsvReader& data, int quantity);

    bool selects(const CsvRow& row) const;
    // The labels `row` prints (0 skips it), or its problem in `problem`.
    int quantity(const CsvRow& row, std::string& problem) const;

private:
    const MergeOptions& options_;
    int quantity_;
    std::optional<std::size_t> qtyColumn_;
    std::string qtyName_;
    std::vector<std::pair<std::size_t, std::string>> where_;
};

} // namespace bw::host
