#pragma once
// The GS1 Application Identifiers as the GS1 Barcode Syntax Dictionary defines them
// (resources/gs1/), one entry per AI or range of AIs with every column of the dictionary. The
// entries are generated from the dictionary when the library is built.

#include <cstdint>
#include <span>
#include <string_view>

namespace bw {

// One component of an AI's data: its character set, its length and the content checks
// ("linters") named in the dictionary, comma-separated.
struct Gs1AiComponent {
    char type; // 'N' digits, 'X' GS1 character set 82, 'Y' set 39, 'Z' base64url
    std::uint8_t minLength;
    std::uint8_t maxLength;
    bool optional;
    std::string_view linters;
};

struct Gs1AiEntry {
    std::string_view first; // the AI, or the first of a range of AIs of the same length
    std::string_view last;
    std::string_view flags; // "*": no FNC1 separator needed after it; "?": Digital Link attribute
    std::uint16_t componentBegin;
    std::uint16_t componentCount;
    std::string_view formatText; // the components as the dictionary writes them
    std::string_view attributes; // "req=...", "ex=...", "dlpkey=..." as written
    std::string_view title;

    bool covers(std::string_view ai) const {
        return ai.size() == first.size() && ai >= first && ai <= last;
    }
    // Pre-defined length: the data's end is known, so no FNC1 has to follow it.
    bool needsNoSeparator() const { return flags.find('*') != std::string_view::npos; }
    bool digitalLinkAttribute() const { return flags.find('?') != std::string_view::npos; }
};

class Gs1AiTable {
public:
    static std::span<const Gs1AiEntry> entries();
    static std::span<const Gs1AiComponent> components(const Gs1AiEntry& entry);
    // The entry that covers `ai` (2 to 4 digits); null for an AI the dictionary does not know.
    static const Gs1AiEntry* find(std::string_view ai);
};

} // namespace bw
