#include "framework/gdi/pdf/TrueTypeSubset.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <utility>

namespace bw::pdf {

namespace {

// Reads big-endian numbers from a span of bytes. A read past the end gives 0 and marks the
// reader failed, so a parser checks once after a group of reads.
class BigEndian {
public:
    explicit BigEndian(std::string_view bytes) : bytes_(bytes) {}

    std::uint32_t u16(std::size_t at) { return take(at, 2); }
    std::uint32_t u32(std::size_t at) { return take(at, 4); }
    int i16(std::size_t at) {
        const std::uint32_t v = u16(at);
        return v >= 0x8000 ? static_cast<int>(v) - 0x10000 : static_cast<int>(v);
    }
    std::int32_t i32(std::size_t at) { return static_cast<std::int32_t>(u32(at)); }
    bool ok() const { return ok_; }
    std::size_t size() const { return bytes_.size(); }

private:
    std::uint32_t take(std::size_t at, std::size_t count) {
        if (at > bytes_.size() || bytes_.size() - at < count) {
            ok_ = false;
            return 0;
        }
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < count; ++i)
            v = (v << 8) | static_cast<unsigned char>(bytes_[at + i]);
        return v;
    }

    std::string_view bytes_;
    bool ok_ = true;
};

void put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>((v >> 8) & 0xFFu);
    out += static_cast<char>(v & 0xFFu);
}

void put32(std::string& out, std::uint32_t v) {
    put16(out, v >> 16);
    put16(out, v & 0xFFFFu);
}

void set32(std::string& out, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFFu);
}

void set16(std::string& out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<char>((v >> 8) & 0xFFu);
    out[at + 1] = static_cast<char>(v & 0xFFu);
}

void padTo4(std::string& out) {
    out.append((4 - out.size() % 4) % 4, '\0');
}

// The sum of a table's big-endian 32-bit words, the last one padded with zeros.
std::uint32_t checksum(std::string_view bytes) {
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < bytes.size(); at += 4) {
        std::uint32_t word = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const std::size_t k = at + i;
            word = (word << 8) | (k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : 0u);
        }
        sum += word;
    }
    return sum;
}

constexpr std::uint32_t tag(const char (&name)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[3]));
}

// The table directory of the face at `faceAt`: tag to the table's bytes. Nothing when the
// face is not TrueType or a table lies outside the file.
std::optional<std::map<std::uint32_t, std::string_view>> tablesOf(std::string_view file,
                                                                  std::size_t faceAt) {
    BigEndian in(file);
    const std::uint32_t version = in.u32(faceAt);
    if (version != 0x00010000 && version != tag("true")) return std::nullopt; // 'OTTO' is CFF
    const std::uint32_t count = in.u16(faceAt + 4);
    std::map<std::uint32_t, std::string_view> tables;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t record = faceAt + 12 + 16 * std::size_t{i};
        const std::uint32_t name = in.u32(record);
        const std::uint32_t offset = in.u32(record + 8);
        const std::uint32_t length = in.u32(record + 12);
        if (!in.ok() || offset > file.size() || file.size() - offset < length) return std::nullopt;
        tables.emplace(name, file.substr(offset, length));
    }
    if (!in.ok()) return std::nullopt;
    return tables;
}

// Offset of face `faceIndex` in a font file or collection.
std::optional<std::size_t> faceOffset(std::string_view file, int faceIndex) {
    if (faceIndex < 0) return std::nullopt;
    BigEndian in(file);
    if (in.u32(0) != tag("ttcf")) {
        if (faceIndex != 0) return std::nullopt;
        return std::size_t{0};
    }
    const auto index = static_cast<std::uint32_t>(faceIndex);
    if (index >= in.u32(8)) return std::nullopt;
    const std::uint32_t offset = in.u32(12 + 4 * std::size_t{index});
    if (!in.ok()) return std::nullopt;
    return std::size_t{offset};
}

// Composite glyph flags.
constexpr std::uint32_t argsAreWords = 0x0001;
constexpr std::uint32_t haveScale = 0x0008;
constexpr std::uint32_t moreComponents = 0x0020;
constexpr std::uint32_t haveXYScale = 0x0040;
constexpr std::uint32_t haveTwoByTwo = 0x0080;
constexpr std::uint32_t haveInstructions = 0x0100;

