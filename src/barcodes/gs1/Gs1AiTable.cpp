// Looking AIs up; the entries themselves are generated into the build folder.

#include "barcodes/gs1/Gs1AiTable.h"

#include <algorithm>

namespace bw {

const Gs1AiEntry* Gs1AiTable::find(std::string_view ai) {
    const std::span<const Gs1AiEntry> all = entries();
    const auto it =
        std::find_if(all.begin(), all.end(), [&](const Gs1AiEntry& e) { return e.covers(ai); });
    return it == all.end() ? nullptr : &*it;
}

} // namespace bw
