// Raw nutrition values as a label file's SetNutrients gives them: any text is either refused
// with the key named or computed into the EU table, the front-of-pack lozenges and the US
// facts without failing.

#include "nutrition/rules/EuNutritionTable.h"
#include "nutrition/rules/FrontOfPack.h"
#include "nutrition/rules/Nutrients.h"
#include "nutrition/rules/UsNutritionFacts.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const bw::Result<bw::Nutrients> values = bw::Nutrients::parse(input);
    if (!values) return 0;
    (void)bw::EuNutritionTable::rows(values.value(), ',');
    (void)bw::FrontOfPack::lozenges(values.value());
    (void)bw::UsNutritionFacts::facts(values.value());
    return 0;
}
