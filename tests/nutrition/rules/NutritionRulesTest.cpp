// The rules the panels compute from raw values: EU rounding, UK front-of-pack lights and the
// US 2016 rounding, each at and around its boundaries, each case with where its figure is from.

#include "nutrition/rules/EuNutritionTable.h"
#include "nutrition/rules/FrontOfPack.h"
#include "nutrition/rules/Nutrients.h"
#include "nutrition/rules/UsNutritionFacts.h"

#include <gtest/gtest.h>

using namespace bw;

namespace {

// Unwraps with value(), so this helper is only for input the test expects to parse; the refusal
// cases call Nutrients::parse directly and inspect the error it returns.
Nutrients parsed(std::string_view json) {
    return Nutrients::parse(json).value();
}

// ---- EU: Commission guidance on tolerances and rounding, December 2012 ----------------------

TEST(EuRounding, EachBandAtAndAroundItsBoundaries) {
    // Each row holds the nutrient, the amount per 100 g, the text declare must give, and the rule
    // it comes from. The rule is streamed on failure, so a failing row names its band.
    struct Case {
        EuNutrient n;
        double amount;
        const char* declared;
        const char* source;
    };
    // Each band is pinned below, at and above its limit. Salt at 0.996 g rounds to 1.00 at two
    // decimals, so it lands in the 1 g band and shows as "1.0 g". Saturates at 9.96 g reaches 10
    // in the same way and is shown to the whole gram.
    const Case cases[] = {
        {EuNutrient::Salt, 0.987, "0.99 g", "salt > 0.0125 to < 1 g: to 0.01 g"},
        {EuNutrient::Salt, 1.04, "1.0 g", "salt >= 1 g: to 0.1 g"},
        {EuNutrient::Salt, 0.012, "<0.01 g", "salt <= 0.0125 g"},
        {EuNutrient::Salt, 0.0125, "<0.01 g", "salt <= 0.0125 g, at the limit"},
        {EuNutrient::Salt, 0.013, "0.01 g", "salt just above 0.0125 g"},
        {EuNutrient::Salt, 0.996, "1.0 g", "salt rounding into the 1 g band (decision)"},
        {EuNutrient::Salt, 1.0, "1.0 g", "salt at 1 g"},
        {EuNutrient::Salt, 1.25, "1.3 g", "halves away from zero"},
        {EuNutrient::Saturates, 0.09, "<0.1 g", "saturates <= 0.1 g"},
        {EuNutrient::Saturates, 0.1, "<0.1 g", "saturates at 0.1 g"},
        {EuNutrient::Saturates, 0.11, "0.1 g", "saturates > 0.1 to < 10 g: to 0.1 g"},
        {EuNutrient::Saturates, 9.94, "9.9 g", "saturates below 10 g"},
        {EuNutrient::Saturates, 9.96, "10 g", "saturates rounding into the 10 g band"},
        {EuNutrient::Saturates, 12.5, "13 g", "saturates >= 10 g: to 1 g"},
        {EuNutrient::Fat, 9.96, "10 g", "fat rounding into the 10 g band (decision)"},
        {EuNutrient::Fat, 9.94, "9.9 g", "fat > 0.5 to < 10 g: to 0.1 g"},
        {EuNutrient::Fat, 10.0, "10 g", "fat >= 10 g: to 1 g"},
        {EuNutrient::Fat, 0.5, "<0.5 g", "fat <= 0.5 g"},
        {EuNutrient::Fat, 0.0, "<0.5 g", "fat absent: <0.5 g, as allowed for <= 0.5 g"},
        {EuNutrient::Fat, 0.51, "0.5 g", "fat just above 0.5 g"},
        {EuNutrient::Sugars, 22.49, "22 g", "sugars >= 10 g"},
        {EuNutrient::Protein, 0.55, "0.6 g", "protein to 0.1 g"},
        {EuNutrient::Carbohydrate, 61.5, "62 g", "carbohydrate >= 10 g, half up"},
        {EuNutrient::Fibre, 0.4, "<0.5 g", "fibre <= 0.5 g"},
        {EuNutrient::EnergyKj, 1649.5, "1650 kJ", "energy to 1 kJ"},
        {EuNutrient::EnergyKcal, 392.4, "392 kcal", "energy to 1 kcal"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EuNutritionTable::declare(c.n, c.amount), c.declared) << c.source;
    // The optional third argument is the decimal separator. It replaces the point in a plain
    // value, so 0.987 g becomes "0,99 g".
    EXPECT_EQ(EuNutritionTable::declare(EuNutrient::Salt, 0.987, ','), "0,99 g");
    // 0.01 g is under the 0.0125 g salt limit, so the "<" form is used, and it takes the comma
    // too.
    EXPECT_EQ(EuNutritionTable::declare(EuNutrient::Salt, 0.01, ','), "<0,01 g");
}

// percentRi divides the amount by the reference intake listed below and rounds to a whole percent,
// with halves going up.
TEST(EuRounding, PercentOfReferenceIntake) {
    // Annex XIII Part B: 8400 kJ, fat 70 g, saturates 20 g, carbohydrate 260 g, sugars 90 g,
    // protein 50 g, salt 6 g.
    EXPECT_EQ(EuNutritionTable::percentRi(EuNutrient::EnergyKj, 840), "10%");
    EXPECT_EQ(EuNutritionTable::percentRi(EuNutrient::Fat, 7.35), "11%"); // 10.5 % up
    // 0.09 of 20 g is 0.45 %, which would round to 0; it is shown as "<1%" instead.
    EXPECT_EQ(EuNutritionTable::percentRi(EuNutrient::Saturates, 0.09), "<1%");
    EXPECT_EQ(EuNutritionTable::percentRi(EuNutrient::Salt, 0.12), "2%");
    EXPECT_EQ(EuNutritionTable::percentRi(EuNutrient::Carbohydrate, 26), "10%");
    EXPECT_EQ(EuNutritionTable::percentRi(EuNutrient::Sugars, 9), "10%");
    EXPECT_EQ(EuNutritionTable::percentRi(EuNutrient::Protein, 5), "10%");
    // Fibre has no reference intake in that list, so the result is an empty text, not "0%".
    EXPECT_EQ(EuNutritionTable::percentRi(EuNutrient::Fibre, 5), "");
}

TEST(EuTable, RowsInTheRegulationsOrderPer100AndPerPortion) {
    // Portion values are the per 100 g values scaled by portion_g / 100, here 0.45. So 1850 kJ
    // gives 832.5 kJ, 16.2 g fat gives 7.29 g, and 0.25 g salt gives 0.1125 g.
    const Nutrients v = parsed(R"({"energy_kj": 1850, "energy_kcal": 441, "fat": 16.2,
        "saturates": 3.1, "carbohydrate": 61.5, "sugars": 18.4, "fibre": 7.6, "protein": 9.8,
        "salt": 0.25, "portion_g": 45})");
    const std::vector<EuRow> rows = EuNutritionTable::rows(v);
    std::vector<std::string> names;
    for (const EuRow& r : rows) names.push_back(r.name);
    // The second row has an empty name; it carries the kcal figure under the Energy row.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Energy", "", "Fat", "of which saturates", "Carbohydrate",
                                        "of which sugars", "Fibre", "Protein", "Salt"}));
    EXPECT_EQ(rows[0].per100, "1850 kJ");
    EXPECT_EQ(rows[0].perPortion, "833 kJ"); // 832.5 up
    // The portion's energy is about 9.9 % of 8400 kJ, which rounds to 10 %.
    EXPECT_EQ(rows[0].percentRi, "10%");
    EXPECT_EQ(rows[1].per100, "441 kcal");
    EXPECT_EQ(rows[1].percentRi, ""); // energy has one percentage
    EXPECT_EQ(rows[2].perPortion, "7.3 g");
    // 7.29 g of the 70 g fat intake is 10.4 %, which gives 10 %.
    EXPECT_EQ(rows[2].percentRi, "10%");
    EXPECT_EQ(rows[8].per100, "0.25 g");
    EXPECT_EQ(rows[8].perPortion, "0.11 g");
    // 0.1125 g of 6 g is 1.875 %, which rounds to 2 %.
    EXPECT_EQ(rows[8].percentRi, "2%");

    // Without fibre no fibre row; without a portion no portion or %RI column.
    const auto plain = EuNutritionTable::rows(parsed(R"({"fat": 1, "sodium_mg": 400})"));
    // Eight rows: the nine above without fibre. Rows for nutrients that are not given still
    // appear, as this input has only fat and sodium.
    ASSERT_EQ(plain.size(), 8u);
    EXPECT_EQ(plain[7].name, "Salt");
    EXPECT_EQ(plain[7].per100, "1.0 g"); // salt from sodium × 2.5
    // No portion_g is given, so the salt row's portion and %RI columns stay empty.
    EXPECT_EQ(plain[7].perPortion, "");
    EXPECT_EQ(plain[7].percentRi, "");
}

