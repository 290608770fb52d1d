#pragma once
// The built-in bar font of the drawing surface. Its characters are module patterns, not
// letters: "A" to "P" each draw four modules, the pattern being the character's offset from
// "A" in binary with the leftmost module as the highest bit (dark = 1), so "A" is four light
// modules and "P" four dark ones; a space is four light modules too. A glyph is a square: its
// advance and its cell are both the font height, so one module is a quarter of the height.
// Encoders write symbols in these characters; the drawing surface puts every module on whole
// device dots.

#include <cstdint>
#include <optional>
#include <string_view>

namespace bw::barfont {

inline constexpr std::string_view faceName = "BW Bars";
inline constexpr int modulesPerGlyph = 4;

// The character that draws `pattern` (0 to 15).
constexpr char glyphFor(unsigned pattern) {
    return static_cast<char>('A' + (pattern & 0xFu));
}

// The pattern a character draws; nothing for characters of no pattern (drawn light).
constexpr std::optional<unsigned> patternOf(char32_t c) {
    if (c >= U'A' && c <= U'P') return static_cast<unsigned>(c - U'A');
    if (c == U' ') return 0u;
    return std::nullopt;
}

// Face names are compared without regard to letter case, as the font mapper does.
constexpr bool isBarFont(std::string_view name) {
    if (name.size() != faceName.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char a = name[i], b = faceName[i];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
        if (a != b) return false;
    }
    return true;
}

} // namespace bw::barfont
