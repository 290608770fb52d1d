#pragma once
// A print run the page started: `smmain print` in a child process, so the page stays answered
// for the run's length and the run is the command's own (preflight, counters, the lock). What
// it says goes to a file the page reads back.

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace bw::host {

class PrintJob {
public:
    // Starts this program with `args` (after its name), its output and errors to `log`.
    // Throws std::system_error when it cannot be started.
    PrintJob(const std::vector<std::string>& args, std::filesystem::path log);
    // A run still going is stopped as Ctrl+C stops it (it saves its counters) and waited for.
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // Whether it still runs; never waits.
    bool running();
    // Its exit code, once it has ended (-1 before; 128 + n for signal n).
    int exitCode() const { return exitCode_; }
    // What it said so far.
    std::string output() const;

private:
    pid_t pid_ = -1;
    int exitCode_ = -1;
    std::filesystem::path log_;
};

} // namespace bw::host