// ---- Energy and salt worked out from the other values ----------------------------------------

TEST(Nutrients, EnergyFromTheConversionFactorsWhenNotGiven) {
    // Annex XIV: carbohydrate and protein 17 kJ / 4 kcal, fat 37 / 9, fibre 8 / 2,
    // polyols 10 / 2.4, alcohol 29 / 7; polyols are part of the carbohydrate.
    const Nutrients v = parsed(R"({"carbohydrate": 60, "polyols": 10, "protein": 10, "fat": 20,
                                   "fibre": 5, "alcohol": 1})");
    // The 60 g of carbohydrate includes the 10 g of polyols, so only 50 g takes the carbohydrate
    // factor. The total is 850 + 170 + 740 + 40 + 100 + 29 = 1929 kJ.
    EXPECT_DOUBLE_EQ(v.kj(), 50 * 17 + 10 * 17 + 20 * 37 + 5 * 8 + 10 * 10 + 29);
    // The same split in kcal gives 200 + 40 + 180 + 10 + 24 + 7 = 461 kcal.
    EXPECT_DOUBLE_EQ(v.kcal(), 50 * 4 + 10 * 4 + 20 * 9 + 5 * 2 + 10 * 2.4 + 7);
    // One figure given: the other unit is that figure converted, never the macronutrients'.
    const Nutrients given = parsed(R"({"energy_kj": 1000, "fat": 16.2, "carbohydrate": 61.5,
                                       "fibre": 7.6, "protein": 9.8})");
    EXPECT_DOUBLE_EQ(given.kj(), 1000);
    // 1000 / 4.184 = 239.0 kcal. The macronutrients would give about 446 kcal, and that figure is
    // not used.
    EXPECT_NEAR(given.kcal(), 239.0, 0.1);
    // 100 kcal × 4.184 = 418.4 kJ.
    EXPECT_DOUBLE_EQ(parsed(R"({"energy_kcal": 100})").kj(), 418.4);
    // The given figure lies 47 % under the macronutrients' 1872 kJ: smmain check warns.
    EXPECT_NEAR(*given.energyDisagreement(), 1 - 1000.0 / 1872.3, 0.001);
    // With fat alone beside the given energy, no disagreement is reported. With no given energy
    // (the next case), there is no figure to compare.
    EXPECT_FALSE(parsed(R"({"energy_kj": 1000, "fat": 16.2})").energyDisagreement());
    EXPECT_FALSE(
        parsed(R"({"fat": 16.2, "carbohydrate": 61.5, "protein": 9.8})").energyDisagreement());
    // Salt = sodium × 2.5, sodium = salt / 2.5.
    EXPECT_DOUBLE_EQ(*parsed(R"({"sodium_mg": 400})").saltG(), 1.0);
    EXPECT_DOUBLE_EQ(*parsed(R"({"salt": 1.5})").sodium(), 600);
    // With neither salt nor sodium given, the optional is empty rather than zero.
    EXPECT_FALSE(parsed("{}").saltG());
}

