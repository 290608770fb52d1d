// GS1Code2D: its keys in the property bag, each with one default.

#include "barcodes/elements/GS1Code2D.h"
#include "barcodes/gs1/Gs1DigitalLink.h"

#include <array>

namespace bw {

namespace {

constexpr std::string_view defaultCode = "(01)09521234543213(10)ABC123(17)261231";

// The order of the other barcode elements, without CodeType.
constexpr std::array<std::string_view, 16> keyOrder{
    "BackColor",  "BorderStyle",   "code",       "Orientation",      "TextColor", "linespacing",
    "SingleLine", "justification", "CodeStatus", "AutoRefresh",      "Font",      "PHeight",
    "PWidth",     "PTop",          "PLeft",      "CurrentPrinterHdc"};

} // namespace

// "code" is the code text itself: counters stay off until the host sets the token text again.
// The code is encoded again, so a stored CodeStatus never counts.
void GS1Code2D::readOwnProperties(const PropertyReader& in) {
    text_ = in.readString("code", std::string(defaultCode));
    counters_.clear();
    const std::int32_t carrier = in.readLong("Carrier", 0);
    carrier_ =
        carrier < 0 || carrier > 0x7FFF ? std::int16_t{-1} : static_cast<std::int16_t>(carrier);
    domain_ = in.readString("Domain", std::string(Gs1DigitalLink::defaultDomain));
    humanReadable_ = in.readBool("HumanReadable", true);
    readBoxSettings(in);
    encode();
    if (AutoRefresh()) RequestRedraw();
}

void GS1Code2D::writeOwnProperties(PropertyBag& bag) const {
    writeInOrder(bag, keyOrder, [&](PropertyBag& b, std::string_view key) {
        if (key != "code") return false;
        b.write(key, text_, std::string(defaultCode));
        return true;
    });
    bag.write("Carrier", static_cast<std::int32_t>(carrier_), std::int32_t{0});
    bag.write("Domain", domain_, std::string(Gs1DigitalLink::defaultDomain));
    bag.write("HumanReadable", humanReadable_, true);
}

} // namespace bw
