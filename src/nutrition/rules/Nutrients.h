#pragma once
// The raw nutrition values of a food, per 100 g (or per 100 ml for a drink), as a food business
// has them from its recipe or laboratory: one JSON object read whole, every key known, every
// value a number of at least 0. The panels compute what they print from these values alone,
// so the numbers on a label are never retyped by hand.
//
// Values the caller does not give are worked out where the rules allow it: energy from the
// macronutrients with the energy conversion factors, salt from sodium and sodium from salt.

#include "framework/base/Result.h"

#include <optional>
#include <string>
#include <string_view>

namespace bw {

struct Nutrients {
    // Grams per 100 g unless the name says otherwise.
    std::optional<double> energyKj;
    std::optional<double> energyKcal;
    std::optional<double> fat;
    std::optional<double> saturates;
    std::optional<double> transFat;
    std::optional<double> carbohydrate; // polyols included, as the EU declares it
    std::optional<double> sugars;
    std::optional<double> addedSugars;
    std::optional<double> fibre;
    std::optional<double> polyols;
    std::optional<double> alcohol;
    std::optional<double> protein;
    std::optional<double> salt;
    std::optional<double> sodiumMg;
    std::optional<double> cholesterolMg;
    std::optional<double> vitaminDMcg;
    std::optional<double> calciumMg;
    std::optional<double> ironMg;
    std::optional<double> potassiumMg;
    std::optional<double> portionG; // one portion (serving), grams or millilitres
    std::optional<double> portionsPerPack;
    std::string portionText; // "2/3 cup (45g)"; empty: the panels say "45g"
    bool drink = false;      // values per 100 ml, drink thresholds

    // One JSON object; an unknown key, a value of the wrong kind or a negative number refuses
    // the whole text, naming the key ("SetNutrients: \"fat\": expected a number of at least
    // 0, found -1").
    static Result<Nutrients> parse(std::string_view json);

    // Energy as given, else from the macronutrients (kJ and kcal each from their factors).
    double kj() const;
    double kcal() const;
    // Salt in grams as given, else sodium × 2.5; sodium in mg as given, else salt / 2.5.
    std::optional<double> saltG() const;
    std::optional<double> sodium() const;
    // A per-100 value for one portion; empty without a portion.
    std::optional<double> perPortion(double per100) const;
};

} // namespace bw