// Appends the component glyphs of a composite glyph to `out`; false when its component
// records run past the glyph. A simple or empty glyph has none.
// Walks the component records of a composite glyph, appending each component to `out`; the
// offset just past the records and that of the last record's flags, or nothing when the
// records run past the glyph.
struct ComponentRecords {
    std::size_t end = 0;
    std::size_t lastFlags = 0;
    std::uint32_t flags = 0; // the last record's
};
std::optional<ComponentRecords> walkComponents(std::string_view glyph,
                                               std::vector<std::uint16_t>& out) {
    BigEndian in(glyph);
    ComponentRecords records;
    std::size_t at = 10;
    do {
        records.lastFlags = at;
        records.flags = in.u16(at);
        const std::uint32_t component = in.u16(at + 2);
        if (!in.ok()) return std::nullopt;
        out.push_back(static_cast<std::uint16_t>(component));
        at += 4 + ((records.flags & argsAreWords) ? 4 : 2);
        if (records.flags & haveScale)
            at += 2;
        else if (records.flags & haveXYScale)
            at += 4;
        else if (records.flags & haveTwoByTwo)
            at += 8;
    } while (records.flags & moreComponents);
    if (at > glyph.size()) return std::nullopt;
    records.end = at;
    return records;
}

bool componentsOf(std::string_view glyph, std::vector<std::uint16_t>& out) {
    BigEndian in(glyph);
    if (glyph.empty() || in.i16(0) >= 0) return true;
    return walkComponents(glyph, out).has_value();
}

// A glyph is empty, or holds its header and the records it announces, and its components
// are glyphs of the face.
// The glyph without its hinting instructions. A PDF page is drawn unhinted, as cairo draws
// it, and the instructions and the programs they call are most of a small subset's bytes.
std::string withoutInstructions(std::string_view glyph) {
    if (glyph.empty()) return {};
    BigEndian in(glyph);
    const int contours = in.i16(0);
    if (contours >= 0) {
        const std::size_t lengthAt = 10 + 2 * static_cast<std::size_t>(contours);
        const std::size_t length = in.u16(lengthAt);
        if (!in.ok() || glyph.size() - lengthAt - 2 < length) return std::string(glyph);
        std::string out(glyph.substr(0, lengthAt));
        out.append(2, '\0');
        out += glyph.substr(lengthAt + 2 + length);
        return out;
    }
    std::vector<std::uint16_t> components;
    const std::optional<ComponentRecords> records = walkComponents(glyph, components);
    if (!records) return std::string(glyph);
    std::string out(glyph.substr(0, records->end));
    const std::uint32_t flags = records->flags & ~haveInstructions;
    out[records->lastFlags] = static_cast<char>((flags >> 8) & 0xFF);
    out[records->lastFlags + 1] = static_cast<char>(flags & 0xFF);
    return out;
}

bool glyphIsSound(std::string_view glyph, std::uint16_t glyphCount) {
    if (glyph.empty()) return true;
    BigEndian in(glyph);
    const int contours = in.i16(0);
    if (glyph.size() < 10) return false;
    if (contours >= 0) return glyph.size() >= 10 + 2 * static_cast<std::size_t>(contours);
    std::vector<std::uint16_t> components;
    return componentsOf(glyph, components) &&
           std::all_of(components.begin(), components.end(),
                       [&](std::uint16_t c) { return c < glyphCount; });
}

bool postScriptChar(std::uint32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

// Name ID 6 from a Macintosh (one byte a character) or Unicode/Windows (UTF-16BE) record,
// only the characters a PDF name may carry plainly; at most 63, as PostScript names are.
std::string postScriptNameOf(std::string_view table) {
    BigEndian in(table);
    const std::uint32_t count = in.u16(2);
    const std::uint32_t storage = in.u16(4);
    for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
        const std::size_t record = 6 + 12 * std::size_t{i};
        const std::uint32_t platform = in.u16(record);
        const std::uint32_t id = in.u16(record + 6);
        const std::uint32_t length = in.u16(record + 8);
        const std::size_t start = std::size_t{storage} + in.u16(record + 10);
        if (!in.ok() || id != 6 || start > table.size() || table.size() - start < length) continue;
        const std::string_view text = table.substr(start, length);
        std::string name;
        if (platform == 1) {
            for (const char c : text)
                if (postScriptChar(static_cast<unsigned char>(c))) name += c;
        } else if (platform == 0 || platform == 3) {
            BigEndian units(text);
            for (std::size_t k = 0; k + 1 < text.size(); k += 2)
                if (const std::uint32_t c = units.u16(k); postScriptChar(c))
                    name += static_cast<char>(c);
        }
        if (!name.empty()) return name.substr(0, 63);
    }
    return {};
}

