#pragma once
// The UK front-of-pack nutrition label: energy, fat, saturates, sugars and salt per portion,
// each with the share of the reference intake and, but for energy, a colour computed from the
// food's values: green (low), amber (medium) or red (high), as the Department of Health's
// "Guide to creating a front of pack (FoP) nutrition label for pre-packed products sold
// through retail outlets" (June 2013, updated November 2016) fixes them. Pure computation.

#include "nutrition/rules/Nutrients.h"

#include <array>
#include <cstdint>
#include <string>

namespace bw {

enum class FopNutrient { Fat, Saturates, Sugars, Salt };

// The lights as the RDI panel numbers them (0 white, 1 red, 2 amber, 3 green).
enum class FopLight : std::int16_t { White = 0, Red = 1, Amber = 2, Green = 3 };

struct FopLozenge {
    std::string title; // "Energy", "Fat", ...
    std::string value; // per portion (per 100 g without one): "7.7g"; energy: "812kJ"
    std::string kcal;  // energy only: "193kcal"
    FopLight light = FopLight::White;
    std::string word;    // "LOW", "MED", "HIGH"; empty for energy
    std::string percent; // "11%", "<1%"
};

class FrontOfPack {
public:
    // The light of a nutrient: from its value per 100 g (100 ml for a drink) and, for a
    // portion over 100 g (150 ml), from the share of the reference intake the portion holds.
    static FopLight light(FopNutrient n, double per100, std::optional<double> portionG, bool drink);
    static std::string_view word(FopLight light);
    // The five lozenges, energy first, in the order of the RDI panel.
    static std::array<FopLozenge, 5> lozenges(const Nutrients& values);
};

} // namespace bw
