// Raw nutrition values as a label file's SetNutrients gives them: any text, with keys given
// twice or nested thousands deep, is either refused with the key named or computed into the
// EU table, the front-of-pack lozenges and the US facts without failing; values that pass are
// possible ones, so nothing computed from them is infinite or NaN.

#include "nutrition/rules/EuNutritionTable.h"
#include "nutrition/rules/FrontOfPack.h"
#include "nutrition/rules/Nutrients.h"
#include "nutrition/rules/UsNutritionFacts.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const bw::Result<bw::Nutrients> values = bw::Nutrients::parse(input);
    if (!values) return 0;
    const bw::Nutrients& v = values.value();
    for (const auto panel : {bw::NutritionPanel::EuTable, bw::NutritionPanel::ShortList,
                             bw::NutritionPanel::FullList, bw::NutritionPanel::FrontOfPack,
                             bw::NutritionPanel::UsClassic, bw::NutritionPanel::Us2016})
        (void)v.missingFor(panel);
    if (!std::isfinite(v.kj()) || !std::isfinite(v.kcal())) std::abort();
    (void)v.energyWarning();
    for (const bw::EuRow& row : bw::EuNutritionTable::rows(v, ','))
        if (row.per100.find("inf") != std::string::npos ||
            row.per100.find("nan") != std::string::npos)
            std::abort();
    if (v.portionG) (void)bw::EuNutritionTable::headerMismatch(v.portionText, *v.portionG);
    (void)bw::FrontOfPack::lozenges(v);
    (void)bw::UsNutritionFacts::facts(v);
    return 0;
}
