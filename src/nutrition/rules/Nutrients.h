#pragma once
// The raw nutrition values of a food, per 100 g (or per 100 ml for a drink), as a food business
// has them from its recipe or laboratory: one JSON object read whole, every key known, every
// value a number of at least 0. The panels compute what they print from these values alone,
// so the numbers on a label are never retyped by hand.
//
// Values the caller does not give are worked out where the rules allow it: energy from the
// macronutrients with the energy conversion factors (or from the other energy unit at 4.184 kJ
// per kcal), salt from sodium and sodium from salt. A value that is not given is never taken
// as 0: each panel names the values its regulation makes mandatory and refuses without them.

#include "framework/base/Result.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

// The panels that declare nutrients, each with its own mandatory values: the EU table, the
// short (energy, protein, carbohydrate, fat) and full lists, the UK front-of-pack lights and
// the two US formats.
enum class NutritionPanel { EuTable, ShortList, FullList, FrontOfPack, UsClassic, Us2016 };

struct Nutrients {
    // Grams per 100 g unless the name says otherwise.
    std::optional<double> energyKj;
    std::optional<double> energyKcal;
    std::optional<double> fat;
    std::optional<double> saturates;
    std::optional<double> transFat;
    std::optional<double> carbohydrate; // EU: polyols included, fibre excluded
    // US: carbohydrate by difference, fibre included
    std::optional<double> totalCarbohydrate;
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

    // The most that the macronutrients of 100 g may add up to over 100 g: laboratory values
    // of the components each carry their own error.
    static constexpr double sumTolerance = 2;

    // One JSON object, read by the strict JSON reader. An unknown key, a key given twice, a
    // value of the wrong kind, a negative number or values that cannot be together (more
    // saturates than fat, more than 100 g in 100 g, ...) refuse the whole text, naming the
    // key by its JSON path ("SetNutrients: $.fat: expected a number of at least 0, found -1").
    static Result<Nutrients> parse(std::string_view json);

    // The keys parse() takes, in its order, with the unit of each: "g", "mg", "mcg", "kJ",
    // "kcal", "" for a count, "text" for portion_text and "yes/no" for drink.
    struct Key {
        std::string_view name;
        std::string_view unit;
    };
    static std::vector<Key> keys();

    // The values `panel` must declare that are not given: a refusal naming them, or nothing.
    std::optional<ErrorInfo> missingFor(NutritionPanel panel) const;

    // Energy as given; else from the other unit as given (4.184 kJ per kcal), so the two never
    // contradict each other; else from the macronutrients (kJ and kcal each from their factors).
    double kj() const;
    double kcal() const;
    // Whether energy is given, or the macronutrients it is worked out from are.
    bool hasEnergy() const;
    // Energy worked out from the macronutrients, in kJ; empty without fat, carbohydrate and
    // protein.
    std::optional<double> kjFromMacronutrients() const;
    // How far a given energy lies from the macronutrients' energy, as a share of the latter
    // (0.1 is 10 %); empty unless both are known.
    std::optional<double> energyDisagreement() const;
    // Above this share a given energy and the macronutrients' disagree enough to be said.
    static constexpr double energyWarnAbove = 0.10;
    // What to say when they do: "energy_kj 1000 lies 47 % from the 1872 kJ that the
    // macronutrients give"; empty otherwise.
    std::optional<std::string> energyWarning() const;
    // Total carbohydrate as the US declares it: as given, else carbohydrate + fibre.
    std::optional<double> usTotalCarbohydrate() const;
    // Carbohydrate as the EU declares it: as given, else total carbohydrate less fibre.
    std::optional<double> euCarbohydrate() const;
    // Salt in grams as given, else sodium × 2.5; sodium in mg as given, else salt / 2.5.
    std::optional<double> saltG() const;
    std::optional<double> sodium() const;
    // A per-100 value for one portion; empty without a portion.
    std::optional<double> perPortion(double per100) const;
};

} // namespace bw
