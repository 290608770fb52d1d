#pragma once
// The nutrition declaration of a prepacked food in the EU and UK (Regulation (EU) No 1169/2011,
// Article 30 and Annex XV): its rows in the regulation's order, each value rounded as the
// Commission's guidance on tolerances and rounding (December 2012) asks, per 100 g, per
// portion and as a percentage of the reference intake of an average adult (Annex XIII, Part B).
// Pure computation: the panels draw what it returns.

#include "nutrition/rules/Nutrients.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

enum class EuNutrient {
    EnergyKj,
    EnergyKcal,
    Fat,
    Saturates,
    Carbohydrate,
    Sugars,
    Fibre,
    Protein,
    Salt
};

struct EuRow {
    std::string name;       // "Energy", "of which saturates"; "" for the kcal line of energy
    std::string per100;     // "1650 kJ", "9.5 g", "<0.5 g"
    std::string perPortion; // empty without a portion
    std::string percentRi;  // "20%", "<1%"; empty without a portion or a reference intake
};

class EuNutritionTable {
public:
    // A value as declared: "<0.5 g" below the lowest band, else rounded in its band with the
    // unit. A value whose rounding reaches the next band is declared in that band (9.96 g of
    // fat is "10 g", not "10.0 g"). `point` is the decimal point of the label's language.
    static std::string declare(EuNutrient n, double amount, char point = '.');
    // The reference intake of an average adult (Annex XIII, Part B); empty for fibre.
    static std::optional<double> referenceIntake(EuNutrient n);
    // The share of the reference intake, to the whole per cent, "<1%" below 0.5 %.
    static std::string percentRi(EuNutrient n, double amount);
    // The rows of the table: energy on two lines (kJ, then kcal), fat, of which saturates,
    // carbohydrate, of which sugars, fibre (when given), protein, salt.
    static std::vector<EuRow> rows(const Nutrients& values, char point = '.');
    // The line that gives per-portion values their number of portions: "This pack contains
    // 11 portions of 45g", "about 11" when the number is not whole.
    // When a per-portion header names another portion size than `portionSize` ("Per 30g
    // serving" over values for 45 g), what to say; empty when it names none or the same.
    static std::optional<std::string> headerMismatch(std::string_view header, double portionSize);
    static std::string portionsLine(double portions, double portionSize, std::string_view unit,
                                    char point = '.');
};

} // namespace bw
