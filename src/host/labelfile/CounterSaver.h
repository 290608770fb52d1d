#pragma once
// Saves a label file's counters when its elements ask (PlsSaveMe). A run of 10,000 labels
// with a counter per impression asks 10,000 times; the requests are only remembered, and
// commit() writes the counters back at once, atomically and durably. The print command
// commits before it ends the run, that is before the printer receives a document whose labels
// carry those counters: a run killed at any moment leaves the file either as it was (nothing
// handed over) or with every counter past the labels handed over.
//
// A save changes only the counter texts: the strings of a requested control that the run
// changed (its "set" Text with the counter tokens, its displayed text) are patched in place
// in the text the file had when it was loaded. Every other byte stays: the layout, fitted
// font sizes and keys only the running element knows never reach the file, and a template in
// a text stays a template. A control filled from data ("${column}") saves only the counters
// of its Text's template: its other values are the last row's, which the file never takes.

#include "host/labelfile/LabelFile.h"

#include <cstddef>
#include <string>
#include <vector>

namespace bw::host {

class JsonTextPatch;

class CounterSaver {
public:
    // `file` must outlive the saver; it is written back to `file.path()`. The controls' texts
    // as they are now are what a save compares against.
    explicit CounterSaver(LabelFile& file);

    // The control at `index` asked to be saved.
    void request(std::size_t index);
    bool pending() const { return pending_; }
    std::size_t requests() const { return requests_; }

    // The file's text with the counters of every control requested so far as they are now.
    std::string savedText() const;
    // Writes savedText(); throws std::system_error when the file cannot be written, leaving it
    // as it was.
    void commit();
    // Puts back the text the file had when it was loaded (or at the last checkpoint), if a
    // commit changed it: for a run whose document never reached the printer.
    void rollback();
    // The counters as saved now went to the printer: a later rollback() comes back to them.
    void checkpoint();

private:
    struct Before {
        LabelFile::Json properties;
        std::string text;
    };
    void patchControl(JsonTextPatch& patch, std::size_t index) const;

    LabelFile& file_;
    LabelFile::Json loaded_;
    std::string handedOver_;
    std::vector<Before> before_;
    std::vector<bool> requested_;
    bool pending_ = false;
    bool written_ = false;
    std::size_t requests_ = 0;
};

} // namespace bw::host
