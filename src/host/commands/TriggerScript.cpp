#include "host/commands/TriggerScript.h"

#include "framework/base/CaseFold.h"
#include "framework/base/LabelDates.h"
#include "host/CommandError.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

namespace bw::host {

namespace {

// "2026-12-31T23:59:58"; nothing for anything else.
std::optional<std::chrono::local_seconds> localDateTime(std::string_view t) {
    if (t.size() != 19 || t[10] != 'T' || t[13] != ':' || t[16] != ':') return std::nullopt;
    const std::optional<CivilDate> date = parseIsoDate(t.substr(0, 10));
    const auto two = [&](std::size_t at) {
        const char a = t[at], b = t[at + 1];
        return a >= '0' && a <= '9' && b >= '0' && b <= '9' ? (a - '0') * 10 + (b - '0') : -1;
    };
    const int h = two(11), m = two(14), s = two(17);
    if (!date || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return std::nullopt;
    using namespace std::chrono;
    return local_seconds{} + days{daysFromCivil(*date)} + hours{h} + minutes{m} + seconds{s};
}

} // namespace

std::vector<TriggerStep> TriggerScript::read(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw CommandError(ExitCode::Usage, file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), file);
}

std::vector<TriggerStep> TriggerScript::parse(std::string_view text,
                                              const std::filesystem::path& file) {
    std::vector<TriggerStep> steps;
    std::istringstream lines{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string at, what, value, extra;
        if (!(words >> at)) continue;
        words >> what >> value >> extra;
        const auto fail = [&](const std::string& expected) {
            throw CommandError(ExitCode::Usage, file.string() + ":" + std::to_string(number) +
                                                    ": expected " + expected + ", found \"" + line +
                                                    "\"");
        };
        TriggerStep step;
        if (at.find_first_not_of("0123456789") != std::string::npos || at.size() > 9)
            fail("a time in whole milliseconds first");
        step.at = std::chrono::milliseconds(std::stol(at));
        if (iequals(what, "CLOCK")) {
            const std::optional<std::chrono::local_seconds> wall = localDateTime(value);
            if (!wall || !extra.empty()) fail("a local time YYYY-MM-DDTHH:MM:SS after CLOCK");
            step.kind = TriggerStep::Kind::Clock;
            step.wallClock = *wall;
        } else if (iequals(what, "GONE") || iequals(what, "STOP")) {
            if (!value.empty()) fail("nothing after " + what);
            step.kind = iequals(what, "GONE") ? TriggerStep::Kind::Gone : TriggerStep::Kind::Stop;
        } else {
            if (iequals(what, "CTS"))
                step.line = SerialLine::Cts;
            else if (iequals(what, "CD"))
                step.line = SerialLine::Cd;
            else
                fail("CTS, CD, GONE or STOP after the time");
            if ((value != "0" && value != "1") || !extra.empty()) fail("0 or 1 after the line");
            step.on = value == "1";
        }
        steps.push_back(step);
    }
    std::stable_sort(steps.begin(), steps.end(),
                     [](const TriggerStep& a, const TriggerStep& b) { return a.at < b.at; });
    return steps;
}

} // namespace bw::host