TEST(Nutrients, TheTwoCarbohydratesEachFromTheOther) {
    // The EU carbohydrate leaves fibre out; the US total carbohydrate takes it in.
    const Nutrients eu = parsed(R"({"carbohydrate": 61.5, "fibre": 7.6})");
    // 61.5 g + 7.6 g fibre = 69.1 g.
    EXPECT_DOUBLE_EQ(*eu.usTotalCarbohydrate(), 69.1);
    EXPECT_DOUBLE_EQ(*eu.euCarbohydrate(), 61.5);
    const Nutrients us = parsed(R"({"total_carbohydrate": 69.1, "fibre": 7.6})");
    EXPECT_DOUBLE_EQ(*us.usTotalCarbohydrate(), 69.1);
    // 69.1 − 7.6 is not exactly 61.5 in doubles, so a tolerance is used.
    EXPECT_NEAR(*us.euCarbohydrate(), 61.5, 1e-9);
    // Without fibre the US total is not known from the EU carbohydrate.
    EXPECT_FALSE(parsed(R"({"carbohydrate": 61.5})").usTotalCarbohydrate());
}

TEST(Nutrients, EachPanelNamesTheMandatoryValuesThatAreMissing) {
    struct Case {
        NutritionPanel panel;
        const char* json;
        const char* missing; // "" when complete
    };
    using P = NutritionPanel;
    // Energy is absent here but can be worked out from these macronutrients, so the EU table
    // counts this set as complete. The empty object has nothing to work energy from, so it is
    // reported as lacking energy.
    constexpr const char* eu = R"({"fat": 3, "saturates": 1, "carbohydrate": 10, "sugars": 0,
                                   "protein": 2, "salt": 0})";
    // The full list reuses the EU set and lacks only fibre. The Us2016 case names sodium_mg,
    // because neither sodium nor salt is given. The UsClassic case gives total_carbohydrate but
    // lacks fibre.
    const Case cases[] = {
        {P::EuTable, eu, ""},
        {P::EuTable, R"({"fat": 3, "saturates": 1, "carbohydrate": 10, "protein": 2, "salt": 0})",
         "sugars"},
        {P::EuTable, "{}", "energy_kj or energy_kcal"},
        {P::ShortList, R"({"fat": 3, "carbohydrate": 10, "protein": 2})", ""},
        {P::FullList, eu, "fibre"},
        {P::FrontOfPack, R"({"energy_kj": 900, "fat": 3, "saturates": 1, "sugars": 4})", "salt"},
        {P::FrontOfPack, R"({"fat": 3, "saturates": 1, "sugars": 4, "salt": 1})", "energy_kj"},
        {P::Us2016, R"({"fat": 3, "saturates": 1, "trans_fat": 0, "cholesterol_mg": 0,
                        "carbohydrate": 10, "fibre": 1, "sugars": 2, "added_sugars": 0,
                        "protein": 2, "vitamin_d_mcg": 0, "calcium_mg": 0, "iron_mg": 0,
                        "potassium_mg": 0, "portion_g": 30})",
         "sodium_mg"},
        {P::UsClassic, R"({"fat": 3, "saturates": 1, "trans_fat": 0, "cholesterol_mg": 0,
                           "total_carbohydrate": 10, "sugars": 2, "protein": 2, "salt": 0,
                           "calcium_mg": 0, "iron_mg": 0, "portion_g": 30})",
         "fibre"},
    };
    for (const Case& c : cases) {
        const auto missing = parsed(c.json).missingFor(c.panel);
        // An empty expectation means the panel is complete. The description after EXPECT_FALSE is
        // streamed only if the check fails, which is when missing holds a value.
        if (std::string_view(c.missing).empty()) {
            EXPECT_FALSE(missing) << c.json << " -> " << missing->description;
            continue;
        }
        ASSERT_TRUE(missing) << c.json;
        EXPECT_NE(missing->description.find(c.missing), std::string::npos) << missing->description;
        // rfind with position 0 equals 0 only when the description starts with the prefix. Every
        // missing-value report carries "SetNutrients: $: ".
        EXPECT_EQ(missing->description.rfind("SetNutrients: $: ", 0), 0u);
    }
}

