// GS1Code2D: creation, the code, the carrier and the domain, and the encoding.

#include "barcodes/elements/GS1Code2D.h"

#include "barcodes/gs1/Gs1DigitalLink.h"
#include "framework/base/Rounding.h"
#include "framework/element/PrinterMeasuringContext.h"
#include "framework/errorlog/Guarded.h"

#include <cmath>

namespace bw {

namespace {

// This is also the persistence default for "code" and the sample code the member table gives its
// shared members.
constexpr std::string_view newElementCode = "(01)09521234543213(10)ABC123(17)261231";

} // namespace

// Encodes the sample at once, so a fresh element has a symbol before any property is read.
GS1Code2D::GS1Code2D(HostServices& host) : BarcodeElement("GS1Code2D", host, 1, 1) {
    newElement();
}

void GS1Code2D::initOwnProperties() {
    newElement();
}

// A new element has no counters until the host sets a token text.
void GS1Code2D::newElement() {
    // The fields are set before encode, which reads text_, carrier_ and domain_; clearing the
    // counters leaves no token text until setText.
    text_ = newElementCode;
    counters_.clear();
    carrier_ = static_cast<std::int16_t>(Gs1Carrier::DataMatrix);
    domain_ = Gs1DigitalLink::defaultDomain;
    humanReadable_ = true;
    newBoxSettings();
    encode();
}

void GS1Code2D::encode() {
    // If the encoder throws, the assignment does not happen and symbol_ keeps its previous symbol.
    guarded(host(), tagFor("Encode"), [&] {
        symbol_ = Gs1MatrixEncoder::encode(text_, static_cast<Gs1Carrier>(carrier_), domain_);
    });
}

void GS1Code2D::setText(const std::string& value) {
    guarded(host(), tagFor("Text"), [&] {
        // The call is skipped only when both conditions hold: after the production date moves,
        // date tokens change derivedCode, so the same token text is taken again.
        if (value == counters_.tokenText() && text_ == derivedCode()) return;
        // The counters take the token text first because derivedCode reads it.
        counters_.take(value);
        text_ = derivedCode();
        recordChange("code");
        encode();
        RequestRedraw();
    });
}

void GS1Code2D::setCarrier(std::int16_t value) {
    guarded(host(), tagFor("Carrier"), [&] {
        carrier_ = value;
        recordChange("Carrier");
        encode();
        RequestRedraw();
    });
}

void GS1Code2D::setDomain(const std::string& value) {
    guarded(host(), tagFor("Domain"), [&] {
        domain_ = value;
        recordChange("Domain");
        encode();
        RequestRedraw();
    });
}

// There is no encode here: HumanReadable only chooses the readable line in symbolFacts and the
// layout input.
void GS1Code2D::setHumanReadable(bool value) {
    guarded(host(), tagFor("HumanReadable"), [&] {
        humanReadable_ = value;
        recordChange("HumanReadable");
        RequestRedraw();
    });
}

// For example, 18 columns with the 1-module Data Matrix quiet zone give 20 units; 21 QR columns
// with a quiet zone of 4 give 29.
int GS1Code2D::symbolUnits() const {
    return symbol_.columns + 2 * symbol_.quietModules;
}

SymbolFacts GS1Code2D::symbolFacts() const {
    SymbolFacts f;
    f.symbology = symbol_.symbology;
    f.data = symbol_.elementText;
    f.readable = humanReadable_ ? symbol_.readable : std::string();
    f.unitsBefore = symbol_.quietModules;
    f.symbolUnits = symbol_.columns;
    f.barShare = 1;
    return f;
}

// Shared by layOut, with the designer area, and printLayout, with PWidth and PHeight, so both lay
// out the same symbol.
MatrixLayout::Input GS1Code2D::layoutInput(double areaWidth, double areaHeight,
                                           const DotPitch& pitch) const {
    return {.areaWidth = areaWidth,
            .areaHeight = areaHeight,
            .printWidth = PWidth(),
            .printHeight = PHeight(),
            .twipsPerDotX = pitch.x,
            .twipsPerDotY = pitch.y,
            .orientation = orientation(),
            .rows = symbol_.rows,
            .columns = symbol_.columns,
            .quiet = symbol_.quietModules,
            .readable = humanReadable_};
}

MatrixLayout GS1Code2D::printLayout(const DotPitch& pitch) const {
    return MatrixLayout::compute(layoutInput(PWidth(), PHeight(), pitch));
}

std::string GS1Code2D::narrownessProblem(const DotPitch& pitch) const {
    const MatrixLayout l = printLayout(pitch);
    if (l.fits()) return {};
    const auto twips = [](int dots, double pitchTwips) {
        return std::to_string(static_cast<std::int64_t>(std::ceil(dots * pitchTwips)));
    };
    const int needX = l.modulesAcross;
    // With pitch.x 9.6 and pitch.y 4.8 twips the rounded ratio is 2, so needY is twice modulesDown
    // in Y dots; the ratio never falls below 1.
    const int needY = std::max(1, roundToInt(pitch.x / pitch.y)) * l.modulesDown;
    // 1440 twips per inch over the pitch gives dpi, so 4.8 twips a dot gives 300; twips round up,
    // so 23 dots at 4.8 are reported as 111.
    return "too small at " + std::to_string(roundToInt(1440 / pitch.x)) + " dpi: the " +
           symbol_.symbology + " with its quiet zone needs " + std::to_string(needX) + " x " +
           std::to_string(needY) + " dots (" + twips(needX, pitch.x) + " x " +
           twips(needY, pitch.y) + " twips), the element has " + std::to_string(l.spaceDotsX) +
           " x " + std::to_string(l.spaceDotsY) + " dots for it" +
           (humanReadable_ ? " beside its readable line" : "");
}

void GS1Code2D::LPrint(HDC hdc) {
    BarcodeElement::LPrint(hdc);
    // The box leaves the print layout at once, so the designer never shows it.
    if (hasSymbol()) PrepareLayout(PrinterMeasuringContext::prepare());
}

} // namespace bw
