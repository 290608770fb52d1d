#pragma once
// A label file of one 100 x 50 mm label a sheet, 5 mm in, on `printer`, with `controls`: the
// smallest file a check of its elements needs.

#include <nlohmann/json.hpp>
#include <string>

namespace bw::test {

inline std::string oneLabelFile(const std::string& printer, const nlohmann::json& controls) {
    const nlohmann::json file = {{"format", "bwctrls-label"},
                                 {"version", 1},
                                 {"page",
                                  {{"printer", printer},
                                   {"across", 1},
                                   {"down", 1},
                                   {"firstTop", 5},
                                   {"firstLeft", 5},
                                   {"hPitch", 100},
                                   {"vPitch", 50},
                                   {"unit", 6},
                                   {"orientation", 1},
                                   {"paper", 1},
                                   {"labelWidth", 100},
                                   {"labelHeight", 50}}},
                                 {"controls", controls}};
    return file.dump(2);
}

} // namespace bw::test
