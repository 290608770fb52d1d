#include "framework/element/Finding.h"

#include <algorithm>

namespace bw {

namespace {

std::string oneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return text;
}

} // namespace

std::string findingsText(std::span<const Finding> findings) {
    std::string out;
    for (const Finding& f : findings) {
        out += verdictName(f.verdict);
        out += '\t';
        out += oneLine(f.check);
        out += '\t';
        out += oneLine(f.detail);
        out += '\n';
    }
    return out;
}

std::vector<Finding> findingsFromText(std::string_view text) {
    std::vector<Finding> out;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos) continue;
        const std::string_view verdict = line.substr(0, tab1);
        Verdict v;
        if (verdict == verdictName(Verdict::OK))
            v = Verdict::OK;
        else if (verdict == verdictName(Verdict::WARN))
            v = Verdict::WARN;
        else if (verdict == verdictName(Verdict::FAIL))
            v = Verdict::FAIL;
        else
            continue;
        out.push_back({v, std::string(line.substr(tab1 + 1, tab2 - tab1 - 1)),
                       std::string(line.substr(tab2 + 1))});
    }
    return out;
}

std::string firstFailText(std::span<const Finding> findings) {
    for (const Finding& f : findings)
        if (f.verdict == Verdict::FAIL) return f.check + ": " + f.detail;
    return {};
}

} // namespace bw
