#pragma once
// One loaded label filled from rows of data, one row after another. The label's fields are
// resolved once, when the merge is made, into the columns they read; each row then sets only
// the values that differ from the last row's, through the property (or the call) the file
// names, as "set" and "calls" do. Elements a row leaves alone keep what they drew, and the
// label's counters run on from row to row, since it is the one label.
//
// A value of a control's Text is held literally: a "^", a counter token, a date token or a
// leading "UNDERLINE" or "!-!*" in the data prints as written and is never markup. A value in
// a call's argument may not hold "^", which would split the call's list of values.

#include "host/labelfile/LabelFile.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace bw::host {

struct RowProblem {
    std::size_t control = 0;
    std::string column; // "column 2 (\"gtin\")", or the columns of a call
    std::string reason;
};

class LabelMerge {
public:
    // `label` (loaded with FieldMode::FromData) must outlive the merge. Throws CommandError
    // (CheckFailed) naming every column a field reads that `header` does not have.
    LabelMerge(LabelFile& label, const std::vector<std::string>& header);

    // Sets `row`'s values on the label; the values that could not be set.
    std::vector<RowProblem> apply(const std::vector<std::string>& row);
    // For a run that shows no preview: the controls filled from data stop redrawing their
    // preview on every change (AutoRefresh off). They lay out afresh when drawn all the same;
    // a program that saves the label afterwards must not save this.
    void stopPreviewRedraws();
    // The controls whose values come from data, each once.
    const std::vector<std::size_t>& controls() const { return controls_; }

private:
    std::string columnsOf(const FieldBinding& binding) const;

    LabelFile& label_;
    std::unordered_map<std::string, std::size_t> columns_;
    std::vector<std::size_t> controls_;
    std::vector<std::vector<std::string>> applied_; // per field, the values set last
};

} // namespace bw::host
