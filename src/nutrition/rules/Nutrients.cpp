#include "nutrition/rules/Nutrients.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

namespace bw {

namespace {

struct NumberKey {
    std::string_view name;
    std::optional<double> Nutrients::*member;
};

// Every numeric key a caller may give; grams unless the key names another unit.
constexpr std::array<NumberKey, 21> numberKeys{{
    {"energy_kj", &Nutrients::energyKj},
    {"energy_kcal", &Nutrients::energyKcal},
    {"fat", &Nutrients::fat},
    {"saturates", &Nutrients::saturates},
    {"trans_fat", &Nutrients::transFat},
    {"carbohydrate", &Nutrients::carbohydrate},
    {"sugars", &Nutrients::sugars},
    {"added_sugars", &Nutrients::addedSugars},
    {"fibre", &Nutrients::fibre},
    {"polyols", &Nutrients::polyols},
    {"alcohol", &Nutrients::alcohol},
    {"protein", &Nutrients::protein},
    {"salt", &Nutrients::salt},
    {"sodium_mg", &Nutrients::sodiumMg},
    {"cholesterol_mg", &Nutrients::cholesterolMg},
    {"vitamin_d_mcg", &Nutrients::vitaminDMcg},
    {"calcium_mg", &Nutrients::calciumMg},
    {"iron_mg", &Nutrients::ironMg},
    {"potassium_mg", &Nutrients::potassiumMg},
    {"portion_g", &Nutrients::portionG},
    {"portions_per_pack", &Nutrients::portionsPerPack},
}};

// Energy conversion factors per gram (Regulation (EU) No 1169/2011, Annex XIV).
struct EnergyFactor {
    std::optional<double> Nutrients::*member;
    double kj;
    double kcal;
};
constexpr std::array<EnergyFactor, 6> energyFactors{{
    {&Nutrients::carbohydrate, 17, 4}, // less the polyols, counted on their own below
    {&Nutrients::protein, 17, 4},
    {&Nutrients::fat, 37, 9},
    {&Nutrients::fibre, 8, 2},
    {&Nutrients::polyols, 10, 2.4},
    {&Nutrients::alcohol, 29, 7},
}};

constexpr double saltPerSodium = 2.5; // salt = sodium × 2.5 (Annex I, point 11)

ErrorInfo refusal(std::string what) {
    return ErrorInfo{err::invalidProcedureCall, errorSource, "SetNutrients: " + std::move(what)};
}

std::string keyList() {
    std::string out;
    for (const NumberKey& k : numberKeys) out += std::string(k.name) + ", ";
    return out + "portion_text, drink";
}

double energy(const Nutrients& n, double EnergyFactor::*factor) {
    double sum = 0;
    for (const EnergyFactor& f : energyFactors) sum += (n.*f.member).value_or(0) * f.*factor;
    // The polyols are part of the carbohydrate and count only by their own factor.
    const double polyols = n.polyols.value_or(0);
    if (n.carbohydrate) sum -= std::min(polyols, *n.carbohydrate) * energyFactors[0].*factor;
    return sum;
}

} // namespace

Result<Nutrients> Nutrients::parse(std::string_view json) {
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return refusal("expected one JSON object of nutrient values, found \"" +
                       std::string(json.substr(0, 40)) + "\"");
    Nutrients n;
    for (const auto& item : doc.items()) {
        const std::string& key = item.key();
        const nlohmann::json& value = item.value();
        if (key == "portion_text") {
            if (!value.is_string())
                return refusal("\"portion_text\": expected a text, found " + value.dump());
            n.portionText = value.get<std::string>();
            continue;
        }
        if (key == "drink") {
            if (!value.is_boolean())
                return refusal("\"drink\": expected true or false, found " + value.dump());
            n.drink = value.get<bool>();
            continue;
        }
        const auto known = std::find_if(numberKeys.begin(), numberKeys.end(),
                                        [&](const NumberKey& k) { return k.name == key; });
        if (known == numberKeys.end())
            return refusal("\"" + key + "\" is not a nutrient key; expected one of " + keyList());
        if (!value.is_number())
            return refusal("\"" + key + "\": expected a number, found " + value.dump());
        const double v = value.get<double>();
        if (!(v >= 0) || !std::isfinite(v))
            return refusal("\"" + key + "\": expected a number of at least 0, found " +
                           value.dump());
        n.*(known->member) = v;
    }
    if (n.portionG && *n.portionG <= 0)
        return refusal("\"portion_g\": expected a portion of more than 0 g, found 0");
    return n;
}

double Nutrients::kj() const {
    return energyKj ? *energyKj : energy(*this, &EnergyFactor::kj);
}

double Nutrients::kcal() const {
    return energyKcal ? *energyKcal : energy(*this, &EnergyFactor::kcal);
}

std::optional<double> Nutrients::saltG() const {
    if (salt) return salt;
    if (sodiumMg) return *sodiumMg / 1000 * saltPerSodium;
    return std::nullopt;
}

std::optional<double> Nutrients::sodium() const {
    if (sodiumMg) return sodiumMg;
    if (salt) return *salt / saltPerSodium * 1000;
    return std::nullopt;
}

std::optional<double> Nutrients::perPortion(double per100) const {
    if (!portionG) return std::nullopt;
    return per100 * *portionG / 100;
}

} // namespace bw
