#pragma once
// The label element that shows a GS1 2D symbol for retail checkouts: GS1 DataMatrix carrying
// AI element strings, or a GS1 Digital Link URI in a QR Code or a Data Matrix (Carrier). The
// data is written as for GS1-128, AIs in brackets: "(01)09521234543213(10)ABC123(17)261231".
// Modules are square, whole dots of the printer, with the GS1 quiet zone (1 module for Data
// Matrix, 4 for QR Code) inside the element; an optional box beneath the symbol carries the
// human-readable line: the element string in brackets, or the URI.
//
// Counters work as in the Code 128 element (the token text keeps them, Text is the code
// without tokens and spaces), except that a counter grows instead of wrapping: a serial must
// never repeat. A counter that grows the data past what its AI takes stops the element from
// printing (CodeStatus 3), and with it the run, before that label.

#include "barcodes/elements/BarcodeElement.h"
#include "barcodes/elements/TokenCounters.h"
#include "barcodes/symbols/Gs1MatrixEncoder.h"
#include "barcodes/symbols/MatrixLayout.h"
#include "framework/component/MemberTable.h"

#include <cstdint>
#include <string>

namespace bw {

class GS1Code2D : public BarcodeElement, public TableObject<GS1Code2D> {
public:
    explicit GS1Code2D(HostServices& host);

    static const MemberTable<GS1Code2D>& memberTable();

    // ---- Code ----------------------------------------------------------------------------
    const std::string& Text() const { return text_; }
    // Ignored when it is the token text already and Text still follows from it.
    void setText(const std::string& value);
    // 0 GS1 DataMatrix, 1 Digital Link QR, 2 Digital Link DataMatrix.
    std::int16_t Carrier() const { return carrier_; }
    void setCarrier(std::int16_t value);
    // The start of Digital Link URIs: "https://" and a host, with a path of its own if any.
    const std::string& Domain() const { return domain_; }
    void setDomain(const std::string& value);
    bool HumanReadable() const { return humanReadable_; }
    void setHumanReadable(bool value);

    std::int16_t CodeStatus() const override { return static_cast<std::int16_t>(symbol_.status); }
    bool hasSymbol() const override { return symbol_.encoded(); }
    std::string codeError() const override { return symbol_.error; }
    const Gs1MatrixSymbol& symbol() const { return symbol_; }
    const std::string& tokenText() const { return counters_.tokenText(); }

    // ---- Counters ------------------------------------------------------------------------
    bool HasLabelIncr() const { return counters_.hasLabelIncr(); }
    bool HasImpressionIncr() const { return counters_.hasImpressionIncr(); }
    std::string InsertIncrement(const std::string& s, std::int16_t i);
    void DoLabelIncrement();
    // Not trapped here: a failure reaches the print engine, which logs it.
    void DoImpressionIncrement();
    void DoResetIncr();

    // ---- Layout and printing -------------------------------------------------------------
    void LPrint(HDC hdc) override;
    const MatrixLayout& layout() const { return layout_; }
    // The layout for PWidth × PHeight in `pitch`'s dots.
    MatrixLayout printLayout(const DotPitch& pitch) const;
    // The symbol with its quiet zones across.
    int symbolUnits() const override;
    SymbolFacts symbolFacts() const override;
    // Why the symbol with its quiet zones (and the readable box) does not fit in whole dots.
    std::string narrownessProblem(const DotPitch& pitch) const override;
    bool digitBoxShown(std::size_t) const override { return humanReadable_ && hasSymbol(); }

    // A new production date gives the date tokens' AIs their new dates.
    void followClock() override;

protected:
    void layOut(const DotPitch& pitch) override;
    void paint(BarcodeCanvas& canvas, const ScopedPixelMapping& pixels, int width, int height,
               const BarcodeFrame& frame) override;
    std::string_view printRoutine() const override { return "LPrintMatrix"; }
    void initOwnProperties() override;
    void readOwnProperties(const PropertyReader& in) override;
    void writeOwnProperties(PropertyBag& bag) const override;

private:
    void newElement();
    void encode();
    // The code of the token text, its date tokens written out as YYMMDD for the production
    // date.
    std::string derivedCode() const;
    void codeFromTokens();
    MatrixLayout::Input layoutInput(double areaWidth, double areaHeight,
                                    const DotPitch& pitch) const;

    Gs1MatrixSymbol symbol_;
    MatrixLayout layout_;
    std::string text_;
    TokenCounters counters_{CounterCarry::Widen};
    std::int16_t carrier_ = 0;
    std::string domain_;
    bool humanReadable_ = true;
};

} // namespace bw
