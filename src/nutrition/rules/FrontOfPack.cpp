#include "nutrition/rules/FrontOfPack.h"

#include "nutrition/rules/EuNutritionTable.h"

namespace bw {

namespace {

// Criteria of the front-of-pack guide (2013, updated 2016), "Criteria for 100g of food" and
// "Criteria for 100ml of drink": green at or below `low`, amber at or below `high`, red above.
// Drinks take half the food figures, but for the low figure of salt, which is the same.
// A portion over 100 g (150 ml for drinks) is red also when it holds more than 30 % (15 %) of
// the reference intake: `portionRed` is that amount in grams.
struct FopCriteria {
    double low;
    double high;
    double portionRed;
};

struct FopRule {
    FopCriteria food;
    FopCriteria drink;
    EuNutrient riNutrient; // reference intakes of Regulation (EU) No 1169/2011, Annex XIII
};

constexpr double foodPortionFrom = 100;  // g
constexpr double drinkPortionFrom = 150; // ml

const FopRule& rule(FopNutrient n) {
    // fat: RI 70 g (30 % = 21 g, 15 % = 10.5 g)
    static const FopRule fat{{3.0, 17.5, 21}, {1.5, 8.75, 10.5}, EuNutrient::Fat};
    // saturates: RI 20 g (30 % = 6 g, 15 % = 3 g)
    static const FopRule saturates{{1.5, 5.0, 6}, {0.75, 2.5, 3}, EuNutrient::Saturates};
    // total sugars: RI 90 g (30 % = 27 g, 15 % = 13.5 g)
    static const FopRule sugars{{5.0, 22.5, 27}, {2.5, 11.25, 13.5}, EuNutrient::Sugars};
    // salt: RI 6 g (30 % = 1.8 g, 15 % = 0.9 g)
    static const FopRule salt{{0.3, 1.5, 1.8}, {0.3, 0.75, 0.9}, EuNutrient::Salt};
    switch (n) {
    case FopNutrient::Fat:
        return fat;
    case FopNutrient::Saturates:
        return saturates;
    case FopNutrient::Sugars:
        return sugars;
    case FopNutrient::Salt:
        break;
    }
    return salt;
}

// The criteria are read to the precision they are written in: 3.0 g is low, 3.01 g is not.
constexpr double slack = 1e-9;

std::string compact(std::string declared) {
    std::erase(declared, ' ');
    return declared;
}

} // namespace

FopLight FrontOfPack::light(FopNutrient n, double per100, std::optional<double> portionG,
                            bool drink) {
    const FopRule& r = rule(n);
    const FopCriteria& c = drink ? r.drink : r.food;
    const double portionFrom = drink ? drinkPortionFrom : foodPortionFrom;
    if (portionG && *portionG > portionFrom && per100 * *portionG / 100 > c.portionRed + slack)
        return FopLight::Red;
    if (per100 <= c.low + slack) return FopLight::Green;
    if (per100 <= c.high + slack) return FopLight::Amber;
    return FopLight::Red;
}

std::string_view FrontOfPack::word(FopLight light) {
    switch (light) {
    case FopLight::Green:
        return "LOW";
    case FopLight::Amber:
        return "MED";
    case FopLight::Red:
        return "HIGH";
    case FopLight::White:
        break;
    }
    return "";
}

std::array<FopLozenge, 5> FrontOfPack::lozenges(const Nutrients& v) {
    // Per portion when there is one, else per 100 g.
    const auto amount = [&](double per100) { return v.perPortion(per100).value_or(per100); };
    std::array<FopLozenge, 5> out;
    FopLozenge& energy = out[0];
    energy.title = "Energy";
    energy.value = compact(EuNutritionTable::declare(EuNutrient::EnergyKj, amount(v.kj())));
    energy.kcal = compact(EuNutritionTable::declare(EuNutrient::EnergyKcal, amount(v.kcal())));
    energy.percent = EuNutritionTable::percentRi(EuNutrient::EnergyKj, amount(v.kj()));
    struct Row {
        std::string_view title;
        FopNutrient nutrient;
        double per100;
    };
    const std::array<Row, 4> rows{{
        {"Fat", FopNutrient::Fat, v.fat.value_or(0)},
        {"Saturates", FopNutrient::Saturates, v.saturates.value_or(0)},
        {"Sugars", FopNutrient::Sugars, v.sugars.value_or(0)},
        {"Salt", FopNutrient::Salt, v.saltG().value_or(0)},
    }};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        FopLozenge& l = out[i + 1];
        const EuNutrient eu = rule(r.nutrient).riNutrient;
        l.title = std::string(r.title);
        l.value = compact(EuNutritionTable::declare(eu, amount(r.per100)));
        l.light = light(r.nutrient, r.per100, v.portionG, v.drink);
        l.word = std::string(word(l.light));
        l.percent = EuNutritionTable::percentRi(eu, amount(r.per100));
    }
    return out;
}

} // namespace bw
