#include "framework/platform/LogRepeats.h"

#include <map>
#include <mutex>
#include <utility>

namespace bw {

namespace {

struct Tally {
    std::mutex mutex;
    std::map<std::pair<std::string, std::string>, std::int64_t> repeats;
};

Tally& tally() {
    static Tally t;
    return t;
}

} // namespace

bool LogRepeats::first(const std::string& file, const std::string& entry) {
    Tally& t = tally();
    const std::lock_guard lock(t.mutex);
    const auto [it, inserted] = t.repeats.try_emplace({file, entry}, 0);
    if (!inserted) ++it->second;
    return inserted;
}

std::vector<LogRepeats::Repeat> LogRepeats::take() {
    Tally& t = tally();
    const std::lock_guard lock(t.mutex);
    std::vector<Repeat> found;
    for (auto& [key, more] : t.repeats)
        if (more > 0) found.push_back({key.first, key.second, std::exchange(more, 0)});
    return found;
}

} // namespace bw
