#pragma once
// A TrueType face read from a font file's bytes, and the font programs a PDF embeds of it:
// only the glyphs a document shows keep their outlines, each at its own glyph index, so a
// character code that is a glyph index (Identity-H, an identity CIDToGIDMap) stays valid.
// A pure function of bytes: the file is untrusted, every offset and length is checked.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bw::pdf {

// What a PDF font descriptor needs of a face, in font units.
struct TrueTypeFacts {
    int unitsPerEm = 1000;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0; // head's bounding box
    int ascent = 0, descent = 0; // OS/2 typo (or hhea) ascender/descender, descent negative
    int capHeight = 0;           // OS/2 sCapHeight when present, else ascent
    double italicAngle = 0;      // post's italic angle (16.16 fixed)
    bool fixedPitch = false;     // post's isFixedPitch
    std::string postScriptName;  // name ID 6, only [A-Za-z0-9-_] kept; empty when missing
};

class TrueTypeSubset {
public:
    // Reads face `faceIndex` of a font file's bytes (a .ttf, or a .ttc collection). Nothing when
    // the face has no TrueType outlines (CFF, bitmap-only), when a table lies outside the file,
    // or when a table it needs (head, hhea, maxp, hmtx, loca, glyf) is missing, short or
    // inconsistent with the others.
    static std::optional<TrueTypeSubset> read(std::string bytes, int faceIndex);
    // Same, reading the file itself; nothing when it cannot be read.
    static std::optional<TrueTypeSubset> open(const std::filesystem::path& file, int faceIndex);

    const TrueTypeFacts& facts() const { return facts_; }
    std::uint16_t glyphCount() const { return glyphCount_; }
    // Advance width of a glyph in font units; glyphs past the last long metric take its
    // advance; 0 past the end.
    int advance(std::uint16_t glyph) const;

    // A complete TrueType font program holding the outlines of `glyphs`, of glyph 0 and of every
    // component they use, each at its own index; every other glyph is empty and the glyph count
    // stays. Tables: head, hhea, maxp, hmtx, loca (long offsets), glyf; glyphs past the last one
    // kept are left out, and the glyphs lose their hinting instructions (a page is drawn
    // unhinted), so the programs they call go too. Indices past the glyph count are ignored.
    std::string program(std::span<const std::uint16_t> glyphs) const;

private:
    TrueTypeSubset() = default;

    // The glyphs to keep: the requested ones, glyph 0 and their components.
    std::vector<bool> kept(std::span<const std::uint16_t> glyphs) const;
    // The bytes of one glyph in glyf; empty for a glyph without outline.
    std::string_view glyphBytes(std::uint16_t glyph) const;

    TrueTypeFacts facts_;
    std::uint16_t glyphCount_ = 0;
    std::uint16_t longMetrics_ = 0; // hhea's numberOfHMetrics
    std::string head_, hhea_, maxp_, hmtx_, glyf_;
    std::vector<std::uint32_t> loca_; // glyphCount_ + 1 offsets into glyf_, never decreasing
};

} // namespace bw::pdf
