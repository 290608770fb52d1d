// USNF: the Nutrition Facts panel of the 2016 rule, filled from raw values.
//
// The panel follows the rule's standard vertical format (21 CFR 101.9(d)): "Nutrition Facts"
// in the largest type, the servings lines, "Calories" in large type with its amount larger
// still, the nutrients with amounts and %DV between rules, "Includes Xg Added Sugars", then
// vitamin D, calcium, iron and potassium with their amounts, and the 2016 footnote. No
// "Calories from Fat" and no vitamins A and C. Every size is a fixed share of the panel's
// height, as in the classic panel, so the type grows and shrinks with the panel; a panel too
// small for the rule's type sizes is refused at print (PrintProblem).

#include "framework/base/HostError.h"
#include "framework/base/Rounding.h"
#include "framework/element/Orientation.h"
#include "framework/errorlog/Guarded.h"
#include "framework/gdi/Gdi.h"
#include "framework/gdi/ScopedSelect.h"
#include "framework/gdi/UniqueDC.h"
#include "nutrition/panels/USNF.h"
#include "nutrition/panels/USNFPanelPen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bw {

namespace {

// The 2016 panel's sizes, in points of cell height at a panel `referenceHeight` points high.
constexpr double referenceHeight = 276;
struct Size2016 {
    std::string_view key;
    double points;
};
constexpr Size2016 sizes2016[] = {{"title", 28},   // "Nutrition Facts", larger than all other type
                                  {"serving", 10}, // servings per container, serving size
                                  {"calories", 19}, {"caloriesAmount", 24},
                                  {"body", 8},      {"row", 10}, // the pitch of a nutrient row
                                  {"footnote", 6},  {"footnoteRow", 6.5},
                                  {"thickBar", 8},  {"bar", 4},
                                  {"gap", 2}};

struct Font2016 {
    std::string_view key;
    std::string_view size;
    bool bold;
};
constexpr Font2016 fonts2016[] = {{"T", "title", true},           {"S", "serving", false},
                                  {"SB", "serving", true},        {"C", "calories", true},
                                  {"CA", "caloriesAmount", true}, {"B", "body", false},
                                  {"BB", "body", true},           {"N", "footnote", false}};

// The rule's floors (21 CFR 101.9(d)(1)(iii)): "Calories" at least 16 point, the other
// information at least 8 point, the footnote at least 6 point.
constexpr USNFTypeSizes floors{16, 8, 6};

constexpr std::string_view footnote2016 =
    "* The % Daily Value (DV) tells you how much a nutrient in a serving of food contributes "
    "to a daily diet. 2,000 calories a day is used for general nutrition advice.";

struct Row2016 {
    std::string_view name;
    UsNutrient nutrient;
    int indent; // 0, 1, 2 steps
};
constexpr Row2016 rows2016[] = {
    {"Total Fat", UsNutrient::TotalFat, 0},
    {"Saturated Fat", UsNutrient::SaturatedFat, 1},
    {"Trans Fat", UsNutrient::TransFat, 1},
    {"Cholesterol", UsNutrient::Cholesterol, 0},
    {"Sodium", UsNutrient::Sodium, 0},
    {"Total Carbohydrate", UsNutrient::TotalCarbohydrate, 0},
    {"Dietary Fiber", UsNutrient::DietaryFiber, 1},
    {"Total Sugars", UsNutrient::TotalSugars, 1},
    {"Added Sugars", UsNutrient::AddedSugars, 2}, // "Includes Xg Added Sugars"
    {"Protein", UsNutrient::Protein, 0},
};
constexpr Row2016 minerals2016[] = {
    {"Vitamin D", UsNutrient::VitaminD, 0},
    {"Calcium", UsNutrient::Calcium, 0},
    {"Iron", UsNutrient::Iron, 0},
    {"Potassium", UsNutrient::Potassium, 0},
};

LOGFONT font2016(double cell, bool bold, const std::string& face, int escapement = 0) {
    LOGFONT d;
    d.lfHeight = std::max(1, roundToInt(cell));
    d.lfWeight = bold ? 700 : 0;
    d.lfFaceName = face.substr(0, 31);
    d.lfEscapement = d.lfOrientation = escapement;
    return d;
}

// The width of `text` in a font of `cell`, measured at 1440 units an inch, so in twips.
double textWidth(std::string_view text, double cell, bool bold, const std::string& face) {
    const UniqueDC measure(gdi::CreateTraceDC());
    const ScopedSelect font(measure.get(),
                            UniqueGdiObject(gdi::CreateFontIndirect(font2016(cell, bold, face))));
    SIZE size{};
    gdi::GetTextExtentPoint32(measure.get(), text, &size);
    return size.cx;
}

// A cell of at most `nominal` in which `text` fits `room`; widths do not scale exactly with
// the cell (hinting), so the cell shrinks until the text is measured to fit.
double fittedCell(std::string_view text, double nominal, double room, bool bold,
                  const std::string& face) {
    double cell = nominal;
    for (int tries = 0; tries < 8 && cell > 1; ++tries) {
        const double w = textWidth(text, cell, bold, face);
        if (w <= room || w <= 0) return cell;
        cell = std::min(cell * room / w, cell - 1);
    }
    return std::max(cell, 1.0);
}

// The title's cell height: its nominal size, made smaller where the title would not fit
// between the margins.
double titleCell(double nominal, double room, const std::string& face) {
    return fittedCell("Nutrition Facts", nominal, room, true, face);
}

// The serving size's cell: the nominal one, smaller where a long serving size would run
// into "Serving size" or past the margin.
double servingCell(std::string_view serving, double nominal, double room, const std::string& face) {
    const std::string label = "Serving size ";
    return fittedCell(serving, nominal, room - textWidth(label, nominal, true, face), true, face);
}

// The em of a font in points: its cell less the internal leading, in twips, over 20.
double emPoints(const LOGFONT& d) {
    const UniqueDC measure(gdi::CreateTraceDC());
    const ScopedSelect font(measure.get(), UniqueGdiObject(gdi::CreateFontIndirect(d)));
    TEXTMETRIC tm;
    gdi::GetTextMetrics(measure.get(), tm);
    return (tm.tmHeight - tm.tmInternalLeading) / 20.0;
}

double pointsAt(std::string_view key, double height) {
    const auto entry = std::find_if(std::begin(sizes2016), std::end(sizes2016),
                                    [&](const Size2016& s) { return s.key == key; });
    return height * entry->points / referenceHeight;
}

std::string points(double v) {
    char out[16];
    std::snprintf(out, sizeof out, "%.1f", v);
    return out;
}

} // namespace

