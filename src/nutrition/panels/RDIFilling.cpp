// RDI: filling the panel from caret-separated strings, and the traffic lights.

#include "framework/base/HostError.h"
#include "framework/base/NumberText.h"
#include "framework/base/Rounding.h"
#include "nutrition/panels/LightPictures.h"
#include "nutrition/panels/RDI.h"
#include "nutrition/rules/DeclaredValue.h"
#include "nutrition/rules/EuNutritionTable.h"
#include "nutrition/rules/FrontOfPack.h"

#include <vector>

namespace bw {

namespace {

// The parts of `instrX` between carets; an empty text has none.
std::vector<std::string> partsOf(std::string_view instrX) {
    std::vector<std::string> parts;
    // Only the empty text has no parts; a lone "^" gives two empty ones.
    if (instrX.empty()) return parts;
    // Each pass takes the text up to the next caret; with no caret left, find gives npos and
    // substr runs to the end, so "a^^b" gives "a", "", "b", and a trailing caret adds an empty
    // last part.
    for (std::size_t pos = 0;;) {
        const std::size_t caret = instrX.find('^', pos);
        parts.emplace_back(instrX.substr(pos, caret - pos));
        if (caret == std::string_view::npos) break;
        pos = caret + 1;
    }
    return parts;
}

// Checked before any child changes, so that a call that fails changes nothing.
std::vector<std::string> needParts(std::string_view operation, std::string_view instrX,
                                   std::size_t count) {
    std::vector<std::string> parts = partsOf(instrX);
    // Extra parts are accepted and ignored; only too few throw, before any child is touched.
    if (parts.size() < count)
        throw HostError(err::subscriptOutOfRange,
                        std::string(operation) + " needs " + std::to_string(count) +
                            " parts separated by \"^\", got " + std::to_string(parts.size()) +
                            "; the panel keeps what it had");
    return parts;
}

// Needs at least two parts, which callers get from needParts with a count of 2; the box's old
// lines are replaced and any third part is dropped.
void fillBox(NLineBox& box, const std::vector<std::string>& parts) {
    box.ClearLines();
    box.AddLine(parts[0]);
    box.AddLine(parts[1]);
}

} // namespace

void RDI::SetHeader(std::string_view instrX) {
    // The whole text, carets included, becomes the header; nothing is split or counted, so this
    // setter never throws for a short input.
    header_.setText(std::string(instrX));
}

void RDI::SetFooter(std::string_view instrX) {
    fillBox(footer_, needParts("SetFooter", instrX, 2));
}

void RDI::SetEnergyValues(std::string_view instrX) {
    fillBox(energyValues_, needParts("SetEnergyValues", instrX, 2));
}

void RDI::SetTitles(std::string_view instrX) {
    const auto parts = needParts("SetTitles", instrX, lozengeCount);
    // Parts go to the lozenges in index order; parts past lozengeCount are ignored.
    for (std::size_t i = 0; i < lozengeCount; ++i) title_[i]->setText(parts[i]);
}

void RDI::SetValues(std::string_view instrX) {
    const auto parts = needParts("SetValues", instrX, lozengeCount);
    for (std::size_t i = 0; i < lozengeCount; ++i) value_[i]->setText(parts[i]);
}

void RDI::SetPercents(std::string_view instrX) {
    const auto parts = needParts("SetPercents", instrX, lozengeCount);
    for (std::size_t i = 0; i < lozengeCount; ++i) percent_[i]->setText(parts[i]);
}

void RDI::SetColorCodes(std::string_view instrX) {
    const auto parts = needParts("SetColorCodes", instrX, lozengeCount);
    std::array<std::int32_t, lozengeCount> codes{};
    for (std::size_t i = 0; i < lozengeCount; ++i) {
        // A part that does not start with a number, or whose number does not fit in 16 bits, is
        // reported as an overflow, since SetLozenge takes a 16-bit code.
        const auto code = toInt32(leadingNumber(parts[i]));
        if (!code || !toInt16(*code))
            throw HostError(err::overflow, "Overflow: colour code \"" + parts[i] + "\"");
        // Codes outside Lights::WHITE to Lights::GREEN are rejected here, while colorCodes_ still
        // holds the old codes.
        if (*code < Lights::WHITE || *code > Lights::GREEN)
            throw HostError(err::subscriptOutOfRange,
                            "Subscript out of range: colour code " + std::to_string(*code) +
                                " of lozenge " + std::to_string(i) +
                                " is not 0 to 3; the panel keeps its colours");
        codes[i] = *code;
    }
    // Stored only after every part has passed both checks.
    colorCodes_ = codes;
    UpdateLozenges();
    // Words that SetNutrients chose follow a light changed later: a red lozenge saying LOW
    // would contradict itself.
    if (wordsFollowLights_)
        for (std::size_t i = 1; i < lozengeCount; ++i) {
            // Lozenge 0 is skipped; its colour word lies under the energy lines and is never
            // printed.
            const std::string_view word = FrontOfPack::word(static_cast<FopLight>(codes[i]));
            // An empty word is written as a single space, the same blank SetNutrients uses for the
            // energy lozenge.
            colorText_[i]->setText(word.empty() ? " " : std::string(word));
        }
}

void RDI::SetColorTexts(std::string_view instrX) {
    // The first part decides: the empty text has no parts and throws, while "^" gives an empty
    // first part and hides the colour words.
    std::vector<std::string> parts = needParts("SetColorTexts", instrX, 1);
    const bool shown = !parts[0].empty();
    // When shown, a second split demands a part for each lozenge.
    if (shown) parts = needParts("SetColorTexts", instrX, lozengeCount);
    // Read by the layout, which gives the value 0.38 L with no colour word, and by LPrint, which
    // skips the words.
    colorTexts_ = shown;
    // Hand-set words no longer follow later lights; SetNutrients sets the flag again after it
    // calls this.
    wordsFollowLights_ = false;
    for (std::size_t i = 0; i < lozengeCount; ++i)
        colorText_[i]->setText(shown ? parts[i] : std::string());
    // The layout depends on colorTexts_, so it is marked stale rather than redrawn as it was.
    markStaleAndRedraw();
}

void RDI::SetNutrients(std::string_view values) {
    const Nutrients nutrients = Nutrients::parse(values).value();
    // Checked before nutrients_ or any child changes.
    if (const auto missing = nutrients.missingFor(NutritionPanel::FrontOfPack))
        throw HostError(*missing);
    nutrients_ = nutrients;
    const std::array<FopLozenge, lozengeCount> l = FrontOfPack::lozenges(nutrients);
    // Builds a caret-separated text from one field of each lozenge, e.g. percents "5%", "10%", …
    // give "5%^10%^…", so derived values pass through the same setters and checks as host input.
    const auto joined = [&](auto field) {
        std::string out;
        for (std::size_t i = 0; i < lozengeCount; ++i) out += (i ? "^" : "") + field(l[i]);
        return out;
    };
    const std::string per100 = nutrients.drink ? "100ml" : "100g";
    // With a portion the header names it in g or ml; without one every figure is per 100g or
    // 100ml.
    const std::string portion =
        nutrients.portionG
            ? DeclaredValue::text(*nutrients.portionG, 0, nutrients.drink ? "ml" : "g")
            : per100;
    const std::string energy100 =
        EuNutritionTable::declare(EuNutrient::EnergyKj, nutrients.kj()) + " / " +
        EuNutritionTable::declare(EuNutrient::EnergyKcal, nutrients.kcal());
    SetHeader(nutrients.portionG ? "Each " + portion + " portion contains" : "Per " + per100);
    // The caret splits the footer into its two lines.
    SetFooter("of an adult's reference intake (8400kJ / 2000kcal)^Typical values (as sold) per " +
              per100 + ": Energy " + energy100);
    // The energy lozenge's value and kcal text become the two energy lines.
    SetEnergyValues(l[0].value + "^" + l[0].kcal);
    // A lozenge with kcal text gets an empty value, since its figure is shown by the energy lines.
    SetValues(joined([](const FopLozenge& z) { return z.kcal.empty() ? z.value : std::string(); }));
    SetPercents(joined([](const FopLozenge& z) { return z.percent; }));
    // The energy lozenge's colour word is never printed; a blank keeps the others shown.
    SetColorTexts(joined([](const FopLozenge& z) { return z.word.empty() ? " " : z.word; }));
    // Must follow SetColorTexts, which clears the flag, so that SetColorCodes rewrites the words
    // from the lights.
    wordsFollowLights_ = true;
    // Each light is turned into its number and parsed back by SetColorCodes with its range checks.
    SetColorCodes(
        joined([](const FopLozenge& z) { return std::to_string(static_cast<int>(z.light)); }));
}

std::string RDI::LightFile(std::int32_t code) const {
    // An out-of-range code gives an empty name, which SetLozenge treats as an error.
    if (code < 0 || code >= static_cast<std::int32_t>(lightColours.size())) return {};
    return graphicsFolder_ + std::string(lightColours[static_cast<std::size_t>(code)].bitmap);
}

void RDI::UpdateLozenges() {
    for (std::size_t i = 0; i < lozengeCount; ++i) {
        // Codes in colorCodes_ come through SetColorCodes, which already checked that they fit in
        // 16 bits.
        const auto code = toInt16(colorCodes_[i]);
        if (!code) throw HostError(err::overflow, "Overflow");
        SetLozenge(i, *code);
    }
}

void RDI::SetLozenge(std::size_t i, std::int16_t code) {
    // at checks the index against the lozenge array.
    AutoText& lozenge = *lozenge_.at(i);
    const std::string file = LightFile(code);
    // The lozenge loses its picture before the error is raised.
    if (file.empty()) {
        lozenge.setDisplayImage("");
        throw HostError(err::subscriptOutOfRange, "Subscript out of range");
    }
    // The layout applies the lights on every print: a picture already shown is kept, and one
    // that cannot be loaded is said once, after which the lozenge goes without it.
    if (lozenge.DisplayImage() != file) {
        // A picture known to be missing is not tried again; the lozenge is left with neither
        // picture nor text.
        if (missingPictures_.contains(file)) {
            lozenge.setDisplayImage("");
            lozenge.setText("");
        } else {
            installLightPicture(file, lightColours[static_cast<std::size_t>(code)].bitmap);
            lozenge.setDisplayImage(file);
            // If the picture did not take, its file is remembered so that later layouts skip it.
            if (lozenge.DisplayImage() != file) missingPictures_.insert(file);
        }
    }
    // The percentage's background follows the light even when the picture is missing.
    percent_[i]->setBackColor(lightColours[static_cast<std::size_t>(code)].colour);
}

// "Saturates", the longest name, sets the size no other title may exceed.
void RDI::HarmoniseTitles() {
    // The Saturates title's height caps the other titles; the index list leaves out only that one.
    const std::int16_t n = title_[Lozenges::SATURATES]->TextHeight();
    for (std::size_t i : {0u, 1u, 3u, 4u}) title_[i]->setFontMaximum(n);
}

} // namespace bw
