#include "framework/platform/StringTable.h"

#include "framework/platform/Resources.h"

#include <charconv>

namespace bw::resources {

std::string stringById(std::span<const std::byte> table, int id) {
    const std::string_view text(reinterpret_cast<const char*>(table.data()), table.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::size_t tab = line.find('\t');
        if (line.empty() || line.front() == '#' || tab == std::string_view::npos) continue;
        int entry = 0;
        const auto [next, ec] = std::from_chars(line.data(), line.data() + tab, entry);
        if (ec == std::errc() && next == line.data() + tab && entry == id)
            return std::string(line.substr(tab + 1));
    }
    return {};
}

std::string stringById(int id) {
    return stringById(resourceByName("STRINGTABLE"), id);
}

} // namespace bw::resources