void USNF::setFormat(std::int16_t value) {
    format_ = value;
    recordChange("Format");
    markLayoutStale();
    ReDraw();
}

void USNF::readOwnProperties(const PropertyReader& in) {
    NLineBox::readOwnProperties(in);
    format_ = in.readInteger("Format", USNFFormats::Classic);
}

void USNF::writeOwnProperties(PropertyBag& bag) const {
    NLineBox::writeOwnProperties(bag);
    bag.write("Format", format_, USNFFormats::Classic);
}

void USNF::SetNutrients(std::string_view values) {
    const Nutrients n = Nutrients::parse(values).value();
    if (const auto missing = n.missingFor(
            format_ == USNFFormats::Rule2016 ? NutritionPanel::Us2016 : NutritionPanel::UsClassic))
        throw HostError(*missing);
    UsFacts f = UsNutritionFacts::facts(n);
    // The classic panel's values from the same facts: calories from fat as calories round.
    const auto a = [&](UsNutrient k) { return f[k].text; };
    const auto p = [&](UsNutrient k) { return f[k].percent; };
    const double fatServing = n.fat.value_or(0) * n.portionG.value_or(100) / 100;
    std::array<std::string, valueCount> classic{
        a(UsNutrient::Calories),
        UsNutritionFacts::declare(UsNutrient::Calories, fatServing * 9).text,
        a(UsNutrient::TotalFat),
        a(UsNutrient::SaturatedFat),
        a(UsNutrient::TransFat),
        a(UsNutrient::Cholesterol),
        a(UsNutrient::Sodium),
        a(UsNutrient::TotalCarbohydrate),
        a(UsNutrient::DietaryFiber),
        a(UsNutrient::TotalSugars),
        a(UsNutrient::Protein),
        "",
        "",
        p(UsNutrient::Calcium),
        p(UsNutrient::Iron),
        p(UsNutrient::TotalFat),
        p(UsNutrient::SaturatedFat),
        p(UsNutrient::Cholesterol),
        p(UsNutrient::Sodium),
        p(UsNutrient::TotalCarbohydrate),
        p(UsNutrient::DietaryFiber),
        f.servingSize,
        f.servingsPerPack};
    values_ = std::move(classic);
    facts_ = std::move(f);
    nutrients_ = n;
    hasValues_ = true;
    NotifyChange();
}

