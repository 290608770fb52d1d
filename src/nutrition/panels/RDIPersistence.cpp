// RDI: a new panel's defaults and its keys in the property bag. The texts, values, lights and
// colour words are not kept: a loaded panel shows the creation texts until the host fills it.

#include "nutrition/panels/RDI.h"

#include <algorithm>

namespace bw {

namespace {
constexpr std::int16_t minimumTwips = 1;
constexpr std::int16_t maximumTwips = 8640; // 432 points
} // namespace

void RDI::initOwnProperties() {
    Element::setAutoRefresh(false);
    storeBackColor(0xFFFFFF);
    fontMinimum_ = minimumTwips;
    fontMaximum_ = maximumTwips;
    lineSpacing_ = linespacings::LCentred;
    useBestFit_ = false;
    singleLine_ = false;
    setFont(FontDesc{}); // the container's ambient font
    font_.name = "Arial";
    setDesignmode(true);
    justification_ = justifications::JLeft;
    for (std::size_t i = 0; i < lozengeCount; ++i) {
        value_[i]->setText("0g");
        percent_[i]->setText("0%");
    }
    energyValues_.ClearLines();
    energyValues_.AddLine("0kj");
    energyValues_.AddLine("0kcal");
    markLayoutStale();
    Element::setAutoRefresh(true);
}

// Stored values do not reach the children; only the font is passed on.
void RDI::readOwnProperties(const PropertyReader& in) {
    justification_ = in.readInteger("justification", justifications::JCentred);
    fontMinimum_ = std::max(minimumTwips, in.readInteger("FontMinimum", minimumTwips));
    fontMaximum_ = std::min(maximumTwips, in.readInteger("FontMaximum", maximumTwips));
    fontMaximum_ = std::max(fontMaximum_, fontMinimum_);
    lineSpacing_ = in.readInteger("LineSpacing", linespacings::LCentred);
    useBestFit_ = in.readBool("UseBestFit", false);
    singleLine_ = in.readBool("SingleLine", false);
    setFont(in.readFont("Font", FontDesc{}));
    markLayoutStale();
    ReDraw();
}

void RDI::writeOwnProperties(PropertyBag& bag) const {
    bag.write("justification", justification_, justifications::JCentred);
    bag.write("FontMinimum", fontMinimum_, minimumTwips);
    bag.write("FontMaximum", fontMaximum_, maximumTwips);
    bag.write("LineSpacing", lineSpacing_, linespacings::LCentred);
    bag.write("UseBestFit", useBestFit_, false);
    bag.write("SingleLine", singleLine_, false);
    bag.write("Font", font_, FontDesc{});
}

} // namespace bw
