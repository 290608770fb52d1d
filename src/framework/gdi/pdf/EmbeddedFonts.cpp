/*
 * Keeps one embedded font per font file and face index, opened on first use and shared by every
 * page, and writes them all once the run is over. Pages record in a font's glyphText each glyph
 * they draw, with its text. writeAll then subsets the program to those glyphs and writes, for each
 * font, five objects: the Type 0 font under the number reserved when it was opened, its
 * CIDFontType2 descendant with the widths array, the descriptor, the program stream and the
 * ToUnicode map. Pages name the Type 0 object before it exists, so fonts are opened through
 * fontFor while drawing and written after the last page.
 */
#include "framework/gdi/pdf/EmbeddedFonts.h"

#include "framework/gdi/FontFace.h"
#include "framework/gdi/pdf/PdfNumbers.h"
#include "framework/gdi/pdf/ToUnicodeCMap.h"

#include <cmath>
#include <functional>

namespace bw::pdf {

namespace {

// Six capital letters naming a subset, as readers expect before a subset font's name.
std::string subsetTag(const EmbeddedFonts::Font& font) {
    // The tag hashes the PostScript name and the subset's glyph indices, so one face with one
    // glyph set gets one tag in a process, and different subsets of a face most likely differ.
    std::size_t h = std::hash<std::string>{}(font.program.facts().postScriptName);
    for (const auto& [glyph, text] : font.glyphText) h = h * 31 + glyph;
    std::string tag;
    // Six base-26 digits of the hash, least significant first, each turned into a letter from A to
    // Z.
    for (int i = 0; i < 6; ++i, h /= 26) tag += static_cast<char>('A' + h % 26);
    return tag;
}

double thousandths(const TrueTypeFacts& f, int units) {
    // Font units to the 1000-unit glyph space of PDF's font metrics, rounded: yMin -434 with 2048
    // units per em gives -212. A unitsPerEm of zero is taken as one.
    return std::round(units * 1000.0 / std::max(f.unitsPerEm, 1));
}

} // namespace

EmbeddedFonts::Font* EmbeddedFonts::fontFor(const FontFace& face) {
    const FontFace::Synthesis synthesis = face.synthesis();
    if (synthesis.bold || synthesis.oblique) return nullptr;
    // Faces of one collection file differ only by index; the newline keeps file and index apart in
    // the key.
    const std::string key = face.file() + '\n' + std::to_string(face.faceIndex());
    if (const auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
    // A face that failed to open once is not tried again.
    if (refused_.contains(key)) return nullptr;
    std::optional<TrueTypeSubset> program = TrueTypeSubset::open(face.file(), face.faceIndex());
    if (!program) {
        refused_.emplace(key, true);
        return nullptr;
    }
    // The Type 0 object number is reserved now, so pages can name /X<object> long before writeAll
    // writes the object.
    auto font = std::make_unique<Font>(Font{out_.allocate(), std::move(*program), {}});
    Font* result = font.get();
    fonts_.emplace(key, std::move(font));
    return result;
}

int EmbeddedFonts::width(const Font& font, std::uint16_t glyph) {
    // Cut to whole thousandths, as cairo's fonts state them: the glyphs then advance alike.
    const TrueTypeFacts& f = font.program.facts();
    // An advance of 1229 units with 2048 per em gives 600.09, cut to 600.
    return static_cast<int>(font.program.advance(glyph) * 1000.0 / std::max(f.unitsPerEm, 1));
}

bool EmbeddedFonts::writeAll() {
    bool ok = true;
    for (auto& [key, font] : fonts_) {
        const TrueTypeFacts& f = font->program.facts();
        std::vector<std::uint16_t> glyphs;
        // glyphText is ordered by glyph index, so this list ascends, which the width runs below
        // rely on.
        for (const auto& [glyph, text] : font->glyphText) glyphs.push_back(glyph);
        const std::string program = font->program.program(glyphs);
        // This font's objects stay unwritten and writeAll returns false; the other fonts are still
        // written.
        if (program.empty()) {
            ok = false;
            continue;
        }
        const std::string name =
            "/" + subsetTag(*font) + "+" + (f.postScriptName.empty() ? "Font" : f.postScriptName);
        const int cidFont = out_.allocate();
        const int descriptor = out_.allocate();
        const int file = out_.allocate();
        const int toUnicode = out_.allocate();

        out_.putPacked(font->object, "<</Type/Font/Subtype/Type0/BaseFont" + name +
                                         "/Encoding/Identity-H/DescendantFonts[" +
                                         std::to_string(cidFont) + " 0 R]/ToUnicode " +
                                         std::to_string(toUnicode) + " 0 R>>");
        // Widths of consecutive glyphs in one bracket each.
        std::string widths = "[";
        // Starting at -2 lets even glyph 0 open a run. Glyphs 3, 4, 5 and 9 give [3[w w w]9[w]].
        int previous = -2;
        for (const std::uint16_t g : glyphs) {
            if (g != previous + 1) {
                if (previous >= 0) widths += "]";
                widths += std::to_string(g) + "[";
            } else {
                widths += ' ';
            }
            widths += std::to_string(width(*font, g));
            previous = g;
        }
        if (previous >= 0) widths += "]";
        widths += "]";
        out_.putPacked(cidFont, "<</Type/Font/Subtype/CIDFontType2/BaseFont" + name +
                                    "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/"
                                    "Supplement 0>>/FontDescriptor " +
                                    std::to_string(descriptor) + " 0 R/CIDToGIDMap/Identity/W" +
                                    widths + ">>");
        // PDF's flag bits: 1 fixed pitch, 32 nonsymbolic, 64 italic.
        int flags = 32; // nonsymbolic
        if (f.fixedPitch) flags |= 1;
        if (f.italicAngle != 0) flags |= 64;
        std::string d = "<</Type/FontDescriptor/FontName" + name + "/Flags " +
                        std::to_string(flags) + "/FontBBox[";
        appendNumberSpace(d, thousandths(f, f.xMin));
        appendNumberSpace(d, thousandths(f, f.yMin));
        appendNumberSpace(d, thousandths(f, f.xMax));
        appendNumber(d, thousandths(f, f.yMax));
        d += "]/ItalicAngle ";
        appendNumber(d, f.italicAngle);
        d += "/Ascent ";
        appendNumber(d, thousandths(f, f.ascent));
        d += "/Descent ";
        appendNumber(d, thousandths(f, f.descent));
        d += "/CapHeight ";
        appendNumber(d, thousandths(f, f.capHeight));
        d += "/StemV 80/FontFile2 " + std::to_string(file) + " 0 R>>";
        out_.putPacked(descriptor, d);
        out_.putStream(file, "/Length1 " + std::to_string(program.size()), program);
        out_.putStream(toUnicode, "", toUnicodeCMap(font->glyphText));
    }
    return ok;
}

} // namespace bw::pdf