void USNF::layOut2016() {
    guarded(host(), "NlineBox:Reformat", [&] {
        if (!startLayout()) return;
        for (const Size2016& s : sizes2016)
            sizes_.emplace(s.key, height_ * s.points / referenceHeight);
        margin_ = roundToInt(height_ * 4 / referenceHeight);
        indent_ = roundToInt(height_ * 10 / referenceHeight);
        right_ = roundToInt(width_ - margin_);
        sizes_["title"] = titleCell(size("title"), right_ - margin_, Font().name);
        const int escapement = Orientation(orientation()).escapement();
        for (const Font2016& f : fonts2016)
            fonts_.emplace(f.key, UniqueGdiObject(gdi::CreateFontIndirect(
                                      font2016(size(f.size), f.bold, Font().name, escapement))));
        clearLayoutStale();
    });
}

USNFTypeSizes USNF::typeSizes() const {
    const bool turned = orientation() == orientations::down || orientation() == orientations::Up;
    const double inset = BorderStyle() == BorderStyles::bsSingleline ? 4 * borderWidth : 0;
    const double height = (turned ? PWidth() : PHeight()) - inset;
    const double width = (turned ? PHeight() : PWidth()) - inset;
    const double margin = roundToInt(height * 4 / referenceHeight);
    const std::string& face = Font().name;
    const auto em = [&](std::string_view key, bool bold) {
        return emPoints(font2016(pointsAt(key, height), bold, face));
    };
    USNFTypeSizes t{em("calories", true), em("body", false), em("footnote", false), 0,
                    em("caloriesAmount", true)};
    t.title = emPoints(
        font2016(titleCell(pointsAt("title", height), width - 2 * margin, face), true, face));
    if (facts_)
        t.serving = emPoints(font2016(
            servingCell(facts_->servingSize, pointsAt("serving", height), width - 2 * margin, face),
            true, face));
    return t;
}

std::string USNF::PrintProblem(HDC hdc) {
    if (format_ != USNFFormats::Rule2016) return NLineBox::PrintProblem(hdc);
    const USNFTypeSizes t = typeSizes();
    std::string out;
    const auto floor = [&](const char* what, double found, double least) {
        if (found + 1e-9 >= least) return;
        out += (out.empty() ? "" : "; ") + std::string(what) + " type " + points(found) +
               " pt, the 2016 rule asks at least " + points(least) + " pt";
    };
    floor("Calories", t.calories, floors.calories);
    floor("nutrient", t.body, floors.body);
    floor("footnote", t.footnote, floors.footnote);
    // A serving size too long for the panel's width shrinks, but not below the floor.
    if (facts_ && t.serving > 0 && t.serving + 1e-9 < floors.body)
        out += (out.empty() ? "" : "; ") + std::string("the serving size \"") +
               facts_->servingSize + "\" fits the panel's width only at " + points(t.serving) +
               " pt, under the " + points(floors.body) +
               " pt the 2016 rule asks (shorten portion_text or widen the panel)";
    if (!out.empty()) {
        // Every size grows with the panel's height.
        const double scale = std::max(
            {floors.calories / t.calories, floors.body / t.body, floors.footnote / t.footnote});
        const bool turned =
            orientation() == orientations::down || orientation() == orientations::Up;
        out += " (a panel at least " +
               points(std::ceil((turned ? PWidth() : PHeight()) * scale) * 25.4 / 1440) +
               " mm high meets them)";
    }
    if (t.title <= t.largest)
        out += (out.empty() ? "" : "; ") + std::string("\"Nutrition Facts\" ") + points(t.title) +
               " pt is not larger than all other type (" + points(t.largest) +
               " pt): the panel is too narrow for its height";
    return out.empty() ? out : "Nutrition Facts panel too small: " + out;
}

// Draws with x along the text and y down the panel, as the classic panel does.
class USNF::Painter2016 : PanelPen {
public:
    Painter2016(const USNF& panel, HDC hdc) : PanelPen(panel, hdc) {}

