// EANCode: the code and its encoding, creation and the element's own properties.

#include "barcodes/elements/EANCode.h"

#include "framework/errorlog/Guarded.h"

#include <algorithm>

namespace bw {

namespace {

constexpr std::string_view defaultCode = "123456123456";

} // namespace

// Construction and initOwnProperties both reset the element to the same new-element state.
EANCode::EANCode(HostServices& host) : BarcodeElement("EANCode", host, 4, 2) {
    newElement();
}

void EANCode::initOwnProperties() {
    newElement();
}

// The order is needed because GetEanCode encodes the type and text set here with the encoder that
// loadTables has just built.
void EANCode::newElement() {
    setCodeTypeField(static_cast<std::int16_t>(CodeTypes::ctEAN13));
    text_ = defaultCode;
    newBoxSettings();
    loadTables();
    GetEanCode();
}

void EANCode::loadTables() {
    guarded(host(), tagFor("LoadTables"), [&] { encoder_ = EanEncoder(BarcodeTables::ean()); });
}

void EANCode::GetEanCode() {
    guarded(host(), tagFor("GetEanCode"), [&] {
        encoding_ = encoder_.GetEanCode(text_, type());
        // When the encoder asks for it, the text is emptied, so Text can be empty after a failed
        // encode.
        if (encoding_.emptiesText) text_.clear();
    });
}

void EANCode::setText(const std::string& value) {
    guarded(host(), tagFor("Text"), [&] {
        // An unchanged text returns early, so no change is recorded, nothing is re-encoded and
        // nothing is redrawn.
        if (value == text_) return;
        text_ = value;
        recordChange("code");
        GetEanCode();
        RequestRedraw();
    });
}

void EANCode::setCodeType(std::int16_t value) {
    guarded(host(), tagFor("CodeType"), [&] {
        setCodeTypeField(value);
        recordChange("CodeType");
        // Unlike setText, any value, even the current type, replaces the text with that type's
        // sample and re-encodes it.
        text_ = EanEncoder::sampleText(type());
        GetEanCode();
        RequestRedraw();
    });
}

SymbolFacts EANCode::symbolFacts() const {
    const EanEncoding& e = encoding_;
    const auto digits = [](std::string spaced) {
        std::erase(spaced, ' ');
        return spaced;
    };
    SymbolFacts f;
    f.unitsBefore = 8; // the element's margin before the symbol
    // EAN-8 spans 67 modules; every other type spans 95.
    f.symbolUnits = type() == CodeTypes::ctEAN8 ? 67 : 95;
    switch (type()) {
    case CodeTypes::ctEAN8:
        f.symbology = "EAN-8";
        f.data = e.code;
        // The digits helper strips the spaces inside each digit group, and the groups are then
        // joined with single spaces.
        f.readable = digits(e.leftDigits) + " " + digits(e.rightDigits);
        break;
    case CodeTypes::ctUPCA:
        f.symbology = "UPC-A";
        // UPC-A data drops the code's first character; min keeps substr in range when the code is
        // empty.
        f.data = e.code.substr(std::min<std::size_t>(1, e.code.size()));
        f.readable = e.leadDigit + " " + digits(e.leftDigits) + " " + digits(e.rightDigits) + " " +
                     e.trailDigit;
        break;
    default:
        f.symbology = "EAN-13";
        f.data = e.code;
        f.readable = e.leadDigit + " " + digits(e.leftDigits) + " " + digits(e.rightDigits);
        break;
    }
    return f;
}

bool EANCode::digitBoxShown(std::size_t i) const {
    // Box 3, the trailing digit, is hidden only for EAN-8; every other box shows for every type.
    return i != 3 || type() != CodeTypes::ctEAN8;
}

} // namespace bw
