#pragma once
// A timed script of line changes for a simulated pack sensor, one change a line:
//   120 CTS 1     at 120 ms CTS goes on
//   180 CTS 0
//   900 CD 0      (queue mode: downstream takes a pack)
//   5000 GONE     the port's device goes away
//   6000 STOP     the operator presses Ctrl-C (smmain gets SIGINT)
//   0 CLOCK 2026-12-31T23:59:58   the line's local wall time at that moment (the dates a
//                                 label counts from today roll at its midnight)
// Times are milliseconds from the start of the run; blank lines and lines from "#" are ignored.

#include "framework/platform/SerialPort.h"

#include <chrono>
#include <filesystem>
#include <string_view>
#include <vector>

namespace bw::host {

struct TriggerStep {
    std::chrono::milliseconds at{0};
    enum class Kind { Line, Gone, Stop, Clock } kind = Kind::Line;
    SerialLine line = SerialLine::Cts;
    bool on = false;
    std::chrono::local_seconds wallClock{}; // Clock: the local time at `at`
};

class TriggerScript {
public:
    // Throws CommandError (Usage) naming the file and line of a step it cannot read.
    static std::vector<TriggerStep> read(const std::filesystem::path& file);
    static std::vector<TriggerStep> parse(std::string_view text, const std::filesystem::path& file);
};

} // namespace bw::host
