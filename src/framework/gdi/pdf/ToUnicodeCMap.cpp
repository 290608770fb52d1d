/*
 * Builds the text of a ToUnicode CMap. Each glyph with non-empty text becomes one bfchar line that
 * pairs its four-hex-digit code with its text as UTF-16 code units. The lines are grouped into
 * blocks of at most 100, set between a fixed header and trailer.
 */
#include "framework/gdi/pdf/ToUnicodeCMap.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace bw::pdf {

namespace {

// A bfchar block holds at most this many entries.
constexpr std::size_t entriesPerBlock = 100;
// A destination string holds at most 512 bytes.
constexpr std::size_t maxUnits = 256;

void appendHex16(std::string& out, std::uint32_t unit) {
    static constexpr char digits[] = "0123456789ABCDEF";
    // Four hex digits, high nibble first, so glyph 0x41 is written "0041"; only values up to
    // 0xFFFF come here, because utf16 splits larger code points.
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(unit >> shift) & 0xFu];
}

// The text in UTF-16 code units, surrogate pairs above U+FFFF; cut at a whole code point
// where it would pass the limit.
std::vector<std::uint32_t> utf16(std::u32string_view text) {
    std::vector<std::uint32_t> units;
    for (char32_t c : text) {
        // Surrogates and values past U+10FFFF have no UTF-16 form of their own, so they are
        // replaced.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        const std::size_t need = c > 0xFFFF ? 2 : 1;
        // Stops before a code point that would pass 256 units, so a surrogate pair is never split.
        if (units.size() + need > maxUnits) break;
        if (need == 1) {
            units.push_back(c);
        } else {
            // For U+1F600, v is 0xF600: the high unit is 0xD800 + 0x3D = 0xD83D, and the low unit
            // is 0xDC00 + 0x200 = 0xDE00.
            const std::uint32_t v = c - 0x10000;
            units.push_back(0xD800 + (v >> 10));
            units.push_back(0xDC00 + (v & 0x3FF));
        }
    }
    return units;
}

} // namespace

std::string toUnicodeCMap(const std::map<std::uint16_t, std::u32string>& glyphText) {
    std::vector<std::string> entries;
    for (const auto& [glyph, text] : glyphText) {
        // Skipped glyphs take no entry, so block counts cover only glyphs with text.
        if (text.empty()) continue;
        std::string entry = "<";
        appendHex16(entry, glyph);
        entry += "> <";
        for (const std::uint32_t unit : utf16(text)) appendHex16(entry, unit);
        entry += ">\n";
        entries.push_back(std::move(entry));
    }

    std::string cmap = "/CIDInit /ProcSet findresource begin\n"
                       "12 dict begin\n"
                       "begincmap\n"
                       "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                       "/CMapName /Adobe-Identity-UCS def\n"
                       "/CMapType 2 def\n"
                       "1 begincodespacerange\n"
                       "<0000> <FFFF>\n"
                       "endcodespacerange\n";
    // 250 entries make blocks of 100, 100 and 50, each headed by its own count; an empty map gets
    // no bfchar block at all.
    for (std::size_t first = 0; first < entries.size(); first += entriesPerBlock) {
        const std::size_t end = std::min(entries.size(), first + entriesPerBlock);
        cmap += std::to_string(end - first) + " beginbfchar\n";
        for (std::size_t i = first; i < end; ++i) cmap += entries[i];
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\n"
            "CMapName currentdict /CMapResource defineresource pop\n"
            "end\n"
            "end\n";
    return cmap;
}

} // namespace bw::pdf
