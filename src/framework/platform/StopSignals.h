#pragma once
// Catches SIGINT and SIGTERM for the lifetime of a scope, so that a long run can end cleanly
// between two labels instead of dying in the middle of one; the previous handlers come back
// when the scope ends. One at a time per process.
//
// A run that does not reach its next check within a second of the signal (it waits on a print
// server that does not answer, say) is ended there: `lateMessage` goes to standard error and
// the process exits with `lateExitCode`. Whatever was saved before stays saved; files are
// written whole or not at all, so nothing is left half written.

#include <csignal>
#include <string_view>

namespace bw {

class StopSignals {
public:
    explicit StopSignals(std::string_view lateMessage = "stopped by a signal\n",
                         int lateExitCode = 1);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that asked to stop (SIGINT or SIGTERM), 0 while none has.
    int requested() const;

private:
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
    struct sigaction previousAlarm_ {};
};

} // namespace bw