TEST(Nutrients, BadOrImpossibleInputIsRefusedWholeNamingTheKey) {
    struct Case {
        const char* json;
        const char* named;
    };
    // One bad key refuses the whole input. 1e400 is beyond a double, so it counts as invalid JSON.
    // 3700 kJ is 100 g at the fat factor of 37, and 100000 mg of sodium is 100 g. 50 + 40 + 13 =
    // 103 g is over the 100 g limit. 431 kcal × 4.184 = 1803.3 kJ, which clashes with the 1000 kJ
    // given.
    const Case cases[] = {
        {R"({"fat": 3, "fatt": 1})", "$.fatt: not a nutrient key"},
        {R"({"fat": "3"})", "$.fat: expected a number, found \"3\""},
        {R"({"salt": -0.1})", "$.salt: expected a number of at least 0, found -0.1"},
        {R"({"drink": 1})", "$.drink: expected true or false"},
        {R"({"portion_text": 45})", "$.portion_text: expected a text"},
        {R"({"portion_g": 0})", "$.portion_g"},
        {R"({"portions_per_pack": 0})", "$.portions_per_pack"},
        {R"([1, 2])", "expected one JSON object"},
        {R"({"fat": 3)", "not valid JSON"},
        {R"({"fat": true})", "$.fat: expected a number, found true"},
        // Read strictly: a key given twice, nesting beyond 64, a number beyond a double.
        {R"({"fat": 3, "salt": 1, "fat": 30})", "$.fat: this key is given twice"},
        {R"({"fat": 1e400})", "$.fat: not valid JSON"},
        // Beyond what 100 g can hold, or a part beyond its whole.
        {R"({"salt": 400})", "$.salt: expected at most 100"},
        {R"({"fat": 1e30})", "$.fat: expected at most 100"},
        {R"({"fat": 1e39})", "$.fat: expected at most 100"},
        {R"({"sodium_mg": 100001})", "$.sodium_mg: expected at most 100000"},
        {R"({"energy_kj": 3701})", "$.energy_kj: expected at most 3700"},
        {R"({"portion_g": 1e39})", "$.portion_g: expected at most"},
        {R"({"fat": 15, "saturates": 20})", "$.saturates: 20 is more than the 15 of fat"},
        {R"({"fat": 15, "trans_fat": 16})", "$.trans_fat: 16 is more than the 15 of fat"},
        {R"({"carbohydrate": 10, "sugars": 12})", "$.sugars: 12 is more than the 10 of carb"},
        {R"({"sugars": 10, "added_sugars": 12})", "$.added_sugars: 12 is more than the 10 of"},
        {R"({"total_carbohydrate": 10, "fibre": 11})", "$.fibre: 11 is more than the 10 of total"},
        {R"({"fat": 50, "carbohydrate": 40, "protein": 13})", "add up to 103 g in 100 g"},
        {R"({"energy_kj": 1000, "energy_kcal": 431})", "$.energy_kcal: 431 kcal is 1803 kJ"},
    };
    for (const Case& c : cases) {
        const auto r = Nutrients::parse(c.json);
        ASSERT_FALSE(r.ok()) << c.json;
        EXPECT_NE(r.error().description.find(c.named), std::string::npos)
            << c.json << " -> " << r.error().description;
        // Parse errors share the "SetNutrients: " prefix; the missing-value reports add "$: "
        // after it.
        EXPECT_EQ(r.error().description.rfind("SetNutrients: ", 0), 0u);
    }
}

