#include "framework/gdi/pdf/TrueTypeSubset.h"

#include "framework/gdi/FontCatalog.h"
#include "framework/gdi/pdf/ToUnicodeCMap.h"

#include <fstream>
#include <ft2build.h>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <set>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

using bw::pdf::TrueTypeSubset;

namespace {

std::string fontBytes(std::string_view family, bool italic = false) {
    const auto face = bw::FontCatalog::instance().resolve(family, false, italic);
    EXPECT_TRUE(face && face->family() == family) << family;
    if (!face) return {};
    std::ifstream in(face->file(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

const std::string& sansBytes() {
    static const std::string bytes = fontBytes("Liberation Sans");
    return bytes;
}

std::uint32_t be(const std::string& s, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | static_cast<unsigned char>(s.at(at + static_cast<std::size_t>(i)));
    return v;
}

void put(std::string& s, std::size_t at, int bytes, std::uint32_t v) {
    for (int i = bytes - 1; i >= 0; --i, v >>= 8)
        s.at(at + static_cast<std::size_t>(i)) = static_cast<char>(v & 0xFFu);
}

// The offset of a table's directory record in a single-face font.
std::size_t recordOf(const std::string& font, std::string_view tag) {
    for (std::size_t i = 0, n = be(font, 4, 2); i < n; ++i)
        if (font.compare(12 + 16 * i, 4, tag) == 0) return 12 + 16 * i;
    ADD_FAILURE() << "no table " << tag;
    return 0;
}

std::size_t tableAt(const std::string& font, std::string_view tag) {
    return be(font, recordOf(font, tag) + 8, 4);
}

std::uint32_t tableChecksum(const std::string& font, std::size_t at, std::size_t length) {
    std::uint32_t sum = 0;
    std::string padded = font.substr(at, length);
    padded.append((4 - length % 4) % 4, '\0');
    for (std::size_t i = 0; i < padded.size(); i += 4) sum += be(padded, i, 4);
    return sum;
}

struct FtLibrary {
    FT_Library library = nullptr;
    FtLibrary() { EXPECT_EQ(FT_Init_FreeType(&library), 0); }
    ~FtLibrary() { FT_Done_FreeType(library); }
};

// A FreeType face over bytes that outlive it.
class FtFace {
public:
    explicit FtFace(const std::string& bytes, long index = 0) {
        EXPECT_EQ(FT_New_Memory_Face(ft_.library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                                     static_cast<FT_Long>(bytes.size()), index, &face_),
                  0);
    }
    ~FtFace() { FT_Done_Face(face_); }
    FtFace(const FtFace&) = delete;
    FtFace& operator=(const FtFace&) = delete;
    FT_Face operator->() const { return face_; }
    FT_Face get() const { return face_; }
    std::uint16_t glyph(char32_t c) const {
        return static_cast<std::uint16_t>(FT_Get_Char_Index(face_, c));
    }

private:
    FtLibrary ft_;
    FT_Face face_ = nullptr;
};

// A glyph's outline in font units: its points, their on/off-curve tags and contour ends.
std::vector<long> outlineOf(const FtFace& face, unsigned glyph) {
    EXPECT_EQ(FT_Load_Glyph(face.get(), glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
    const FT_Outline& o = face->glyph->outline;
    std::vector<long> out;
    for (int i = 0; i < o.n_points; ++i)
        out.insert(out.end(), {o.points[i].x, o.points[i].y, o.tags[i] & 1});
    for (int i = 0; i < o.n_contours; ++i) out.push_back(o.contours[i]);
    return out;
}

std::vector<std::uint16_t> glyphsOf(const FtFace& face, std::u32string_view text) {
    std::vector<std::uint16_t> glyphs;
    for (const char32_t c : text) glyphs.push_back(face.glyph(c));
    return glyphs;
}

// Every glyph of the subset is either the original's outline (the kept ones) or empty, and
// the subset ends with the last glyph kept.
void expectKeptExactly(const std::string& original, const std::string& subset,
                       const std::set<std::uint16_t>& keep) {
    const FtFace before(original);
    const FtFace after(subset);
    ASSERT_EQ(after->num_glyphs, *keep.rbegin() + 1);
    for (unsigned g = 0; g < static_cast<unsigned>(after->num_glyphs); ++g) {
        if (keep.count(static_cast<std::uint16_t>(g)))
            ASSERT_EQ(outlineOf(after, g), outlineOf(before, g)) << "glyph " << g;
        else
            ASSERT_TRUE(outlineOf(after, g).empty()) << "glyph " << g;
    }
}

} // namespace

TEST(TrueTypeSubset, KeepsOnlyTheGlyphsAskedForAtTheirOwnIndices) {
    const std::string& original = sansBytes();
    const auto face = TrueTypeSubset::read(original, 0);
    ASSERT_TRUE(face);
    const FtFace ft(original);
    ASSERT_EQ(face->glyphCount(), ft->num_glyphs);

    // Ten different glyphs, one of them asked twice, and indices the face does not have.
    std::vector<std::uint16_t> asked = glyphsOf(ft, U"Salt 0,8g%S");
    asked.insert(asked.end(), {face->glyphCount(), 0xFFFF});
    const std::string subset = face->program(asked);
    std::set<std::uint16_t> keep(asked.begin(), asked.end() - 2);
    keep.insert(0);
    ASSERT_EQ(keep.size(), 11u);
    expectKeptExactly(original, subset, keep);

    const FtFace sub(subset);
    for (const std::uint16_t g : keep) {
        FT_Fixed before = 0, after = 0;
        FT_Get_Advance(ft.get(), g, FT_LOAD_NO_SCALE, &before);
        FT_Get_Advance(sub.get(), g, FT_LOAD_NO_SCALE, &after);
        EXPECT_EQ(after, before) << "glyph " << g;
    }
    // The glyphs past the last one kept are left out: hmtx, loca and the hinting programs
    // shrink with them.
    EXPECT_LT(subset.size(), original.size() / 4) << subset.size();
}

// The program is a well-formed font file: sorted directory, aligned tables, right checksums.
TEST(TrueTypeSubset, WritesTheTableDirectoryAndChecksums) {
    const auto face = TrueTypeSubset::read(sansBytes(), 0);
    ASSERT_TRUE(face);
    const std::uint16_t glyphs[] = {36, 37};
    const std::string font = face->program(glyphs);

    ASSERT_EQ(font.size() % 4, 0u);
    EXPECT_EQ(be(font, 0, 4), 0x00010000u);
    const std::uint32_t count = be(font, 4, 2);
    EXPECT_EQ((std::vector<std::uint32_t>{be(font, 6, 2), be(font, 8, 2), be(font, 10, 2)}),
              (std::vector<std::uint32_t>{64, 2, count * 16 - 64}));
    std::vector<std::string> tags;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t record = 12 + 16 * i;
        tags.push_back(font.substr(record, 4));
        const std::size_t at = be(font, record + 8, 4);
        const std::size_t length = be(font, record + 12, 4);
        EXPECT_EQ(at % 4, 0u) << tags.back();
        ASSERT_LE(at + length, font.size()) << tags.back();
        std::string table = font.substr(at, length);
        if (tags.back() == "head") put(table, 8, 4, 0); // summed without the adjustment
        EXPECT_EQ(be(font, record + 4, 4), tableChecksum(table, 0, length)) << tags.back();
    }
    EXPECT_EQ(tags, (std::vector<std::string>{"glyf", "head", "hhea", "hmtx", "loca", "maxp"}));
    EXPECT_EQ(tableChecksum(font, 0, font.size()), 0xB1B0AFBAu);
    EXPECT_EQ(be(font, tableAt(font, "head") + 50, 2), 1u); // long loca
    // The glyphs come without hinting instructions: a page is drawn unhinted.
    for (const std::uint32_t glyph : {36u, 37u}) {
        const std::size_t at =
            tableAt(font, "glyf") + be(font, tableAt(font, "loca") + 4 * glyph, 4);
        const std::size_t contours = be(font, at, 2);
        ASSERT_LT(contours, 0x8000u) << "a simple glyph";
        EXPECT_EQ(be(font, at + 10 + 2 * contours, 2), 0u) << "glyph " << glyph;
        const std::size_t original = tableAt(sansBytes(), "glyf") +
                                     be(sansBytes(), tableAt(sansBytes(), "loca") + 4 * glyph, 4);
        EXPECT_GT(be(sansBytes(), original + 10 + 2 * contours, 2), 0u) << "glyph " << glyph;
    }
}

// A composite glyph draws its components: they come along even when nobody asked for them.
TEST(TrueTypeSubset, KeepsTheComponentsOfACompositeGlyph) {
    const std::string& original = sansBytes();
    const FtFace ft(original);
    const std::uint16_t aUmlaut = ft.glyph(U'Ä');
    ASSERT_EQ(FT_Load_Glyph(ft.get(), aUmlaut, FT_LOAD_NO_SCALE | FT_LOAD_NO_RECURSE), 0);
    ASSERT_EQ(ft->glyph->format, FT_GLYPH_FORMAT_COMPOSITE);
    std::set<std::uint16_t> keep{0, aUmlaut};
    for (FT_UInt i = 0; i < ft->glyph->num_subglyphs; ++i) {
        FT_Int index = 0, arg1 = 0, arg2 = 0;
        FT_UInt flags = 0;
        FT_Matrix matrix{};
        ASSERT_EQ(FT_Get_SubGlyph_Info(ft->glyph, i, &index, &flags, &arg1, &arg2, &matrix), 0);
        keep.insert(static_cast<std::uint16_t>(index));
    }
    ASSERT_EQ(keep.size(), 4u); // A and the dieresis
    EXPECT_TRUE(keep.count(ft.glyph(U'A')));

    const auto face = TrueTypeSubset::read(original, 0);
    ASSERT_TRUE(face);
    const std::uint16_t asked[] = {aUmlaut};
    expectKeptExactly(original, face->program(asked), keep);

    // A composite that names itself: reading and subsetting still end.
    std::string looped = original;
    const std::size_t glyph =
        tableAt(looped, "glyf") + be(looped, tableAt(looped, "loca") + 4u * aUmlaut, 4);
    put(looped, glyph + 12, 2, aUmlaut);
    const auto loopedFace = TrueTypeSubset::read(looped, 0);
    ASSERT_TRUE(loopedFace);
    const std::string loopedFont = loopedFace->program(asked);
    const FtFace sub(loopedFont);
    EXPECT_EQ(sub->num_glyphs, *keep.rbegin() + 1);
}

// Units per em, the box, advances and the descriptor's figures as FreeType reads them.
TEST(TrueTypeSubset, FactsAndAdvancesMatchFreeType) {
    struct Case {
        const char* family;
        bool italic;
        const char* postScriptName;
    };
    const Case cases[] = {
        {"Liberation Sans", false, "LiberationSans"},
        {"Liberation Sans", true, "LiberationSans-Italic"},
        {"Liberation Mono", false, "LiberationMono"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.postScriptName);
        const std::string bytes = fontBytes(c.family, c.italic);
        const auto face = TrueTypeSubset::read(bytes, 0);
        ASSERT_TRUE(face);
        const FtFace ft(bytes);
        const auto& facts = face->facts();
        EXPECT_EQ(facts.unitsPerEm, ft->units_per_EM);
        EXPECT_EQ((std::vector<long>{facts.xMin, facts.yMin, facts.xMax, facts.yMax}),
                  (std::vector<long>{ft->bbox.xMin, ft->bbox.yMin, ft->bbox.xMax, ft->bbox.yMax}));
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft.get(), FT_SFNT_OS2));
        const auto* post =
            static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(ft.get(), FT_SFNT_POST));
        ASSERT_TRUE(os2 && post);
        EXPECT_EQ(facts.ascent, os2->sTypoAscender);
        EXPECT_EQ(facts.descent, os2->sTypoDescender);
        EXPECT_LT(facts.descent, 0);
        EXPECT_EQ(facts.capHeight, os2->sCapHeight);
        EXPECT_EQ(facts.italicAngle, static_cast<double>(post->italicAngle) / 65536.0);
        EXPECT_EQ(facts.italicAngle != 0, c.italic);
        EXPECT_EQ(facts.fixedPitch, post->isFixedPitch != 0);
        EXPECT_EQ(facts.postScriptName, c.postScriptName);
        EXPECT_EQ(facts.postScriptName, FT_Get_Postscript_Name(ft.get()));
        for (const char32_t ch : U"iW .Ä€") {
            const std::uint16_t g = ft.glyph(ch);
            FT_Fixed advance = 0;
            FT_Get_Advance(ft.get(), g, FT_LOAD_NO_SCALE, &advance);
            EXPECT_EQ(face->advance(g), advance) << "glyph " << g;
        }
        EXPECT_EQ(face->advance(face->glyphCount()), 0);
    }
    EXPECT_TRUE(TrueTypeSubset::read(fontBytes("Liberation Mono"), 0)->facts().fixedPitch);

    // Glyphs past the last long metric share its advance.
    std::string shortMetrics = sansBytes();
    put(shortMetrics, tableAt(shortMetrics, "hhea") + 34, 2, 3);
    const auto face = TrueTypeSubset::read(shortMetrics, 0);
    const auto whole = TrueTypeSubset::read(sansBytes(), 0);
    ASSERT_TRUE(face && whole);
    EXPECT_EQ(face->advance(2), whole->advance(2));
    EXPECT_EQ(face->advance(40), whole->advance(2));
    EXPECT_NE(whole->advance(40), whole->advance(2));
}

// A collection's faces are found by index; their tables lie anywhere in the file.
TEST(TrueTypeSubset, ReadsTheFacesOfACollection) {
    const std::vector<std::string> fonts{sansBytes(), fontBytes("Liberation Mono")};
    std::string ttc = "ttcf";
    ttc.append(8 + 4 * fonts.size(), '\0');
    put(ttc, 4, 4, 0x00010000);
    put(ttc, 8, 4, static_cast<std::uint32_t>(fonts.size()));
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        std::string font = fonts[i];
        const std::size_t base = ttc.size();
        for (std::size_t t = 0, n = be(font, 4, 2); t < n; ++t)
            put(font, 12 + 16 * t + 8, 4,
                static_cast<std::uint32_t>(be(font, 12 + 16 * t + 8, 4) + base));
        put(ttc, 12 + 4 * i, 4, static_cast<std::uint32_t>(base));
        ttc += font;
    }
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        const auto face = TrueTypeSubset::read(ttc, static_cast<int>(i));
        const auto alone = TrueTypeSubset::read(fonts[i], 0);
        ASSERT_TRUE(face && alone);
        EXPECT_EQ(face->facts().postScriptName, alone->facts().postScriptName);
        const std::uint16_t glyphs[] = {36, 37, 38};
        EXPECT_EQ(face->program(glyphs), alone->program(glyphs));
    }
    EXPECT_FALSE(TrueTypeSubset::read(ttc, 2));
    EXPECT_FALSE(TrueTypeSubset::read(ttc, -1));
    EXPECT_FALSE(TrueTypeSubset::read(fonts[0], 1));
}

