#pragma once
// Every failure of the library's public interface: what went wrong, in the words smmain prints,
// and the exit code smmain would end with for it.

#include <stdexcept>
#include <string>

namespace bwctrls {

enum class ErrorKind : int {
    Failure = 1,         // anything unforeseen; the message says what
    Usage = 2,           // an unknown class, control, property or method, or a value it refuses
    BadLabelFile = 3,    // the label file cannot be read or is not a valid label file
    NoSuchPrinter = 4,   // the printer named is not installed
    OutputFailed = 5,    // the printer's document could not be started or written
    CountersUnsaved = 6, // the counters could not be saved: nothing was handed to the printer
    RunStopped = 7,      // an element could not print a label: the labels before it printed
    CheckFailed = 8,     // a barcode fails a check at this printer: nothing printed
};

class Error : public std::runtime_error {
public:
    Error(ErrorKind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    ErrorKind kind() const { return kind_; }
    int exitCode() const { return static_cast<int>(kind_); }

private:
    ErrorKind kind_;
};

} // namespace bwctrls
