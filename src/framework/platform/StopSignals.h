#pragma once
// Catches SIGINT and SIGTERM for the lifetime of a scope, so that a long run can end cleanly
// between two labels instead of dying in the middle of one; the previous handlers come back
// when the scope ends. One at a time per process.

#include <csignal>

namespace bw {

class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that asked to stop (SIGINT or SIGTERM), 0 while none has.
    int requested() const;

private:
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
};

} // namespace bw
