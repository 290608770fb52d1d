#include "framework/gdi/detail/PdfXObjectKeys.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unistd.h>

namespace bw {

namespace {

constexpr std::string_view xobjectKey = "/XObject";
// A resource dictionary longer than this is not one cairo wrote; it is left alone rather
// than held in memory whole.
constexpr std::size_t longestDictionary = 4u << 20;

bool isSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool blankAt(int fd, off_t offset, std::size_t length) {
    const std::string spaces(length, ' ');
    std::string_view bytes(spaces);
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += n;
    }
    return true;
}

// Within one /XObject dictionary whose entries start at `at` (just past "<<"): the entries
// "/name N G R", blanking in the file every name seen before. Stops at ">>" or at anything
// unexpected, leaving the rest of that dictionary alone.
bool blankRepeats(int fd, std::string_view text, std::size_t at, off_t base) {
    std::set<std::string_view> seen;
    const auto skipSpace = [&] {
        while (at < text.size() && isSpace(text[at])) ++at;
    };
    const auto number = [&] {
        const std::size_t start = at;
        while (at < text.size() && isDigit(text[at])) ++at;
        return at > start;
    };
    for (;;) {
        skipSpace();
        if (at >= text.size() || text[at] != '/') return true;
        const std::size_t entry = at++;
        while (at < text.size() && !isSpace(text[at]) && text[at] != '/' && text[at] != '>' &&
               text[at] != '<')
            ++at;
        const std::string_view name = text.substr(entry, at - entry);
        skipSpace();
        if (!number()) return true;
        skipSpace();
        if (!number()) return true;
        skipSpace();
        if (at >= text.size() || text[at] != 'R') return true;
        ++at;
        if (!seen.insert(name).second && !blankAt(fd, base + off_t(entry), at - entry))
            return false;
    }
}

} // namespace

bool blankDuplicateXObjectKeys(int fd, std::size_t chunk) {
    chunk = std::max<std::size_t>(chunk, 1);
    std::string window; // bytes of the file from `base` on, not yet scanned past
    off_t base = 0;
    off_t readAt = 0;
    bool ended = false;
    std::size_t scanFrom = 0; // within `window`
    while (true) {
        if (!ended) {
            const std::size_t had = window.size();
            window.resize(had + chunk);
            const ssize_t n = ::pread(fd, window.data() + had, chunk, readAt);
            if (n < 0) return false;
            window.resize(had + static_cast<std::size_t>(n));
            readAt += n;
            ended = n == 0;
        }
        std::size_t hit = window.find(xobjectKey, scanFrom);
        while (hit != std::string::npos) {
            std::size_t open = hit + xobjectKey.size();
            while (open < window.size() && isSpace(window[open])) ++open;
            if (open + 2 > window.size() && !ended) break; // its "<<" is in the next piece
            if (window.compare(open, 2, "<<") == 0) {
                const std::size_t close = window.find(">>", open + 2);
                if (close == std::string::npos && !ended && window.size() - hit < longestDictionary)
                    break; // the dictionary runs into the next piece
                if (close != std::string::npos &&
                    !blankRepeats(fd, std::string_view(window).substr(0, close), open + 2, base))
                    return false;
            }
            scanFrom = hit + xobjectKey.size();
            hit = window.find(xobjectKey, scanFrom);
        }
        if (hit == std::string::npos) {
            if (ended) return true;
            // Keep only a tail that may hold the start of a key cut by the piece's end.
            scanFrom =
                std::max(scanFrom, window.size() - std::min(window.size(), xobjectKey.size() - 1));
        } else {
            scanFrom = hit; // an unfinished dictionary: read on and look at it again
        }
        window.erase(0, scanFrom);
        base += off_t(scanFrom);
        scanFrom = 0;
    }
}

} // namespace bw
