#pragma once
// The ToUnicode CMap of a font whose character codes are glyph indices: what text each glyph
// shows, so a PDF reader can search and copy the text it draws.

#include <cstdint>
#include <map>
#include <string>

namespace bw::pdf {

// The CMap stream's body: two-byte codes <0000> to <FFFF>, one bfchar entry a glyph with its
// text in UTF-16BE. Glyphs with empty text are left out; a code point that is not a Unicode
// scalar value becomes U+FFFD.
std::string toUnicodeCMap(const std::map<std::uint16_t, std::u32string>& glyphText);

} // namespace bw::pdf