    void paint() {
        const UsFacts empty;
        const UsFacts& f = p_.facts_ ? *p_.facts_ : empty;
        const double m = p_.margin_;
        text(m, "Nutrition Facts", "T");
        advance("title");
        rule();
        if (!f.servingsPerPack.empty())
            text(m,
                 f.servingsPerPack + (f.servingsPerPack == "1" ? " serving per container"
                                                               : " servings per container"),
                 "S");
        advance("serving");
        text(m, "Serving size", "SB");
        servingSize(f.servingSize);
        advance("serving");
        bar("thickBar");
        text(m, "Amount per serving", "BB");
        advance("body");
        // The word and its amount share a baseline: the word sits lower by the difference of
        // their ascents, taken as 0.8 of the cells.
        const double drop = (p_.size("caloriesAmount") - p_.size("calories")) * 0.8;
        y_ += drop;
        text(m, "Calories", "C");
        y_ -= drop;
        rightAligned(f[UsNutrient::Calories].text, "CA");
        advance("caloriesAmount");
        bar("bar");
        rightAligned("% Daily Value*", "BB");
        advance("body");
        for (const Row2016& r : rows2016) {
            // The rule above "Includes Xg Added Sugars" starts where its text does.
            rule(r.indent == 2 ? p_.margin_ + 2 * (p_.indent_ - p_.margin_) : p_.margin_);
            nutrient(r, f[r.nutrient]);
            advance("row");
        }
        bar("thickBar");
        for (const Row2016& r : minerals2016) {
            mineral(r, f[r.nutrient]);
            advance("row");
            if (&r != &minerals2016[std::size(minerals2016) - 1]) rule();
        }
        bar("bar");
        advance("gap");
        for (const std::string& line : wrapped(footnote2016, "N")) {
            text(m, line, "N");
            advance("footnoteRow");
        }
    }

private:
    // Right-aligned, in a smaller type where it would run into "Serving size".
    void servingSize(const std::string& s) const {
        const double room = p_.right_ - p_.margin_ - width("Serving size ", "SB");
        if (width(s, "SB") <= room) {
            rightAligned(s, "SB");
            return;
        }
        const int escapement = Orientation(p_.orientation()).escapement();
        double cell = p_.size("serving");
        for (int tries = 0; tries < 8 && cell > 1; ++tries) {
            const UniqueGdiObject smaller(
                gdi::CreateFontIndirect(font2016(cell, true, p_.Font().name, escapement)));
            const ScopedSelect in(hdc_, smaller.get());
            SIZE size{};
            gdi::GetTextExtentPoint32(hdc_, s, &size);
            if (size.cx <= room || tries == 7) {
                const POINT at = map(p_.right_ - size.cx, y_);
                gdi::TextOut(hdc_, at.x, at.y, s);
                return;
            }
            cell = std::min(cell * room / size.cx, cell - 1);
        }
    }
    // A row's text sits a little below its rule, centred in the row's pitch.
    double rowTop() const { return (p_.size("row") - p_.size("body")) / 2; }
    void nutrient(const Row2016& r, const UsAmount& a) {
        const double x = p_.margin_ + r.indent * (p_.indent_ - p_.margin_);
        y_ += rowTop();
        if (r.indent == 2) {
            const std::string pre = "Includes " + a.text + " ";
            text(x, pre, "B");
            text(x + width(pre, "B"), r.name, "B");
        } else {
            const std::string_view nameFont = r.indent == 0 ? "BB" : "B";
            text(x, r.name, nameFont);
            text(x + width(r.name, nameFont), " " + a.text, "B");
        }
        rightAligned(a.percent, "BB");
        y_ -= rowTop();
    }
    void mineral(const Row2016& r, const UsAmount& a) {
        y_ += rowTop();
        text(p_.margin_, std::string(r.name) + " " + a.text, "B");
        rightAligned(a.percent, "B");
        y_ -= rowTop();
    }
    // The footnote broken at spaces into lines that fit between the margins.
    std::vector<std::string> wrapped(std::string_view s, std::string_view key) const {
        std::vector<std::string> lines;
        std::string line;
        const double room = p_.right_ - p_.margin_;
        for (std::size_t pos = 0; pos < s.size();) {
            std::size_t end = s.find(' ', pos);
            if (end == std::string_view::npos) end = s.size();
            const std::string word(s.substr(pos, end - pos));
            const std::string longer = line.empty() ? word : line + " " + word;
            if (!line.empty() && width(longer, key) > room) {
                lines.push_back(line);
                line = word;
            } else {
                line = longer;
            }
            pos = end + 1;
        }
        if (!line.empty()) lines.push_back(line);
        return lines;
    }
};

void USNF::paint2016(HDC hdc) const {
    Painter2016(*this, hdc).paint();
}

} // namespace bw
