#pragma once
// The content checks ("linters") that the GS1 syntax dictionary names for AI components:
// dates and times, the small value sets, pieces of a total, percent-encoding. The check digit
// (csum) is Gs1AiCheck's own. Checks that need registries (Company Prefix positions, country
// and currency codes, IBAN, coupons, co-ordinates, the alphanumeric check pair) are not here,
// so find() does not know them.

#include "barcodes/gs1/Gs1AiCheck.h"

#include <functional>
#include <string_view>

namespace bw {

struct Gs1Linter {
    std::string_view name;
    std::string_view expected; // what a value that fails it should have been
    std::function<bool(std::u32string_view)> passes;
    Gs1Fault fault = Gs1Fault::InvalidValue;
};

class Gs1Linters {
public:
    // The linter of that name; null for one not checked here.
    static const Gs1Linter* find(std::string_view name);
};

} // namespace bw
