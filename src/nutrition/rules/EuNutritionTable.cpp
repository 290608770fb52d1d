#include "nutrition/rules/EuNutritionTable.h"

#include "nutrition/rules/DeclaredValue.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace bw {

namespace {

// Rounding of the declared values: Commission guidance document on tolerances for nutrition
// labelling (December 2012), section 4, table "Rounding guidelines for nutrition labelling".
// At or below `floor` the value is declared as "<" + floorText; below `coarseFrom` it is
// rounded to `fineStep`, from there on to `coarseStep`.
struct EuRounding {
    std::string_view unit;
    double floor; // 0: no floor
    std::string_view floorText;
    double fineStep;
    int fineDecimals;
    double coarseFrom;
    double coarseStep;
    int coarseDecimals;
    std::optional<double> referenceIntake; // Regulation (EU) No 1169/2011, Annex XIII, Part B
};

constexpr EuRounding noRule{};

const EuRounding& rule(EuNutrient n) {
    // energy: to the nearest 1 kJ / 1 kcal
    static const EuRounding kj{" kJ", 0, "", 1, 0, 0, 1, 0, 8400};
    static const EuRounding kcal{" kcal", 0, "", 1, 0, 0, 1, 0, 2000};
    // fat, carbohydrate, sugars, protein, fibre: ≥ 10 g to 1 g; > 0.5 g to < 10 g to 0.1 g;
    // ≤ 0.5 g "<0.5 g"
    static const EuRounding fat{" g", 0.5, "<0.5", 0.1, 1, 10, 1, 0, 70};
    static const EuRounding carbohydrate{" g", 0.5, "<0.5", 0.1, 1, 10, 1, 0, 260};
    static const EuRounding sugars{" g", 0.5, "<0.5", 0.1, 1, 10, 1, 0, 90};
    static const EuRounding protein{" g", 0.5, "<0.5", 0.1, 1, 10, 1, 0, 50};
    static const EuRounding fibre{" g", 0.5, "<0.5", 0.1, 1, 10, 1, 0, std::nullopt};
    // saturates: ≥ 10 g to 1 g; > 0.1 g to < 10 g to 0.1 g; ≤ 0.1 g "<0.1 g"
    static const EuRounding saturates{" g", 0.1, "<0.1", 0.1, 1, 10, 1, 0, 20};
    // salt: ≥ 1 g to 0.1 g; > 0.0125 g to < 1 g to 0.01 g; ≤ 0.0125 g "<0.01 g"
    static const EuRounding salt{" g", 0.0125, "<0.01", 0.01, 2, 1, 0.1, 1, 6};
    switch (n) {
    case EuNutrient::EnergyKj:
        return kj;
    case EuNutrient::EnergyKcal:
        return kcal;
    case EuNutrient::Fat:
        return fat;
    case EuNutrient::Saturates:
        return saturates;
    case EuNutrient::Carbohydrate:
        return carbohydrate;
    case EuNutrient::Sugars:
        return sugars;
    case EuNutrient::Fibre:
        return fibre;
    case EuNutrient::Protein:
        return protein;
    case EuNutrient::Salt:
        return salt;
    }
    return noRule;
}

} // namespace

std::string EuNutritionTable::declare(EuNutrient n, double amount, char point) {
    const EuRounding& r = rule(n);
    if (r.floor > 0 && amount <= r.floor) {
        std::string low(r.floorText);
        for (char& c : low)
            if (c == '.') c = point;
        return low + std::string(r.unit);
    }
    if (r.coarseFrom > 0 && amount < r.coarseFrom) {
        const double fine = DeclaredValue::nearest(amount, r.fineStep);
        // A value that rounds up into the next band is declared as that band declares it.
        if (fine < r.coarseFrom) return DeclaredValue::text(fine, r.fineDecimals, r.unit, point);
    }
    return DeclaredValue::text(DeclaredValue::nearest(amount, r.coarseStep), r.coarseDecimals,
                               r.unit, point);
}

std::optional<double> EuNutritionTable::referenceIntake(EuNutrient n) {
    return rule(n).referenceIntake;
}

// Percentages of the reference intake are taken from the unrounded amounts and given to the
// whole per cent; a share that rounds to 0 is declared "<1%" rather than as nothing at all.
std::string EuNutritionTable::percentRi(EuNutrient n, double amount) {
    const auto ri = referenceIntake(n);
    if (!ri) return {};
    const double percent = amount / *ri * 100;
    if (percent < 0.5) return "<1%";
    return DeclaredValue::text(DeclaredValue::nearest(percent, 1), 0, "%");
}

std::optional<std::string> EuNutritionTable::headerMismatch(std::string_view header,
                                                            double portionSize) {
    const std::size_t digit = header.find_first_of("0123456789");
    if (digit == std::string_view::npos) return std::nullopt;
    std::size_t end = digit;
    while (end < header.size() && (std::isdigit(static_cast<unsigned char>(header[end])) ||
                                   header[end] == '.' || header[end] == ','))
        ++end;
    std::string number(header.substr(digit, end - digit));
    for (char& c : number)
        if (c == ',') c = '.';
    const double named = std::strtod(number.c_str(), nullptr);
    if (std::abs(named - portionSize) < 0.5) return std::nullopt;
    return "the per-portion header \"" + std::string(header) + "\" names " + number +
           ", but the values are for a portion of " + DeclaredValue::text(portionSize, 0, "") +
           " (portion_g)";
}

std::string EuNutritionTable::portionsLine(double portions, double portionSize,
                                           std::string_view unit, char point) {
    const double whole = DeclaredValue::nearest(portions, 1);
    const std::string count = whole == portions ? DeclaredValue::text(whole, 0, "")
                              : whole >= 1      ? "about " + DeclaredValue::text(whole, 0, "")
                                           : "about " + DeclaredValue::text(portions, 1, "", point);
    return "This pack contains " + count + (whole == 1 && count == "1" ? " portion" : " portions") +
           " of " + DeclaredValue::text(portionSize, 0, unit, point);
}

std::vector<EuRow> EuNutritionTable::rows(const Nutrients& v, char point) {
    struct Line {
        std::string_view name;
        EuNutrient nutrient;
        std::optional<double> amount;
    };
    const std::array<Line, 9> lines{{
        {"Energy", EuNutrient::EnergyKj, v.kj()},
        {"", EuNutrient::EnergyKcal, v.kcal()},
        {"Fat", EuNutrient::Fat, v.fat.value_or(0)},
        {"of which saturates", EuNutrient::Saturates, v.saturates.value_or(0)},
        {"Carbohydrate", EuNutrient::Carbohydrate, v.euCarbohydrate().value_or(0)},
        {"of which sugars", EuNutrient::Sugars, v.sugars.value_or(0)},
        {"Fibre", EuNutrient::Fibre, v.fibre}, // only when given (Article 30(2))
        {"Protein", EuNutrient::Protein, v.protein.value_or(0)},
        {"Salt", EuNutrient::Salt, v.saltG().value_or(0)},
    }};
    std::vector<EuRow> out;
    for (const Line& l : lines) {
        if (!l.amount) continue;
        EuRow row{std::string(l.name), declare(l.nutrient, *l.amount, point), {}, {}};
        if (const auto portion = v.perPortion(*l.amount)) {
            row.perPortion = declare(l.nutrient, *portion, point);
            // One percentage for energy, on its kJ line.
            if (l.nutrient != EuNutrient::EnergyKcal)
                row.percentRi = percentRi(l.nutrient, *portion);
        }
        out.push_back(std::move(row));
    }
    return out;
}

} // namespace bw
