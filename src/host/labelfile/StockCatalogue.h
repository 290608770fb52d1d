#pragma once
// The label stocks known by name (resources/stocks/stocks.json, made from the rules of
// stocks.txt by scripts/gen-stocks): generic sheets and thermal rolls, every figure of a
// layout written out in the stock's own unit. A label file's page may name one instead of
// typing its layout.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bw::host {

struct Stock {
    std::string name;
    std::vector<std::string> aliases;
    std::string kind;      // fill, sheet, roll or continuous: the rule that made the figures
    std::string paper;     // A3, A4, A5, Letter, Legal or roll
    std::int16_t unit = 6; // the page's unit codes: 5 inches, 6 millimetres
    double paperWidth = 0;
    double paperHeight = 0; // 0 on a continuous roll: the label file gives the length
    std::int16_t across = 1;
    std::int16_t down = 1;
    double labelWidth = 0;
    double labelHeight = 0; // 0 on a continuous roll
    double hPitch = 0;
    double vPitch = 0;
    double firstLeft = 0;
    double firstTop = 0;

    bool continuous() const { return labelHeight <= 0; }
    // Whether `name` is the stock's name or one of its aliases, ignoring letter case.
    bool isNamed(std::string_view name) const;
    // "70 x 37.125 mm, 3 x 8 on A4 (210 x 297 mm), pitch 70 x 37.125, first at 0, 0".
    std::string geometry() const;
};

class StockCatalogue {
public:
    // The catalogue built into the library.
    static const StockCatalogue& builtIn();
    // Reads a catalogue's JSON text; throws std::runtime_error naming the stock at fault.
    static StockCatalogue parse(std::string_view json);

    const std::vector<Stock>& stocks() const { return stocks_; }
    // The stock of that name or alias; none when there is no such stock.
    const Stock* find(std::string_view name) const;
    // The names nearest to `name` (fewest letters to change, a name containing it first),
    // at most `count`: for a name that is not found.
    std::vector<std::string> closest(std::string_view name, std::size_t count = 3) const;

private:
    std::vector<Stock> stocks_;
};

} // namespace bw::host
