#pragma once
// The fonts a run's own text is set in: each face is embedded once, at the end of the run, as
// a Type 0 font whose character codes are glyph indices. Only the glyphs the run drew are
// kept, whatever texts a data merge brought, and a ToUnicode map lets readers find the text.

#include "framework/gdi/pdf/PdfObjectWriter.h"
#include "framework/gdi/pdf/TrueTypeSubset.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace bw {
class FontFace;
}

namespace bw::pdf {

class EmbeddedFonts {
public:
    struct Font {
        int object = 0; // the Type 0 font's object number, named /X<object> in resources
        TrueTypeSubset program;
        std::map<std::uint16_t, std::u32string> glyphText; // every glyph drawn, with its text
    };

    explicit EmbeddedFonts(PdfObjectWriter& out) : out_(out) {}

    // The font for `face`; null when it cannot be embedded (no TrueType outlines, or a style
    // that cairo synthesises from another face).
    Font* fontFor(const FontFace& face);

    // Glyph advance in thousandths of the em, as the font's widths array states it.
    static int width(const Font& font, std::uint16_t glyph);

    // Writes every font used; false when a font program could not be made.
    bool writeAll();

private:
    PdfObjectWriter& out_;
    std::unordered_map<std::string, std::unique_ptr<Font>> fonts_; // by file and face index
    std::unordered_map<std::string, bool> refused_;
};

} // namespace bw::pdf
