#include "host/commands/TriggerScript.h"

#include "framework/base/CaseFold.h"
#include "host/CommandError.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace bw::host {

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
        if (iequals(what, "GONE") || iequals(what, "STOP")) {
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
