#include "nutrition/rules/UsNutritionFacts.h"

#include "nutrition/rules/DeclaredValue.h"

#include <array>
#include <cmath>

namespace bw {

namespace {

// How an amount is rounded (21 CFR 101.9(c)): below `zeroBelow` it is 0; from there up to
// `lessTo` it is declared as `lessText`; up to `fineTo` it is rounded to `fineStep`, above to
// `coarseStep`.
struct UsRounding {
    double zeroBelow;
    double lessTo;             // 0: no "less than" band
    bool lessInclusive;        // whether lessTo itself is in the band
    std::string_view lessText; // "less than 5mg"
    double fineTo;             // the fine band ends here (inclusive when fineInclusive)
    bool fineInclusive;
    double fineStep;
    double coarseStep;
    int decimals; // of the coarse and fine steps' text
};

// How a %DV is rounded: macronutrients to the nearest 1 %; vitamins and minerals to the
// nearest 2 % up to 10 %, 5 % up to 50 %, 10 % above (101.9(c)(8)(iii)).
enum class PercentRounding { None, Whole, VitaminMineral };

struct UsRule {
    std::string_view unit;
    UsRounding rounding;
    std::optional<double> dailyValue; // 2016 daily values, 101.9(c)(8)(iv) and (c)(9)
    PercentRounding percent;
};

const UsRule& rule(UsNutrient n) {
    // calories: < 5 kcal 0; ≤ 50 kcal to 5; above to 10 (c)(1)
    static const UsRule calories{
        "", {5, 0, false, "", 50, true, 5, 10, 0}, {}, PercentRounding::None};
    // fats: < 0.5 g 0; < 5 g to 0.5 g; from 5 g to 1 g (c)(2)
    static const UsRounding fats{0.5, 0, false, "", 5, false, 0.5, 1, 1};
    static const UsRule totalFat{"g", fats, 78, PercentRounding::Whole};
    static const UsRule saturated{"g", fats, 20, PercentRounding::Whole};
    static const UsRule trans{"g", fats, {}, PercentRounding::None};
    // cholesterol: < 2 mg 0; 2 to 5 mg "less than 5mg"; above to 5 mg (c)(3); DV 300 mg
    static const UsRule cholesterol{
        "mg", {2, 5, true, "less than 5mg", 0, false, 5, 5, 0}, 300, PercentRounding::Whole};
    // sodium, potassium: < 5 mg 0; 5 to 140 mg to 5 mg; above to 10 mg (c)(4), (c)(5)
    static const UsRounding milligrams{5, 0, false, "", 140, true, 5, 10, 0};
    static const UsRule sodium{"mg", milligrams, 2300, PercentRounding::Whole};
    static const UsRule potassium{"mg", milligrams, 4700, PercentRounding::VitaminMineral};
    // carbohydrate, fiber, sugars, protein: < 0.5 g 0; < 1 g "less than 1g"; else to 1 g
    // (c)(6), (c)(7)
    static const UsRounding grams{0.5, 1, false, "less than 1g", 0, false, 1, 1, 0};
    static const UsRule carbohydrate{"g", grams, 275, PercentRounding::Whole};
    static const UsRule fiber{"g", grams, 28, PercentRounding::Whole};
    static const UsRule sugars{"g", grams, {}, PercentRounding::None};
    static const UsRule added{"g", grams, 50, PercentRounding::Whole};
    // protein's %DV is given only with a claim; the panel shows none
    static const UsRule protein{"g", grams, {}, PercentRounding::None};
    // vitamin D to 0.1 mcg, calcium to 10 mg, iron to 0.1 mg ((c)(8)(iii), FDA's table of
    // rounding for the amounts of vitamins and minerals); DVs 20 mcg, 1300 mg, 18 mg
    static const UsRule vitaminD{
        "mcg", {0, 0, false, "", 0, false, 0.1, 0.1, 1}, 20, PercentRounding::VitaminMineral};
    static const UsRule calcium{
        "mg", {0, 0, false, "", 0, false, 10, 10, 0}, 1300, PercentRounding::VitaminMineral};
    static const UsRule iron{
        "mg", {0, 0, false, "", 0, false, 0.1, 0.1, 1}, 18, PercentRounding::VitaminMineral};
    switch (n) {
    case UsNutrient::Calories:
        return calories;
    case UsNutrient::TotalFat:
        return totalFat;
    case UsNutrient::SaturatedFat:
        return saturated;
    case UsNutrient::TransFat:
        return trans;
    case UsNutrient::Cholesterol:
        return cholesterol;
    case UsNutrient::Sodium:
        return sodium;
    case UsNutrient::TotalCarbohydrate:
        return carbohydrate;
    case UsNutrient::DietaryFiber:
        return fiber;
    case UsNutrient::TotalSugars:
        return sugars;
    case UsNutrient::AddedSugars:
        return added;
    case UsNutrient::Protein:
        return protein;
    case UsNutrient::VitaminD:
        return vitaminD;
    case UsNutrient::Calcium:
        return calcium;
    case UsNutrient::Iron:
        return iron;
    case UsNutrient::Potassium:
        break;
    }
    return potassium;
}

// Decimals the text of a rounded amount needs: "4.5g" but "5g", "2.1mcg" but "2mcg".
int decimalsOf(double rounded, int most) {
    return most > 0 && DeclaredValue::nearest(rounded, 1) != rounded ? most : 0;
}

std::string percentText(const UsRule& r, double amount) {
    if (!r.dailyValue || r.percent == PercentRounding::None) return {};
    const double p = amount / *r.dailyValue * 100;
    double step = 1;
    if (r.percent == PercentRounding::VitaminMineral) step = p <= 10 ? 2 : p <= 50 ? 5 : 10;
    return DeclaredValue::text(DeclaredValue::nearest(p, step), 0, "%");
}

} // namespace

const UsAmount& UsFacts::operator[](UsNutrient n) const {
    for (const auto& [nutrient, amount] : rows)
        if (nutrient == n) return amount;
    static const UsAmount none;
    return none;
}

UsAmount UsNutritionFacts::declare(UsNutrient n, double amount) {
    const UsRule& r = rule(n);
    const UsRounding& k = r.rounding;
    UsAmount out;
    if (amount < k.zeroBelow) {
        out.value = 0;
        out.text = "0" + std::string(r.unit);
    } else if (k.lessTo > 0 && (k.lessInclusive ? amount <= k.lessTo : amount < k.lessTo)) {
        out.value = amount;
        out.text = std::string(k.lessText);
    } else {
        const bool fine = k.fineInclusive ? amount <= k.fineTo : amount < k.fineTo;
        out.value = DeclaredValue::nearest(amount, fine ? k.fineStep : k.coarseStep);
        out.text = DeclaredValue::text(out.value, decimalsOf(out.value, k.decimals), r.unit);
    }
    // The %DV of a declared amount is taken from the amount as declared, so that "0g" never
    // stands beside "1%"; a "less than" amount gives its share from the amount itself.
    out.percent = percentText(r, out.value);
    return out;
}

std::optional<double> UsNutritionFacts::dailyValue(UsNutrient n) {
    return rule(n).dailyValue;
}

UsFacts UsNutritionFacts::facts(const Nutrients& v) {
    const double serving = v.portionG.value_or(100);
    const auto per = [&](std::optional<double> per100) {
        return per100.value_or(0) * serving / 100;
    };
    UsFacts f;
    const std::string grams = DeclaredValue::text(DeclaredValue::nearest(serving, 1), 0, "g");
    f.servingSize = v.portionText.empty() ? grams : v.portionText;
    if (v.portionsPerPack) {
        // To the nearest whole serving, between 2 and 5 servings to the nearest 0.5, "about"
        // when not whole (101.9(b)(8)(i)).
        const double n = *v.portionsPerPack;
        const double shown = DeclaredValue::nearest(n, n >= 2 && n <= 5 ? 0.5 : 1);
        f.servingsPerPack =
            (shown == n ? "" : "about ") + DeclaredValue::text(shown, decimalsOf(shown, 1), "");
    }
    const std::array<std::pair<UsNutrient, double>, 15> amounts{{
        {UsNutrient::Calories, per(v.kcal())},
        {UsNutrient::TotalFat, per(v.fat)},
        {UsNutrient::SaturatedFat, per(v.saturates)},
        {UsNutrient::TransFat, per(v.transFat)},
        {UsNutrient::Cholesterol, per(v.cholesterolMg)},
        {UsNutrient::Sodium, per(v.sodium())},
        {UsNutrient::TotalCarbohydrate, per(v.usTotalCarbohydrate())},
        {UsNutrient::DietaryFiber, per(v.fibre)},
        {UsNutrient::TotalSugars, per(v.sugars)},
        {UsNutrient::AddedSugars, per(v.addedSugars)},
        {UsNutrient::Protein, per(v.protein)},
        {UsNutrient::VitaminD, per(v.vitaminDMcg)},
        {UsNutrient::Calcium, per(v.calciumMg)},
        {UsNutrient::Iron, per(v.ironMg)},
        {UsNutrient::Potassium, per(v.potassiumMg)},
    }};
    for (const auto& [n, amount] : amounts) f.rows.emplace_back(n, declare(n, amount));
    return f;
}

} // namespace bw
