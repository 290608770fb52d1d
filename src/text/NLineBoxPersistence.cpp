// NLineBox: its keys in the property bag, each read and written with one default.

#include "framework/element/FontSizeRange.h"
#include "text/NLineBox.h"

#include <algorithm>

namespace bw {

void NLineBox::initOwnProperties() {
    lines_.clear();
    keys_.clear();
    widths_.clear();
    font_ = FontDesc{}; // the container's ambient font, named "Arial"
    fontMinimum_ = FontSizeRange::smallestTwips;
    fontMaximum_ = FontSizeRange::largestTwips;
    justification_ = justifications::JLeft;
    lineSpacing_ = linespacings::LCentred;
    singleLine_ = false;
    fixLineHeight_ = linespace_ = 0;
    fittedHeight_ = 0;
    textWidth_ = 0;
}

void NLineBox::readOwnProperties(const PropertyReader& in) {
    justification_ = in.readInteger("justification", justifications::JCentred);
    lineSpacing_ = in.readInteger("LineSpacing", linespacings::LCentred);
    singleLine_ = in.readBool("SingleLine", false);
    font_ = in.readFont("Font", FontDesc{});
    fontMinimum_ = std::max(FontSizeRange::smallestTwips,
                            in.readLong("FontMinimum", FontSizeRange::smallestTwips));
    fontMaximum_ = std::clamp(in.readLong("FontMaximum", FontSizeRange::largestTwips),
                              std::min(fontMinimum_, FontSizeRange::largestTwips),
                              FontSizeRange::largestTwips);
    fixLineHeight_ = in.readSingle("FixLineHeight", 0);
    linespace_ = in.readSingle("linespace", 0);
    fittedHeight_ = in.readSingle("TextHeight", 0) * 20.0;
    textWidth_ = in.readInteger("TextWidth", 0);
    longestLineLoaded_ = in.readLong("LongestLine", 0);
}

void NLineBox::writeOwnProperties(PropertyBag& bag) const {
    bag.write("justification", justification_, justifications::JCentred);
    bag.write("LineSpacing", lineSpacing_, linespacings::LCentred);
    bag.write("SingleLine", singleLine_, false);
    bag.write("Font", font_, FontDesc{});
    bag.write("FontMinimum", fontMinimum_, FontSizeRange::smallestTwips);
    bag.write("FontMaximum", fontMaximum_, FontSizeRange::largestTwips);
    bag.write("FixLineHeight", fixLineHeight_, 0.0f);
    bag.write("linespace", linespace_, 0.0f);
    bag.write("TextHeight", static_cast<float>(fittedHeight_ / 20.0), 0.0f);
    bag.write("TextWidth", textWidth_, std::int16_t{0});
    bag.write("LongestLine", longestLineLoaded_, std::int32_t{0});
}

} // namespace bw