// Ascent, descent and cap height from OS/2 when it has them, else from hhea; italic angle
// and fixed pitch from post.
void readFacts(const std::map<std::uint32_t, std::string_view>& tables, int hheaAscent,
               int hheaDescent, TrueTypeFacts& facts) {
    facts.ascent = hheaAscent;
    facts.descent = hheaDescent;
    if (const auto os2 = tables.find(tag("OS/2")); os2 != tables.end()) {
        BigEndian in(os2->second);
        const int ascent = in.i16(68);
        const int descent = in.i16(70);
        if (in.ok() && (ascent != 0 || descent != 0)) {
            facts.ascent = ascent;
            facts.descent = descent;
        }
        const int capHeight = in.i16(88);
        if (in.ok() && in.u16(0) >= 2 && capHeight > 0) facts.capHeight = capHeight;
    }
    facts.descent = std::min(facts.descent, -facts.descent);
    if (facts.capHeight == 0) facts.capHeight = facts.ascent;
    if (const auto post = tables.find(tag("post")); post != tables.end()) {
        BigEndian in(post->second);
        const std::int32_t angle = in.i32(4);
        const std::uint32_t fixedPitch = in.u32(12);
        if (in.ok()) {
            facts.italicAngle = angle / 65536.0;
            facts.fixedPitch = fixedPitch != 0;
        }
    }
    if (const auto name = tables.find(tag("name")); name != tables.end())
        facts.postScriptName = postScriptNameOf(name->second);
}

// Beyond this, components of components are not followed: a loop in a damaged font ends.
constexpr int maxComponentDepth = 16;

} // namespace

std::optional<TrueTypeSubset> TrueTypeSubset::read(std::string bytes, int faceIndex) {
    const std::optional<std::size_t> faceAt = faceOffset(bytes, faceIndex);
    if (!faceAt) return std::nullopt;
    const auto tables = tablesOf(bytes, *faceAt);
    if (!tables) return std::nullopt;
    const auto table = [&](const char(&name)[5]) {
        const auto found = tables->find(tag(name));
        return found == tables->end() ? std::string_view{} : found->second;
    };

    TrueTypeSubset face;
    BigEndian head(table("head"));
    face.facts_.unitsPerEm = static_cast<int>(head.u16(18));
    face.facts_.xMin = head.i16(36);
    face.facts_.yMin = head.i16(38);
    face.facts_.xMax = head.i16(40);
    face.facts_.yMax = head.i16(42);
    const int locaFormat = head.i16(50);
    if (!head.ok() || head.size() < 54 || head.u32(12) != 0x5F0F3CF5 ||
        face.facts_.unitsPerEm < 16 || face.facts_.unitsPerEm > 16384 ||
        (locaFormat != 0 && locaFormat != 1))
        return std::nullopt;

    BigEndian maxp(table("maxp"));
    face.glyphCount_ = static_cast<std::uint16_t>(maxp.u16(4));
    BigEndian hhea(table("hhea"));
    const int hheaAscent = hhea.i16(4);
    const int hheaDescent = hhea.i16(6);
    face.longMetrics_ = static_cast<std::uint16_t>(hhea.u16(34));
    if (!maxp.ok() || !hhea.ok() || face.glyphCount_ == 0 || face.longMetrics_ == 0 ||
        face.longMetrics_ > face.glyphCount_)
        return std::nullopt;
    const std::string_view hmtx = table("hmtx");
    if (hmtx.size() < 4 * std::size_t{face.longMetrics_} +
                          2 * static_cast<std::size_t>(face.glyphCount_ - face.longMetrics_))
        return std::nullopt;

    // loca: one offset a glyph and one past the last, never running backwards or past glyf.
    const std::string_view glyf = table("glyf");
    BigEndian loca(table("loca"));
    face.loca_.resize(std::size_t{face.glyphCount_} + 1);
    for (std::size_t g = 0; g < face.loca_.size(); ++g) {
        face.loca_[g] = locaFormat == 0 ? 2 * loca.u16(2 * g) : loca.u32(4 * g);
        if (!loca.ok() || (g > 0 && face.loca_[g] < face.loca_[g - 1])) return std::nullopt;
    }
    if (glyf.empty() || face.loca_.back() > glyf.size()) return std::nullopt;
    face.glyf_ = glyf;
    for (std::uint32_t g = 0; g < face.glyphCount_; ++g)
        if (!glyphIsSound(face.glyphBytes(static_cast<std::uint16_t>(g)), face.glyphCount_))
            return std::nullopt;

    face.head_ = table("head");
    face.hhea_ = table("hhea");
    face.maxp_ = table("maxp");
    face.hmtx_ = hmtx;
    readFacts(*tables, hheaAscent, hheaDescent, face.facts_);
    return face;
}

std::optional<TrueTypeSubset> TrueTypeSubset::open(const std::filesystem::path& file,
                                                   int faceIndex) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (in.bad()) return std::nullopt;
    return read(std::move(bytes), faceIndex);
}