// ---- UK front of pack: Department of Health guide, 2013, updated 2016 -------------------------

TEST(FrontOfPackLights, FoodAndDrinkCriteriaAtTheirBoundaries) {
    // The portion is optional, in g for food and in ml for a drink. The drink flag switches to the
    // drink thresholds.
    struct Case {
        FopNutrient n;
        double per100;
        std::optional<double> portion;
        bool drink;
        FopLight light;
        const char* source;
    };
    using L = FopLight;
    using N = FopNutrient;
    // A portion over 100 g for food or 150 ml for a drink is also tested per portion. It is red
    // above 30 % or 15 % of the reference intake. For example, 8.4 g × 2.5 = 21 g fat equals 30 %
    // of 70 g and stays amber. Drink limits are the food ones halved, except the low salt limit.
    const Case cases[] = {
        {N::Fat, 3.0, {}, false, L::Green, "food fat <= 3.0 g low"},
        {N::Fat, 3.1, {}, false, L::Amber, "food fat > 3.0 g medium"},
        {N::Fat, 17.5, {}, false, L::Amber, "food fat <= 17.5 g medium"},
        {N::Fat, 17.6, {}, false, L::Red, "food fat > 17.5 g high"},
        {N::Saturates, 1.5, {}, false, L::Green, "food saturates <= 1.5 g"},
        {N::Saturates, 5.0, {}, false, L::Amber, "food saturates <= 5.0 g"},
        {N::Saturates, 5.1, {}, false, L::Red, "food saturates > 5.0 g"},
        {N::Sugars, 5.0, {}, false, L::Green, "food sugars <= 5.0 g"},
        {N::Sugars, 22.5, {}, false, L::Amber, "food sugars <= 22.5 g"},
        {N::Sugars, 22.6, {}, false, L::Red, "food sugars > 22.5 g"},
        {N::Salt, 0.3, {}, false, L::Green, "food salt <= 0.3 g"},
        {N::Salt, 0.31, {}, false, L::Amber, "food salt > 0.3 g"},
        {N::Salt, 1.5, {}, false, L::Amber, "food salt <= 1.5 g"},
        {N::Salt, 1.51, {}, false, L::Red, "food salt > 1.5 g"},
        {N::Fat, 10, 250, false, L::Red, "250 g portion: 25 g fat > 30 % RI (21 g)"},
        {N::Fat, 8.4, 250, false, L::Amber, "250 g portion: 21 g fat, not more than 21 g"},
        {N::Fat, 20, 100, false, L::Red, "100 g portion: per 100 g only, high"},
        {N::Fat, 15, 100, false, L::Amber, "100 g portion is not over 100 g"},
        {N::Sugars, 11, 300, false, L::Red, "300 g portion: 33 g sugars > 27 g"},
        {N::Salt, 0.7, 300, false, L::Red, "300 g portion: 2.1 g salt > 1.8 g"},
        {N::Fat, 1.5, {}, true, L::Green, "drink fat <= 1.5 g"},
        {N::Fat, 1.6, {}, true, L::Amber, "drink fat > 1.5 g"},
        {N::Fat, 8.75, {}, true, L::Amber, "drink fat <= 8.75 g"},
        {N::Fat, 8.8, {}, true, L::Red, "drink fat > 8.75 g"},
        {N::Saturates, 0.75, {}, true, L::Green, "drink saturates <= 0.75 g"},
        {N::Saturates, 2.6, {}, true, L::Red, "drink saturates > 2.5 g"},
        {N::Sugars, 2.5, {}, true, L::Green, "drink sugars <= 2.5 g"},
        {N::Sugars, 11.25, {}, true, L::Amber, "drink sugars <= 11.25 g"},
        {N::Sugars, 11.3, {}, true, L::Red, "drink sugars > 11.25 g"},
        {N::Salt, 0.3, {}, true, L::Green, "drink salt low is not halved: <= 0.3 g"},
        {N::Salt, 0.75, {}, true, L::Amber, "drink salt <= 0.75 g"},
        {N::Salt, 0.76, {}, true, L::Red, "drink salt > 0.75 g"},
        {N::Sugars, 5, 330, true, L::Red, "330 ml: 16.5 g sugars > 15 % RI (13.5 g)"},
        {N::Sugars, 5, 150, true, L::Amber, "150 ml is not over 150 ml"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrontOfPack::light(c.n, c.per100, c.portion, c.drink), c.light) << c.source;
}

TEST(FrontOfPackLights, LozengesPerPortionWithWordsAndPercentages) {
    // The lozenges come in the order energy, fat, saturates, sugars, salt, with values per 45 g
    // portion.
    const auto l = FrontOfPack::lozenges(parsed(R"({"energy_kj": 1850, "energy_kcal": 441,
        "fat": 16.2, "saturates": 3.1, "sugars": 18.4, "salt": 0.25, "portion_g": 45})"));
    EXPECT_EQ(l[0].value, "833kJ");
    // 441 × 0.45 = 198.45, which shows as 198.
    EXPECT_EQ(l[0].kcal, "198kcal");
    EXPECT_EQ(l[0].light, FopLight::White); // energy is never coloured
    EXPECT_EQ(l[0].percent, "10%");
    EXPECT_EQ(l[1].value, "7.3g");
    // The colour follows the per 100 g figure: 16.2 g of fat is above 3.0 and not above 17.5, so
    // it is amber.
    EXPECT_EQ(l[1].light, FopLight::Amber);
    EXPECT_EQ(l[1].word, "MED");
    EXPECT_EQ(l[1].percent, "10%");
    EXPECT_EQ(l[2].light, FopLight::Amber);
    EXPECT_EQ(l[3].light, FopLight::Amber);
    // Sugars: 18.4 × 0.45 = 8.28 g of 90 g is 9.2 %, which gives 9 %.
    EXPECT_EQ(l[3].percent, "9%");
    EXPECT_EQ(l[4].value, "0.11g");
    // 0.25 g of salt per 100 g is within the 0.3 g low limit.
    EXPECT_EQ(l[4].light, FopLight::Green);
    EXPECT_EQ(l[4].word, "LOW");
    EXPECT_EQ(l[4].percent, "2%");
}

// ---- US: 21 CFR 101.9(c) as amended in 2016 --------------------------------------------------

TEST(UsRounding, EachRuleAtAndAroundItsBoundaries) {
    // text is the whole declared figure with its unit and no space. Calories are a bare number.
    struct Case {
        UsNutrient n;
        double amount;
        const char* text;
        const char* source;
    };
    using N = UsNutrient;
    // A whole result drops its decimal: 1.2 g saturated fat gives "1g" and 2.0 mcg vitamin D gives
    // "2mcg". Cholesterol from 2 to 5 mg inclusive becomes a "less than 5mg" text instead of a
    // number.
    const Case cases[] = {
        {N::Calories, 4, "0", "(c)(1): < 5 kcal is 0"},
        {N::Calories, 5, "5", "(c)(1): <= 50 kcal to 5"},
        {N::Calories, 47, "45", "(c)(1): 47 to 45"},
        {N::Calories, 50, "50", "(c)(1): 50 to 5"},
        {N::Calories, 52, "50", "(c)(1): > 50 kcal to 10"},
        {N::Calories, 55, "60", "(c)(1): halves up"},
        {N::TotalFat, 0.4, "0g", "(c)(2): < 0.5 g is 0"},
        {N::TotalFat, 0.5, "0.5g", "(c)(2): < 5 g to 0.5 g"},
        {N::TotalFat, 4.3, "4.5g", "(c)(2): 4.3 to 4.5"},
        {N::TotalFat, 4.9, "5g", "(c)(2): rounds to 5 g"},
        {N::TotalFat, 5.4, "5g", "(c)(2): >= 5 g to 1 g"},
        {N::SaturatedFat, 1.2, "1g", "(c)(2): 1.0 shown as 1g"},
        {N::TransFat, 0.3, "0g", "(c)(2): trans fat < 0.5 g"},
        {N::Cholesterol, 1.9, "0mg", "(c)(3): < 2 mg is 0"},
        {N::Cholesterol, 2, "less than 5mg", "(c)(3): 2 to 5 mg"},
        {N::Cholesterol, 3, "less than 5mg", "(c)(3): 3 mg"},
        {N::Cholesterol, 5, "less than 5mg", "(c)(3): 5 mg"},
        {N::Cholesterol, 6, "5mg", "(c)(3): > 5 mg to 5 mg"},
        {N::Cholesterol, 8, "10mg", "(c)(3): to 5 mg"},
        {N::Sodium, 4, "0mg", "(c)(4): < 5 mg is 0"},
        {N::Sodium, 137, "135mg", "(c)(4): 5 to 140 mg to 5"},
        {N::Sodium, 140, "140mg", "(c)(4): 140 mg"},
        {N::Sodium, 142, "140mg", "(c)(4): > 140 mg to 10"},
        {N::Sodium, 146, "150mg", "(c)(4): halves up"},
        {N::Potassium, 137, "135mg", "(c)(5): as sodium"},
        {N::TotalCarbohydrate, 0.4, "0g", "(c)(6): < 0.5 g is 0"},
        {N::TotalCarbohydrate, 0.5, "less than 1g", "(c)(6): < 1 g"},
        {N::DietaryFiber, 0.9, "less than 1g", "(c)(6): < 1 g"},
        {N::TotalSugars, 1, "1g", "(c)(6): to 1 g"},
        {N::AddedSugars, 7.5, "8g", "(c)(6): halves up"},
        {N::Protein, 0.7, "less than 1g", "(c)(7)"},
        {N::Protein, 5.4, "5g", "(c)(7): to 1 g"},
        {N::VitaminD, 2.14, "2.1mcg", "vitamin D to 0.1 mcg"},
        {N::VitaminD, 2.0, "2mcg", "vitamin D whole"},
        {N::Calcium, 264, "260mg", "calcium to 10 mg"},
        {N::Iron, 1.66, "1.7mg", "iron to 0.1 mg"},
    };
    // declare returns both text and percent; this test checks the text only.
    for (const Case& c : cases)
        EXPECT_EQ(UsNutritionFacts::declare(c.n, c.amount).text, c.text) << c.source;
}

TEST(UsRounding, PercentDailyValues) {
    struct Case {
        UsNutrient n;
        double amount;
        const char* percent;
        const char* source;
    };
    using N = UsNutrient;
    // Most percentages start from the declared, already rounded amount, so 4.3 g of fat counts as
    // 4.5 g. Cholesterol starts from the raw amount. Nutrients without a daily value get an empty
    // text, not "0%".
    const Case cases[] = {
        {N::TotalFat, 4.3, "6%", "4.5 g of 78 g: 5.8 % to 1 %"},
        {N::TotalFat, 0.4, "0%", "declared 0 g gives 0 %"},
        {N::SaturatedFat, 3, "15%", "DV 20 g"},
        {N::Cholesterol, 3, "1%", "3 mg of 300 mg, from the amount itself"},
        {N::Sodium, 142, "6%", "140 mg of 2300 mg"},
        {N::TotalCarbohydrate, 37, "13%", "DV 275 g"},
        {N::DietaryFiber, 4, "14%", "DV 28 g"},
        {N::AddedSugars, 10, "20%", "DV 50 g"},
        {N::TotalSugars, 12, "", "no DV"},
        {N::TransFat, 1, "", "no DV"},
        {N::Protein, 5, "", "no %DV without a claim"},
        {N::VitaminD, 2, "10%", "2 of 20 mcg: 10 %, to 2 %"},
        {N::VitaminD, 1.5, "8%", "7.5 % to the nearest 2 %"},
        {N::Calcium, 260, "20%", "260 of 1300 mg: 20 %, to 5 %"},
        {N::Calcium, 300, "25%", "23.1 % to the nearest 5 %"},
        {N::Iron, 10, "60%", "55.6 % to the nearest 10 %"},
        {N::Potassium, 240, "6%", "5.1 % to the nearest 2 %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UsNutritionFacts::declare(c.n, c.amount).percent, c.percent) << c.source;
}

TEST(UsFacts, PerServingFromTheSameRawValues) {
    // With portion_g 55, each value is the per 100 g figure × 0.55, then US-rounded. Sodium gives
    // 55 mg, which is already a multiple of 5 within the 5–140 mg band. Trans fat is not given, so
    // it declares "0g".
    const UsFacts f = UsNutritionFacts::facts(parsed(R"j({"energy_kcal": 441, "fat": 16.2,
        "saturates": 3.1, "carbohydrate": 61.5, "sugars": 18.4, "added_sugars": 12,
        "fibre": 7.6, "protein": 9.8, "sodium_mg": 100, "calcium_mg": 50, "iron_mg": 3.6,
        "potassium_mg": 380, "portion_g": 55, "portion_text": "2/3 cup (55g)",
        "portions_per_pack": 8.2})j"));
    EXPECT_EQ(f.servingSize, "2/3 cup (55g)");
    // 8.2 servings gives "about 8" and 3.3 gives "about 3.5", while an exact 6 has no "about".
    EXPECT_EQ(f.servingsPerPack, "about 8");
    EXPECT_EQ(f[UsNutrient::Calories].text, "240"); // 242.55
    EXPECT_EQ(f[UsNutrient::TotalFat].text, "9g");  // 8.91
    EXPECT_EQ(f[UsNutrient::Sodium].text, "55mg");  // 55
    EXPECT_EQ(f[UsNutrient::TransFat].text, "0g");
    EXPECT_EQ(f[UsNutrient::AddedSugars].text, "7g"); // 6.6
    EXPECT_EQ(f.rows.front().first, UsNutrient::Calories);
    // Fifteen rows, starting with Calories.
    EXPECT_EQ(f.rows.size(), 15u);
    EXPECT_EQ(UsNutritionFacts::facts(parsed(R"({"portions_per_pack": 3.3})")).servingsPerPack,
              "about 3.5");
    EXPECT_EQ(UsNutritionFacts::facts(parsed(R"({"portions_per_pack": 6})")).servingsPerPack, "6");
    // With no portion_g, the serving size falls back to "100g".
    EXPECT_EQ(UsNutritionFacts::facts(parsed(R"({})")).servingSize, "100g");
}

} // namespace
