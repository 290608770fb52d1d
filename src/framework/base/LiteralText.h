#pragma once
// Literal characters in element text. Texts carry markup: "^" switches emphasis, "[+]" and its
// kin are counters, "[date:...]" and its kin are dates, a leading "UNDERLINE" or "!-!*" changes
// how the whole text prints. A text that must print such characters as they are (a value taken
// from product data) holds them as their literal forms: the private-use code point U+E000 plus
// the character's ASCII code. No markup reads a literal form; measuring, drawing and encoding
// turn it back into its character. A label file written by hand holds these code points only
// on purpose.

#include <string>
#include <string_view>

namespace bw {

inline constexpr char32_t literalBase = 0xE000;

// The character a code point prints as: an ASCII character for its literal form, else itself.
constexpr char32_t plainCodePoint(char32_t cp) {
    return cp >= literalBase && cp < literalBase + 0x80 ? cp - literalBase : cp;
}

// `value` with every character that markup reads put in its literal form: "^", "[" and "]"
// wherever they are, and a leading "U" or "!" (which could start a prefix).
std::string literalText(std::string_view value);

// `text` with every literal form turned back into its character.
std::string plainText(std::string_view text);

} // namespace bw
