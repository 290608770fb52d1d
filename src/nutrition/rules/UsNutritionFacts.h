#pragma once
// The US Nutrition Facts declaration of the 2016 rule (21 CFR 101.9 as amended on 27 May 2016):
// every amount per serving rounded as 101.9(c) asks, and the percent daily value against the
// 2016 daily values for adults and children of 4 years and more (101.9(c)(8)(iv) and
// (c)(9)). Pure computation: the USNF panel draws what it returns.

#include "nutrition/rules/Nutrients.h"

#include <optional>
#include <string>
#include <vector>

namespace bw {

enum class UsNutrient {
    Calories,
    TotalFat,
    SaturatedFat,
    TransFat,
    Cholesterol,
    Sodium,
    TotalCarbohydrate,
    DietaryFiber,
    TotalSugars,
    AddedSugars,
    Protein,
    VitaminD,
    Calcium,
    Iron,
    Potassium
};

struct UsAmount {
    double value = 0;    // as rounded; for "less than" amounts the unrounded value
    std::string text;    // "4.5g", "135mg", "less than 5mg", "less than 1g", "230"
    std::string percent; // "6%"; empty for a nutrient without a daily value
};

struct UsFacts {
    std::string servingSize;                           // "2/3 cup (55g)", or "55g"
    std::string servingsPerPack;                       // "8", "about 8.5"; empty when not given
    std::vector<std::pair<UsNutrient, UsAmount>> rows; // every nutrient, in the panel's order
    const UsAmount& operator[](UsNutrient n) const;
};

class UsNutritionFacts {
public:
    // One amount per serving, rounded with its unit and its %DV.
    static UsAmount declare(UsNutrient n, double amount);
    // The daily value of the 2016 rule; empty for calories, trans fat, total sugars.
    static std::optional<double> dailyValue(UsNutrient n);
    // Every row per serving (portion_g, else 100 g), calories first.
    static UsFacts facts(const Nutrients& values);
};

} // namespace bw