TEST(TrueTypeSubset, RefusesDamagedOrUnsupportedFonts) {
    const std::string& sans = sansBytes();
    const std::size_t loca = tableAt(sans, "loca");
    const std::size_t aUmlaut = FtFace(sans).glyph(U'Ä');
    using Damage = std::function<void(std::string&)>;
    const auto setField = [](std::string_view table, std::size_t offset, int bytes,
                             std::uint32_t v) {
        return Damage([=](std::string& f) { put(f, tableAt(f, table) + offset, bytes, v); });
    };
    const auto setRecord = [](std::string_view table, std::size_t field, std::uint32_t v) {
        return Damage([=](std::string& f) { put(f, recordOf(f, table) + field, 4, v); });
    };
    const struct {
        const char* what;
        Damage damage;
    } cases[] = {
        {"empty", [](std::string& f) { f.clear(); }},
        {"CFF outlines", [](std::string& f) { f.replace(0, 4, "OTTO"); }},
        {"unknown version", [](std::string& f) { put(f, 0, 4, 0x00020000); }},
        {"no glyf", [](std::string& f) { f.replace(recordOf(f, "glyf"), 4, "glyF"); }},
        {"no hmtx", [](std::string& f) { f.replace(recordOf(f, "hmtx"), 4, "hmtX"); }},
        {"table offset past the end",
         setRecord("glyf", 8, static_cast<std::uint32_t>(sans.size()))},
        {"table length past the end",
         setRecord("name", 12, static_cast<std::uint32_t>(sans.size()))},
        {"table offset wraps", setRecord("head", 8, 0xFFFFFFF0u)},
        {"head shorter than its fields", setRecord("head", 12, 40)},
        {"head magic", setField("head", 12, 4, 0)},
        {"units per em 0", setField("head", 18, 2, 0)},
        {"loca format 2", setField("head", 50, 2, 2)},
        {"no glyphs", setField("maxp", 4, 2, 0)},
        {"more glyphs than hmtx and loca hold", setField("maxp", 4, 2, 2700)},
        {"no long metrics", setField("hhea", 34, 2, 0)},
        {"more long metrics than glyphs", setField("hhea", 34, 2, 2621)},
        {"hmtx short", setRecord("hmtx", 12, 100)},
        {"loca runs backwards",
         [=](std::string& f) { put(f, loca + 4 * 41, 4, be(f, loca + 4 * 42, 4) + 4); }},
        {"loca past glyf", setField("loca", 4 * 2620, 4, 269356 + 4)},
        {"glyph shorter than its header",
         [=](std::string& f) { put(f, loca + 4 * 41, 4, be(f, loca + 4 * 42, 4) - 4); }},
        {"component past the glyph count",
         [=](std::string& f) {
             const std::size_t at = tableAt(f, "glyf") + be(f, tableAt(f, "loca") + 4 * aUmlaut, 4);
             ASSERT_EQ(be(f, at, 2), 0xFFFFu); // composite
             put(f, at + 12, 2, 2620);
         }},
    };
    for (const auto& c : cases) {
        std::string font = sans;
        c.damage(font);
        EXPECT_FALSE(TrueTypeSubset::read(font, 0)) << c.what;
    }
    // Cut anywhere, the file loses a table.
    for (std::size_t length = 0; length < sans.size(); length += 997)
        EXPECT_FALSE(TrueTypeSubset::read(sans.substr(0, length), 0)) << "cut at " << length;
    EXPECT_FALSE(TrueTypeSubset::read(sans.substr(0, sans.size() - 1), 0));
    EXPECT_FALSE(TrueTypeSubset::open("/nonexistent/font.ttf", 0));
    EXPECT_TRUE(TrueTypeSubset::read(sans, 0));
}

