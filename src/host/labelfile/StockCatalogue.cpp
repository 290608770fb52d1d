/*
 * Loads the stock catalogue from JSON, checking its format and version and each stock's fields,
 * and answers lookups by name or alias and near-miss suggestions. builtIn parses the embedded
 * resource on first use into a static that every later call shares. closest ranks each stock by
 * the smallest edit distance over all its names, treats a name containing the query as distance
 * zero, and keeps catalogue order among ties. geometry writes a stock's figures as one line of
 * text.
 */
#include "host/labelfile/StockCatalogue.h"

#include "framework/base/CaseFold.h"
#include "framework/base/NumberText.h"
#include "framework/base/StrictJson.h"
#include "framework/platform/Resources.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace bw::host {

namespace {

// Letters to insert, delete or change to turn `a` into `b`.
std::size_t editDistance(std::string_view a, std::string_view b) {
    // One row of the dynamic-programming table is kept: after pass i, row[j] is the distance from
    // the first i letters of a to the first j of b. For example, "cat" to "cart" gives 1, one
    // insertion.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // diagonal carries the previous pass's row[j-1], saved before this pass overwrites it.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // The three choices are deleting from a, inserting from b and changing a letter, the
            // last costing nothing when the letters already match.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Goes through float so each figure is written as numberText writes a float.
std::string figure(double value) {
    return numberText(static_cast<float>(value));
}

Stock readStock(const nlohmann::ordered_json& j) {
    Stock s;
    s.name = j.at("name").get<std::string>();
    for (const auto& alias : j.at("aliases")) s.aliases.push_back(alias.get<std::string>());
    s.kind = j.at("kind").get<std::string>();
    s.paper = j.at("paper").get<std::string>();
    const std::string unit = j.at("unit").get<std::string>();
    // Only mm and in are accepted, and they map to the page unit codes, 5 for inches and 6 for
    // millimetres.
    if (unit != "mm" && unit != "in") throw std::runtime_error("unit " + unit);
    s.unit = unit == "in" ? 5 : 6;
    s.paperWidth = j.at("paperWidth").get<double>();
    s.paperHeight = j.at("paperHeight").get<double>();
    s.across = j.at("across").get<std::int16_t>();
    s.down = j.at("down").get<std::int16_t>();
    s.labelWidth = j.at("labelWidth").get<double>();
    s.labelHeight = j.at("labelHeight").get<double>();
    s.hPitch = j.at("hPitch").get<double>();
    s.vPitch = j.at("vPitch").get<double>();
    s.firstLeft = j.at("firstLeft").get<double>();
    s.firstTop = j.at("firstTop").get<double>();
    // Heights may be zero on a continuous roll, so only the counts and widths must be positive; a
    // width of 0 or below fails.
    if (s.across < 1 || s.down < 1 || !(s.labelWidth > 0) || !(s.paperWidth > 0))
        throw std::runtime_error("a layout without labels");
    return s;
}

} // namespace

bool Stock::isNamed(std::string_view n) const {
    return iequals(name, n) || std::any_of(aliases.begin(), aliases.end(),
                                           [&](const std::string& a) { return iequals(a, n); });
}

std::string Stock::geometry() const {
    const std::string u = unit == 5 ? " in" : " mm";
    std::string text = figure(labelWidth) + " x " +
                       (continuous() ? std::string("any length") : figure(labelHeight)) + u + ", " +
                       std::to_string(across) + " x " + std::to_string(down) + " on ";
    // A roll shows only its width, a sheet its paper name and both dimensions.
    text += paper == "roll"
                ? "a roll " + figure(paperWidth) + u + " wide"
                : paper + " (" + figure(paperWidth) + " x " + figure(paperHeight) + u + ")";
    text += ", pitch " + figure(hPitch) + " x " + figure(vPitch) + ", first at " +
            figure(firstLeft) + ", " + figure(firstTop);
    // The gap is pitch minus label height: a vPitch of 40 and a labelHeight of 38 give gap 2.
    if (paper == "roll" && !continuous()) text += ", gap " + figure(vPitch - labelHeight);
    return text;
}

const StockCatalogue& StockCatalogue::builtIn() {
    // Parsed on the first call only; if parsing throws, the exception leaves builtIn and the next
    // call tries again.
    static const StockCatalogue catalogue = [] {
        const auto bytes = resources::resourceByName("STOCKS");
        return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }();
    return catalogue;
}

StockCatalogue StockCatalogue::parse(std::string_view json) {
    const nlohmann::ordered_json root = parseStrictJson(json);
    // value() supplies defaults, so a missing format or version key fails this check instead of a
    // lookup.
    if (root.value("format", "") != "bwctrls-stocks" || root.value("version", 0) != 1)
        throw std::runtime_error("not a stock catalogue of version 1");
    StockCatalogue catalogue;
    for (const auto& entry : root.at("stocks")) {
        // An error in one entry is rethrown with that stock's name, or ? when the entry has none,
        // and stops the whole parse.
        try {
            catalogue.stocks_.push_back(readStock(entry));
        } catch (const std::exception& e) {
            throw std::runtime_error("stock " + entry.value("name", std::string("?")) + ": " +
                                     e.what());
        }
    }
    return catalogue;
}

// The first stock in catalogue order whose name or any alias matches.
const Stock* StockCatalogue::find(std::string_view name) const {
    for (const Stock& s : stocks_)
        if (s.isNamed(name)) return &s;
    return nullptr;
}

std::vector<std::string> StockCatalogue::closest(std::string_view name, std::size_t count) const {
    // Lowered once here and each name likewise below, so ASCII letter case does not count as a
    // difference.
    const std::string wanted = asciiLowered(name);
    std::vector<std::pair<std::size_t, std::string>> ranked;
    for (const Stock& s : stocks_) {
        // A stock is as near as the nearest of its names; containing the text counts as near.
        std::size_t best = std::numeric_limits<std::size_t>::max();
        for (const std::string* n : [&] {
                 std::vector<const std::string*> all{&s.name};
                 for (const std::string& a : s.aliases) all.push_back(&a);
                 return all;
             }()) {
            const std::string lowered = asciiLowered(*n);
            // A name containing the query scores 0, as "a4" inside "avery a4 21": an empty query
            // contains nothing here and so ranks by each name's length.
            const std::size_t d = !wanted.empty() && lowered.find(wanted) != std::string::npos
                                      ? 0
                                      : editDistance(wanted, lowered);
            best = std::min(best, d);
        }
        ranked.emplace_back(best, s.name);
    }
    // stable_sort keeps catalogue order among stocks at the same distance.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    // Gives fewer than count names when the catalogue holds fewer stocks.
    for (std::size_t i = 0; i < ranked.size() && i < count; ++i) names.push_back(ranked[i].second);
    return names;
}

} // namespace bw::host
