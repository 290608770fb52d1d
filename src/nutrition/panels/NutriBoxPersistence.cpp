// NutriBox: a new panel's defaults and its keys in the property bag. The row titles and the
// values are not kept: a loaded panel shows the samples of its Layout until the host adds data.

#include "nutrition/panels/NutriBox.h"

namespace bw {

void NutriBox::initOwnProperties() {
    // One layout at the end rather than one per default.
    storeAutoRefresh(false);
    setEnabled(false);
    setFont(FontDesc{}); // the container's ambient font
    setBackStyle(0);
    setBorderStyle(BorderStyles::bsSingleline);
    layout_ = Layouts::Fulllist;
    setOrientation(orientations::Normal);
    setLineSpacing(linespacings::LTop);
    setBackColor(0xFFFFFF);
    justification_ = justifications::JLeft;
    LoadTexts();
    storeAutoRefresh(true);
    setDesignmode(false);
    fontMaximum_ = 432;
    fontMinimum_ = 0;
    surfaceFontName_ = "Arial";
    hasData_ = true; // the samples
    markLayoutStale();
}

void NutriBox::readOwnProperties(const PropertyReader& in) {
    const bool savedRefresh = in.readBool("AutoRefresh", true);
    storeAutoRefresh(false);
    for (Element* c : std::initializer_list<Element*>{&title_, &per100_, &perPack_, &names_,
                                                      &per100data_, &perpackdata_})
        c->setAutoRefresh(false);
    setLayout(in.readInteger("Layout", Layouts::Fulllist));
    setBackColor(in.readLong("BackColor", 0xFFFFFF));
    setEnabled(in.readBool("Enabled", false));
    setFont(in.readFont("Font", FontDesc{}));
    setBackStyle(in.readInteger("BackStyle", 0));
    setBorderStyle(in.readInteger("BorderStyle", BorderStyles::bsSingleline));
    setOrientation(in.readInteger("orientation", orientations::Normal));
    setLineSpacing(in.readInteger("linespacing", linespacings::LTop));
    // Stored only: the row-title column keeps its justification until Justification is set.
    justification_ = in.readInteger("Justification", justifications::JLeft);
    setTextColor(in.readLong("TextColor", 0));
    setFontMinimum(in.readInteger("FontMinimum", 0));
    setFontMaximum(in.readInteger("FontMaximum", 432));
    surfaceFontName_ = in.readString("FontName", "Arial");
    setDesignmode(in.readBool("Designmode", false));
    const std::int32_t printer = CurrentPrinterHdc();
    for (Element* c : std::initializer_list<Element*>{&title_, &per100_, &perPack_, &names_,
                                                      &per100data_, &perpackdata_})
        c->setCurrentPrinterHdc(printer);
    setAutoRefresh(true);
    storeAutoRefresh(savedRefresh);
}

// The base writes the print geometry, orientation, colours, border and printer.
// LineSpacing and the surface's font name are written too, so that a panel saved by a print
// run keeps what it was loaded with.
void NutriBox::writeOwnProperties(PropertyBag& bag) const {
    bag.write("Enabled", enabled_, false);
    bag.write("Font", font_, FontDesc{});
    bag.write("BackStyle", backStyle_, std::int16_t{0});
    bag.write("Layout", layout_, Layouts::Fulllist);
    bag.write("Justification", justification_, justifications::JLeft);
    bag.write("FontMinimum", fontMinimum_, std::int16_t{0});
    bag.write("FontMaximum", fontMaximum_, std::int16_t{432});
    bag.write("AutoRefresh", autoRefresh_, true);
    bag.write("Designmode", designmode(), false);
    bag.write("linespacing", lineSpacing_, linespacings::LTop);
    bag.write("FontName", surfaceFontName_, std::string("Arial"));
}

} // namespace bw
