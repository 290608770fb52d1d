#include "framework/gdi/detail/PdfXObjectKeys.h"

#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace bw {

namespace {

bool readAll(int fd, std::string& text) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::pread(fd, text.data() + done, text.size() - done, off_t(done));
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool writeAt(int fd, std::string_view bytes, std::size_t offset) {
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), off_t(offset));
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += static_cast<std::size_t>(n);
    }
    return true;
}

// Within one /XObject dictionary starting at `at` (just past "<<"): the entries
// "/name N G R", blanking every name seen before. Returns false at anything unexpected,
// leaving the rest of that dictionary alone.
void blankRepeats(std::string& text, std::size_t at, std::size_t& changedFrom,
                  std::size_t& changedTo) {
    std::set<std::string, std::less<>> seen;
    const auto skipSpace = [&] {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    };
    const auto number = [&] {
        const std::size_t start = at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
        return at > start;
    };
    for (;;) {
        skipSpace();
        if (at >= text.size() || text[at] != '/') return; // ">>" or something else: done
        const std::size_t entry = at++;
        while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at])) &&
               text[at] != '/' && text[at] != '>' && text[at] != '<')
            ++at;
        const std::string_view name(text.data() + entry, at - entry);
        skipSpace();
        if (!number()) return;
        skipSpace();
        if (!number()) return;
        skipSpace();
        if (at >= text.size() || text[at] != 'R') return;
        ++at;
        if (seen.contains(name)) {
            text.replace(entry, at - entry, at - entry, ' ');
            changedFrom = std::min(changedFrom, entry);
            changedTo = std::max(changedTo, at);
        } else {
            seen.emplace(name);
        }
    }
}

} // namespace

bool blankDuplicateXObjectKeys(int fd) {
    std::string text;
    if (!readAll(fd, text)) return false;
    constexpr std::string_view key = "/XObject";
    std::size_t changedFrom = text.size(), changedTo = 0;
    for (std::size_t at = text.find(key); at != std::string::npos;
         at = text.find(key, at + key.size())) {
        std::size_t open = at + key.size();
        while (open < text.size() && std::isspace(static_cast<unsigned char>(text[open]))) ++open;
        if (text.compare(open, 2, "<<") != 0) continue;
        blankRepeats(text, open + 2, changedFrom, changedTo);
    }
    if (changedTo <= changedFrom) return true;
    return writeAt(fd, std::string_view(text).substr(changedFrom, changedTo - changedFrom),
                   changedFrom);
}

} // namespace bw
