#include "text/AllergenList.h"

#include "framework/base/CaseFold.h"
#include "framework/platform/Resources.h"

#include <optional>

namespace bw {

namespace {

constexpr char marker = '^';

// Letters and the bytes of non-ASCII characters belong to a word; a word ends at anything else.
bool wordByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || u >= 0x80;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::vector<std::string> commaList(std::string_view s) {
    std::vector<std::string> out;
    for (;;) {
        const std::size_t comma = s.find(',');
        const std::string_view item = trimmed(s.substr(0, comma));
        if (!item.empty()) out.push_back(asciiLowered(item));
        if (comma == std::string_view::npos) return out;
        s.remove_prefix(comma + 1);
    }
}

// The length of `word` (with an "s" or "es" ending) at `at` of the lower-cased text, ending a
// word; nothing when it is not there.
std::optional<std::size_t> wordAt(std::string_view lower, std::size_t at, std::string_view word) {
    if (lower.compare(at, word.size(), word) != 0) return std::nullopt;
    for (const std::string_view ending : {"es", "s", ""}) {
        const std::size_t end = at + word.size() + ending.size();
        if (end > lower.size() || lower.compare(at + word.size(), ending.size(), ending) != 0)
            continue;
        if (end == lower.size() || !wordByte(lower[end])) return end - at;
    }
    return std::nullopt;
}

} // namespace

AllergenList AllergenList::parse(std::string_view text) {
    AllergenList list;
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, eol));
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            list.groups_.push_back({std::string(line.substr(1, line.size() - 2)), {}, {}});
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || list.groups_.empty()) continue;
        const std::string_view key = trimmed(line.substr(0, eq));
        std::vector<std::string> items = commaList(line.substr(eq + 1));
        AllergenGroup& group = list.groups_.back();
        std::vector<std::string>& into = key == "exempt" ? group.exempt : group.words;
        into.insert(into.end(), items.begin(), items.end());
    }
    return list;
}

const AllergenList& AllergenList::standard() {
    static const AllergenList list = [] {
        const std::span<const std::byte> bytes = resources::resourceByName("ALLERGENS");
        return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }();
    return list;
}

AllergenList AllergenList::withWords(std::string_view words) const {
    AllergenList list = *this;
    std::vector<std::string> own = commaList(words);
    if (!own.empty()) list.groups_.push_back({"the label's own", std::move(own), {}});
    return list;
}

template <class Found>
void AllergenList::scan(std::string_view text, Found found, std::string* out) const {
    const std::string lower = asciiLowered(text);
    bool emphasised = false;
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (c == marker) emphasised = !emphasised;
        const bool starts = wordByte(c) && (at == 0 || !wordByte(text[at - 1]));
        if (!starts) {
            if (out) *out += c;
            ++at;
            continue;
        }
        // The longest word or exempt phrase that starts here.
        std::size_t length = 0;
        bool exempt = false;
        for (const AllergenGroup& g : groups_) {
            for (const std::string& phrase : g.exempt)
                if (const auto n = wordAt(lower, at, phrase); n && *n >= length) {
                    length = *n;
                    exempt = true;
                }
            for (const std::string& word : g.words)
                if (const auto n = wordAt(lower, at, word); n && *n > length) {
                    length = *n;
                    exempt = false;
                }
        }
        if (length == 0) {
            while (at < text.size() && wordByte(text[at])) {
                if (out) *out += text[at];
                ++at;
            }
            continue;
        }
        found(at, length, emphasised || exempt);
        at += length;
    }
}

std::string AllergenList::emphasise(std::string_view text) const {
    std::string out;
    out.reserve(text.size() + 16);
    scan(
        text,
        [&](std::size_t at, std::size_t length, bool leave) {
            if (!leave) out += marker;
            out += text.substr(at, length);
            if (!leave) out += marker;
        },
        &out);
    return out;
}

std::vector<std::string> AllergenList::unemphasised(std::string_view text) const {
    std::vector<std::string> out;
    scan(
        text,
        [&](std::size_t at, std::size_t length, bool leave) {
            if (!leave) out.emplace_back(text.substr(at, length));
        },
        nullptr);
    return out;
}

} // namespace bw