TEST(ToUnicodeCMap, MapsGlyphsToUtf16) {
    const std::map<std::uint16_t, std::u32string> text{
        {3, U"A"},
        {0x1F4, U"fi"},                 // a ligature: two characters
        {0xABCD, U"\U0001F600"},        // beyond the basic plane: a surrogate pair
        {7, U""},                       // nothing to say: left out
        {8, std::u32string(1, 0xD800)}, // not a scalar value
    };
    EXPECT_EQ(bw::pdf::toUnicodeCMap(text),
              "/CIDInit /ProcSet findresource begin\n"
              "12 dict begin\n"
              "begincmap\n"
              "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
              "/CMapName /Adobe-Identity-UCS def\n"
              "/CMapType 2 def\n"
              "1 begincodespacerange\n"
              "<0000> <FFFF>\n"
              "endcodespacerange\n"
              "4 beginbfchar\n"
              "<0003> <0041>\n"
              "<0008> <FFFD>\n"
              "<01F4> <00660069>\n"
              "<ABCD> <D83DDE00>\n"
              "endbfchar\n"
              "endcmap\n"
              "CMapName currentdict /CMapResource defineresource pop\n"
              "end\n"
              "end\n");
}

TEST(ToUnicodeCMap, SplitsIntoBlocksOfAHundred) {
    std::map<std::uint16_t, std::u32string> text;
    for (std::uint16_t g = 1; g <= 250; ++g) text[g] = std::u32string(1, U'a');
    const std::string cmap = bw::pdf::toUnicodeCMap(text);
    std::vector<std::string> blocks;
    for (std::size_t at = cmap.find("beginbfchar"); at != std::string::npos;
         at = cmap.find("beginbfchar", at + 1)) {
        const std::size_t line = cmap.rfind('\n', at) + 1;
        blocks.push_back(cmap.substr(line, at - line));
    }
    EXPECT_EQ(blocks, (std::vector<std::string>{"100 ", "100 ", "50 "}));
    EXPECT_NE(cmap.find("<0064> <0061>\nendbfchar\n100 beginbfchar\n<0065> <0061>\n"),
              std::string::npos);
    EXPECT_NE(cmap.find("<00FA> <0061>\nendbfchar\nendcmap\n"), std::string::npos);
}
