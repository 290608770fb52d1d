#pragma once
// The error-log entries a process has written, by file and by what they say, so that a failure
// repeated thousands of times a second is written once and then only counted: a log that grew
// by megabytes a second would fill the disk and hide the first report. The one process-wide
// tally of this layer; safe from several threads.

#include <cstdint>
#include <string>
#include <vector>

namespace bw {

class LogRepeats {
public:
    // True the first time `entry` goes to `file` in this process; later calls count it.
    static bool first(const std::string& file, const std::string& entry);

    struct Repeat {
        std::string file;
        std::string entry;
        std::int64_t more = 0; // times after the first
    };
    // The entries asked for again since the last take(), with how often; their counts start
    // again from zero (each is still known, so it is not written in full again).
    static std::vector<Repeat> take();
};

} // namespace bw