int TrueTypeSubset::advance(std::uint16_t glyph) const {
    if (glyph >= glyphCount_) return 0;
    const std::size_t metric = std::min<std::size_t>(glyph, longMetrics_ - 1u);
    return static_cast<int>(BigEndian(hmtx_).u16(4 * metric));
}

std::string_view TrueTypeSubset::glyphBytes(std::uint16_t glyph) const {
    return std::string_view(glyf_).substr(loca_[glyph], loca_[glyph + 1u] - loca_[glyph]);
}

std::vector<bool> TrueTypeSubset::kept(std::span<const std::uint16_t> glyphs) const {
    std::vector<bool> keep(glyphCount_);
    std::vector<std::pair<std::uint16_t, int>> toVisit;
    const auto add = [&](std::uint16_t glyph, int depth) {
        if (glyph < glyphCount_ && !keep[glyph]) {
            keep[glyph] = true;
            toVisit.emplace_back(glyph, depth);
        }
    };
    add(0, 0);
    for (const std::uint16_t glyph : glyphs) add(glyph, 0);
    std::vector<std::uint16_t> components;
    while (!toVisit.empty()) {
        const auto [glyph, depth] = toVisit.back();
        toVisit.pop_back();
        if (depth >= maxComponentDepth) continue;
        components.clear();
        componentsOf(glyphBytes(glyph), components);
        for (const std::uint16_t component : components) add(component, depth + 1);
    }
    return keep;
}

std::string TrueTypeSubset::program(std::span<const std::uint16_t> glyphs) const {
    const std::vector<bool> keep = kept(glyphs);
    // Glyphs past the last one written are left out altogether: the text's glyphs usually come
    // early in a font, so its metrics and locations shrink with them.
    std::uint16_t written = 1;
    for (std::uint16_t g = 0; g < glyphCount_; ++g)
        if (keep[g]) written = static_cast<std::uint16_t>(g + 1);
    std::string glyf;
    std::string loca;
    for (std::uint16_t g = 0; g < written; ++g) {
        put32(loca, static_cast<std::uint32_t>(glyf.size()));
        if (!keep[g]) continue;
        glyf += withoutInstructions(glyphBytes(g));
        padTo4(glyf);
    }
    put32(loca, static_cast<std::uint32_t>(glyf.size()));

    std::string head = head_;
    set32(head, 8, 0); // checkSumAdjustment, set once the whole font is known
    head[50] = '\0';   // indexToLocFormat: long offsets
    head[51] = '\x01';
    std::string maxp = maxp_;
    set16(maxp, 4, written); // numGlyphs
    std::string hhea = hhea_;
    std::string hmtx;
    if (longMetrics_ >= written) {
        set16(hhea, 34, written); // numberOfHMetrics
        hmtx = hmtx_.substr(0, std::size_t(written) * 4);
    } else {
        hmtx = hmtx_.substr(0, std::size_t(longMetrics_) * 4 +
                                   std::size_t(written - longMetrics_) * 2);
    }

    // Sorted by tag, as the table directory must be.
    const std::array<std::pair<std::uint32_t, const std::string*>, 6> all{{
        {tag("glyf"), &glyf},
        {tag("head"), &head},
        {tag("hhea"), &hhea},
        {tag("hmtx"), &hmtx},
        {tag("loca"), &loca},
        {tag("maxp"), &maxp},
    }};
    std::vector<std::pair<std::uint32_t, const std::string*>> tables;
    for (const auto& t : all)
        if (!t.second->empty()) tables.push_back(t);

    const auto count = static_cast<std::uint32_t>(tables.size());
    std::uint32_t entrySelector = 0;
    while ((2u << entrySelector) <= count) ++entrySelector;
    const std::uint32_t searchRange = 16u << entrySelector;
    std::string font;
    put32(font, 0x00010000);
    put16(font, count);
    put16(font, searchRange);
    put16(font, entrySelector);
    put16(font, count * 16 - searchRange);

    std::string data;
    std::size_t headAt = 0;
    const std::size_t dataAt = 12 + 16 * tables.size();
    for (const auto& [name, bytes] : tables) {
        if (name == tag("head")) headAt = dataAt + data.size();
        put32(font, name);
        put32(font, checksum(*bytes));
        put32(font, static_cast<std::uint32_t>(dataAt + data.size()));
        put32(font, static_cast<std::uint32_t>(bytes->size()));
        data += *bytes;
        padTo4(data);
    }
    font += data;
    set32(font, headAt + 8, 0xB1B0AFBAu - checksum(font));
    return font;
}

} // namespace bw::pdf
