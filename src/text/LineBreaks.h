#pragma once
// Line breaks as the layout knows them: CR LF pairs. Texts arrive with LF alone (JSON label
// files, Linux tools) or CR alone (old Mac files); the layout skips the character after a CR
// and would draw a stray LF as a missing-glyph box, so every text is brought to CR LF where it
// enters an element.

#include <string>
#include <string_view>

namespace bw {

// LF, lone CR and CR LF all become CR LF. A tab becomes a space; other control characters
// (C0 and DEL) are dropped, since no font draws them as anything but a box.
std::string normaliseLineBreaks(std::string_view text);

// For a text drawn as one line (a line of a line box, a value of a panel): normalised as
// above, then each break becomes a space, since one line cannot show it and its CR LF would
// be drawn as missing-glyph boxes.
std::string singleLineText(std::string_view text);

} // namespace bw
