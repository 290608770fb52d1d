/*
 * Reads one JSON object of per-100 g values into a Nutrients, checks each value against a table of
 * known numeric keys and their ceilings, then checks values that must agree with each other before
 * the object is returned. The other members work out what was not given: energy from per-gram
 * conversion factors, EU carbohydrate from the US figure and back, and salt from sodium and back.
 * missingFor checks a parsed object against the values each panel needs. Every refusal goes
 * through one helper, so each message starts with "SetNutrients: " and names the JSON path it
 * concerns.
 */
#include "nutrition/rules/Nutrients.h"

#include "framework/base/StrictJson.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

namespace bw {

namespace {

struct NumberKey {
    std::string_view name;
    // parse() stores a value through this pointer to member, so adding a key here needs no other
    // change to parse().
    std::optional<double> Nutrients::*member;
    // The most a value may be: what 100 g can hold in the key's unit, the energy of 100 g of
    // fat, or a size no pack has.
    double most;
};

// A grams key may be at most 100 (all of 100 g); a milligrams key at most 100000; a micrograms key
// at most 100000000.
constexpr double gram = 100;                // per 100 g
constexpr double milligram = 100 * 1000;    // per 100 g, in mg
constexpr double microgram = 100 * 1000000; // per 100 g, in mcg
// One ceiling serves both portion_g and portions_per_pack.
constexpr double largestPortion = 1000000;  // grams, and portions in a pack
constexpr double kjPerKcal = 4.184;

// Every numeric key a caller may give; grams unless the key names another unit.
constexpr std::array<NumberKey, 22> numberKeys{{
    {"energy_kj", &Nutrients::energyKj, 100 * 37},
    {"energy_kcal", &Nutrients::energyKcal, 100 * 9},
    {"fat", &Nutrients::fat, gram},
    {"saturates", &Nutrients::saturates, gram},
    {"trans_fat", &Nutrients::transFat, gram},
    {"carbohydrate", &Nutrients::carbohydrate, gram},
    {"total_carbohydrate", &Nutrients::totalCarbohydrate, gram},
    {"sugars", &Nutrients::sugars, gram},
    {"added_sugars", &Nutrients::addedSugars, gram},
    {"fibre", &Nutrients::fibre, gram},
    {"polyols", &Nutrients::polyols, gram},
    {"alcohol", &Nutrients::alcohol, gram},
    {"protein", &Nutrients::protein, gram},
    {"salt", &Nutrients::salt, gram},
    {"sodium_mg", &Nutrients::sodiumMg, milligram},
    {"cholesterol_mg", &Nutrients::cholesterolMg, milligram},
    {"vitamin_d_mcg", &Nutrients::vitaminDMcg, microgram},
    {"calcium_mg", &Nutrients::calciumMg, milligram},
    {"iron_mg", &Nutrients::ironMg, milligram},
    {"potassium_mg", &Nutrients::potassiumMg, milligram},
    {"portion_g", &Nutrients::portionG, largestPortion},
    {"portions_per_pack", &Nutrients::portionsPerPack, largestPortion},
}};

// A part that cannot be more than its whole: saturates of fat, sugars of carbohydrate, ...
struct PartOf {
    // The two key strings are used only to word the refusal; the pointers pick the values that are
    // compared.
    std::optional<double> Nutrients::*part;
    std::string_view partKey;
    std::optional<double> Nutrients::*whole;
    std::string_view wholeKey;
};
// Checked in this order, and only the first pair that breaks the rule is reported. A pair is
// skipped unless both values are given. Sugars are checked against both carbohydrate figures.
constexpr std::array<PartOf, 8> partsOf{{
    {&Nutrients::saturates, "saturates", &Nutrients::fat, "fat"},
    {&Nutrients::transFat, "trans_fat", &Nutrients::fat, "fat"},
    {&Nutrients::sugars, "sugars", &Nutrients::carbohydrate, "carbohydrate"},
    {&Nutrients::polyols, "polyols", &Nutrients::carbohydrate, "carbohydrate"},
    {&Nutrients::sugars, "sugars", &Nutrients::totalCarbohydrate, "total_carbohydrate"},
    {&Nutrients::fibre, "fibre", &Nutrients::totalCarbohydrate, "total_carbohydrate"},
    {&Nutrients::carbohydrate, "carbohydrate", &Nutrients::totalCarbohydrate, "total_carbohydrate"},
    {&Nutrients::addedSugars, "added_sugars", &Nutrients::sugars, "sugars"},
}};

// Energy conversion factors per gram (Regulation (EU) No 1169/2011, Annex XIV).
struct EnergyFactor {
    // energy() picks the kj or kcal column through a pointer to one of these two fields.
    std::optional<double> Nutrients::*member;
    double kj;
    double kcal;
};
constexpr std::array<EnergyFactor, 5> energyFactors{{
    {&Nutrients::protein, 17, 4},
    {&Nutrients::fat, 37, 9},
    {&Nutrients::fibre, 8, 2},
    {&Nutrients::polyols, 10, 2.4},
    {&Nutrients::alcohol, 29, 7},
}};

// Only the factors are read here; the member pointer is never dereferenced, because energy() takes
// carbohydrate from euCarbohydrate().
constexpr EnergyFactor carbohydrateFactor{nullptr, 17, 4}; // less the polyols
constexpr double saltPerSodium = 2.5; // salt = sodium × 2.5 (Annex I, point 11)

ErrorInfo refusal(std::string what) {
    return ErrorInfo{err::invalidProcedureCall, errorSource, "SetNutrients: " + std::move(what)};
}

// A number as a message shows it: whole numbers without ".0".
std::string shown(double v) {
    // Whole numbers below 1e15 fit in a long long and print without a fraction, so 17.0 shows as
    // "17"; any other number, such as 9.5, is printed by the JSON library.
    if (v == std::floor(v) && std::abs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    return nlohmann::json(v).dump();
}

// What cannot be together in 100 g; a refusal naming the key, or nothing.
std::optional<ErrorInfo> implausible(const Nutrients& n) {
    for (const PartOf& p : partsOf) {
        const auto part = n.*p.part;
        const auto whole = n.*p.whole;
        // Equal values pass, so 5 g of saturates in 5 g of fat is accepted.
        if (part && whole && *part > *whole)
            return refusal("$." + std::string(p.partKey) + ": " + shown(*part) +
                           " is more than the " + shown(*whole) + " of " + std::string(p.wholeKey) +
                           " it is part of");
    }
    // Water and ash make up the rest of 100 g; fibre is in total carbohydrate but not in the
    // EU carbohydrate.
    const double sum = n.fat.value_or(0) + n.protein.value_or(0) + n.euCarbohydrate().value_or(0) +
                       n.fibre.value_or(0) + n.alcohol.value_or(0) + n.saltG().value_or(0);
    // Salt comes from saltG(), so sodium_mg counts too. For example, fat 50, protein 30 and
    // carbohydrate 22 make 102 and pass; 102.5 is refused.
    if (sum > 100 + Nutrients::sumTolerance)
        return refusal("$: fat, carbohydrate, fibre, protein, alcohol and salt add up to " +
                       shown(sum) + " g in 100 g (at most " + shown(100 + Nutrients::sumTolerance) +
                       " g is taken, for measuring error)");
    if (n.energyKj && n.energyKcal) {
        // Two energies given must be one figure in two units (1 kcal = 4.184 kJ), rounded.
        const double asKj = *n.energyKcal * kjPerKcal;
        // The allowance is the larger of 2 % of the kJ figure and one kcal. For example, with 1650
        // kJ given, 400 kcal (1673.6 kJ, 23.6 off) passes, but 410 kcal (1715.4 kJ, 65.4 off) is
        // refused.
        if (std::abs(asKj - *n.energyKj) > std::max(0.02 * *n.energyKj, kjPerKcal))
            return refusal("$.energy_kcal: " + shown(*n.energyKcal) + " kcal is " +
                           shown(std::round(asKj)) + " kJ, not the " + shown(*n.energyKj) +
                           " kJ of energy_kj; give one of them and the other is converted");
    }
    return std::nullopt;
}

// A numeric key's unit, by its name's ending.
std::string_view unitOf(std::string_view key) {
    if (key == "energy_kj") return "kJ";
    if (key == "energy_kcal") return "kcal";
    if (key == "portions_per_pack") return "";
    if (key.ends_with("_mcg")) return "mcg";
    if (key.ends_with("_mg")) return "mg";
    return "g";
}

// Lists the keys for the unknown-key refusal, in the same order as keys().
std::string keyList() {
    std::string out;
    for (const NumberKey& k : numberKeys) out += std::string(k.name) + ", ";
    return out + "portion_text, drink";
}

double energy(const Nutrients& n, double EnergyFactor::*factor) {
    double sum = 0;
    // `factor` selects the column. For example, fat 10, protein 5 and carbohydrate 20 give 370 +
    // 85 + 340 = 795 kJ.
    for (const EnergyFactor& f : energyFactors) sum += (n.*f.member).value_or(0) * f.*factor;
    // Carbohydrate as the EU counts it, fibre apart; the polyols are part of it and count
    // only by their own factor.
    const double carbohydrate = n.euCarbohydrate().value_or(0);
    // The polyols are taken out of carbohydrate so they are not counted twice. The cap keeps the
    // carbohydrate share from going below zero when an EU carbohydrate derived from
    // total_carbohydrate is smaller than the polyols. For example, carbohydrate 20 with polyols 5
    // gives 15 × 17 + 5 × 10 = 305 kJ.
    sum +=
        (carbohydrate - std::min(n.polyols.value_or(0), carbohydrate)) * carbohydrateFactor.*factor;
    return sum;
}

} // namespace

std::vector<Nutrients::Key> Nutrients::keys() {
    std::vector<Key> out;
    for (const NumberKey& k : numberKeys) out.push_back({k.name, unitOf(k.name)});
    out.push_back({"portion_text", "text"});
    out.push_back({"drink", "yes/no"});
    return out;
}

Result<Nutrients> Nutrients::parse(std::string_view json) {
    nlohmann::ordered_json doc;
    try {
        // A StrictJsonError from the strict reader becomes a refusal, so parse() never throws it
        // to its caller.
        doc = parseStrictJson(json);
    } catch (const StrictJsonError& e) {
        return refusal(e.what());
    }
    if (!doc.is_object())
        return refusal("$: expected one JSON object of nutrient values, found " +
                       std::string(doc.is_array() ? "an array" : doc.dump()));
    // Every value starts empty, and only keys present in the text are set, so anything not given
    // stays empty rather than 0.
    Nutrients n;
    for (const auto& item : doc.items()) {
        const std::string& key = item.key();
        const auto& value = item.value();
        const std::string at = jsonChildPath("$", key);
        if (key == "portion_text") {
            if (!value.is_string()) return refusal(at + ": expected a text, found " + value.dump());
            n.portionText = value.get<std::string>();
            continue;
        }
        if (key == "drink") {
            if (!value.is_boolean())
                return refusal(at + ": expected true or false, found " + value.dump());
            n.drink = value.get<bool>();
            continue;
        }
        const auto known = std::find_if(numberKeys.begin(), numberKeys.end(),
                                        [&](const NumberKey& k) { return k.name == key; });
        if (known == numberKeys.end())
            return refusal(at + ": not a nutrient key; expected one of " + keyList());
        if (!value.is_number()) return refusal(at + ": expected a number, found " + value.dump());
        const double v = value.get<double>();
        // The negated comparison also catches NaN; isfinite catches infinity.
        if (!(v >= 0) || !std::isfinite(v))
            return refusal(at + ": expected a number of at least 0, found " + value.dump());
        if (v > known->most)
            return refusal(at + ": expected at most " + shown(known->most) + ", found " +
                           value.dump() + " (more than 100 g can hold)");
        n.*(known->member) = v;
    }
    // Only 0 can reach these checks, because negative values were refused in the loop; hence the
    // "found 0" in the messages.
    if (n.portionG && *n.portionG <= 0)
        return refusal("$.portion_g: expected a portion of more than 0 g, found 0");
    if (n.portionsPerPack && *n.portionsPerPack <= 0)
        return refusal("$.portions_per_pack: expected more than 0 portions, found 0");
    // The cross-checks run only after the whole object is read, since each one needs values from
    // several keys.
    if (auto problem = implausible(n)) return *problem;
    return n;
}

std::optional<ErrorInfo> Nutrients::missingFor(NutritionPanel panel) const {
    struct Need {
        bool given;
        std::string_view keys;
    };
    // Either one is enough, because saltG() and sodium() each derive one from the other.
    const bool sodiumOrSalt = sodiumMg || salt;
    // Every panel needs energy and fat.
    std::vector<Need> needs{{hasEnergy(), "energy_kj or energy_kcal (or fat, carbohydrate and "
                                          "protein to work it out from)"},
                            {fat.has_value(), "fat"}};
    // Only the short list does without saturates.
    if (panel != NutritionPanel::ShortList) needs.push_back({saturates.has_value(), "saturates"});
    switch (panel) {
    case NutritionPanel::ShortList:
        needs.insert(needs.end(), {{euCarbohydrate().has_value(), "carbohydrate"},
                                   {protein.has_value(), "protein"}});
        break;
    case NutritionPanel::EuTable:
    case NutritionPanel::FullList:
        needs.insert(needs.end(), {{euCarbohydrate().has_value(), "carbohydrate"},
                                   {sugars.has_value(), "sugars"},
                                   {protein.has_value(), "protein"},
                                   {sodiumOrSalt, "salt (or sodium_mg)"}});
        if (panel == NutritionPanel::FullList) needs.push_back({fibre.has_value(), "fibre"});
        // Values per portion need the number of portions in the pack beside them.
        if (panel == NutritionPanel::EuTable && portionG)
            needs.push_back({portionsPerPack.has_value(), "portions_per_pack (with portion_g)"});
        break;
    case NutritionPanel::FrontOfPack:
        needs.insert(needs.end(),
                     {{sugars.has_value(), "sugars"}, {sodiumOrSalt, "salt (or sodium_mg)"}});
        break;
    case NutritionPanel::UsClassic:
    case NutritionPanel::Us2016:
        needs.insert(needs.end(), {{transFat.has_value(), "trans_fat"},
                                   {cholesterolMg.has_value(), "cholesterol_mg"},
                                   {sodiumOrSalt, "sodium_mg (or salt)"},
                                   {usTotalCarbohydrate().has_value(),
                                    "total_carbohydrate (or carbohydrate and fibre)"},
                                   {fibre.has_value(), "fibre"},
                                   {sugars.has_value(), "sugars"},
                                   {protein.has_value(), "protein"},
                                   {calciumMg.has_value(), "calcium_mg"},
                                   {ironMg.has_value(), "iron_mg"},
                                   {portionG.has_value(), "portion_g"}});
        if (panel == NutritionPanel::Us2016)
            needs.insert(needs.end(), {{addedSugars.has_value(), "added_sugars"},
                                       {vitaminDMcg.has_value(), "vitamin_d_mcg"},
                                       {potassiumMg.has_value(), "potassium_mg"}});
        break;
    }
    std::string missing;
    // Everything missing is named in one refusal, joined with "; ", for example "fat; sugars".
    for (const Need& need : needs)
        if (!need.given) missing += (missing.empty() ? "" : "; ") + std::string(need.keys);
    if (missing.empty()) return std::nullopt;
    return refusal("$: the panel must declare values that are not given (0 is a value; a "
                   "missing one is not taken as 0): " +
                   missing);
}

double Nutrients::kj() const {
    if (energyKj) return *energyKj;
    // For example, 100 kcal given alone yields 418.4 kJ.
    if (energyKcal) return *energyKcal * kjPerKcal;
    return energy(*this, &EnergyFactor::kj);
}

double Nutrients::kcal() const {
    if (energyKcal) return *energyKcal;
    if (energyKj) return *energyKj / kjPerKcal;
    return energy(*this, &EnergyFactor::kcal);
}

bool Nutrients::hasEnergy() const {
    // This is true when no energy is given, as long as fat, protein and carbohydrate are.
    return energyKj || energyKcal || kjFromMacronutrients();
}

std::optional<double> Nutrients::kjFromMacronutrients() const {
    // Fibre, polyols and alcohol are optional here and count as 0 in energy() when not given.
    if (!fat || !protein || !euCarbohydrate()) return std::nullopt;
    return energy(*this, &EnergyFactor::kj);
}

std::optional<double> Nutrients::energyDisagreement() const {
    const auto computed = kjFromMacronutrients();
    // A computed energy of 0 is excluded, which keeps the division below from dividing by zero.
    if (!(energyKj || energyKcal) || !computed || *computed <= 0) return std::nullopt;
    // For example, 1000 kJ given against 1872 kJ computed yields 872 / 1872 ≈ 0.47.
    return std::abs(kj() - *computed) / *computed;
}

std::optional<std::string> Nutrients::energyWarning() const {
    const auto off = energyDisagreement();
    // Only a share strictly above the limit is reported.
    if (!off || *off <= energyWarnAbove) return std::nullopt;
    const std::string given =
        energyKj ? "energy_kj " + shown(*energyKj) : "energy_kcal " + shown(*energyKcal);
    return given + " lies " + shown(std::round(*off * 100)) + " % from the " +
           shown(std::round(*kjFromMacronutrients())) +
           " kJ that the macronutrients give (more than 10 %): check the values or the method";
}

std::optional<double> Nutrients::usTotalCarbohydrate() const {
    // A given total wins, even when carbohydrate and fibre are also given.
    if (totalCarbohydrate) return totalCarbohydrate;
    if (carbohydrate && fibre) return *carbohydrate + *fibre;
    return std::nullopt;
}

std::optional<double> Nutrients::euCarbohydrate() const {
    if (carbohydrate) return carbohydrate;
    // For example, a total of 10 with fibre 3 yields 7; if fibre exceeds the total, the result is
    // 0 rather than a negative value.
    if (totalCarbohydrate) return std::max(0.0, *totalCarbohydrate - fibre.value_or(0));
    return std::nullopt;
}

std::optional<double> Nutrients::saltG() const {
    if (salt) return salt;
    // For example, 400 mg of sodium yields 0.4 × 2.5 = 1 g of salt.
    if (sodiumMg) return *sodiumMg / 1000 * saltPerSodium;
    return std::nullopt;
}

std::optional<double> Nutrients::sodium() const {
    if (sodiumMg) return sodiumMg;
    // For example, 1 g of salt yields 400 mg of sodium.
    if (salt) return *salt / saltPerSodium * 1000;
    return std::nullopt;
}

std::optional<double> Nutrients::perPortion(double per100) const {
    if (!portionG) return std::nullopt;
    // For example, 9.5 g per 100 g in a 45 g portion yields 4.275 g.
    return per100 * *portionG / 100;
}

} // namespace bw
