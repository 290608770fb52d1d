// EanCode128: creation, the code text and its encoding.

#include "barcodes/elements/EanCode128.h"

#include "framework/base/HostError.h"
#include "framework/element/PrinterMeasuringContext.h"
#include "framework/errorlog/Guarded.h"

#include <algorithm>

namespace bw {

namespace {

constexpr std::string_view newElementCode = "(10)123456";

} // namespace

EanCode128::EanCode128(HostServices& host) : BarcodeElement("EanCode128", host, 1, 1) {
    newElement();
}

void EanCode128::initOwnProperties() {
    newElement();
}

// A new element has no counters until the host sets a token text.
void EanCode128::newElement() {
    setCodeTypeField(0); // GS1 from AI text
    text_ = newElementCode;
    ssccPrefix_.clear();
    counters_.clear();
    hasSSCC_ = false;
    codeStatus_ = 0;
    newBoxSettings();
    loadTables();
    GetEanCode();
}

void EanCode128::loadTables() {
    guarded(host(), tagFor("LoadTables"), [&] {
        encoder_.reset();
        encoder_.emplace(Code128Patterns::fromResources());
    });
}

// The symbol arrays of a failed encoding stay as they were; they are not shown.
void EanCode128::GetEanCode() {
    guarded(host(), tagFor("GetEanCode"), [&] {
        if (!encoder_)
            throw HostError(err::invalidProcedureCall, "The Code 128 tables are missing");
        Code128Symbol symbol = encoder_->GetEanCode(text_, static_cast<CodeTypes>(CodeType()));
        codeStatus_ = static_cast<std::int16_t>(symbol.status);
        codeError_ = std::move(symbol.error);
        if (!symbol.encoded()) return;
        if (std::string problem = serialReferenceProblem(); !problem.empty()) {
            codeStatus_ = static_cast<std::int16_t>(Code128Status::SerialReferenceUsedUp);
            codeError_ = std::move(problem);
            return;
        }
        codes_ = std::move(symbol.codes);
        bars_ = std::move(symbol.bars);
        readableText_ = std::move(symbol.readableText);
    });
}

bool EanCode128::freeForm() const {
    return CodeType() == static_cast<std::int16_t>(CodeTypes::ctCODE128FreeForm);
}

void EanCode128::setText(const std::string& value) {
    guarded(host(), tagFor("Text"), [&] {
        // Setting the same token text again must not restart its counters; once Text no
        // longer follows from it (a new code type put a sample there) it is taken again.
        if (value == counters_.tokenText() && text_ == derivedCode()) return;
        counters_.take(value);
        hasSSCC_ = value.find("(00)") != std::string::npos;
        text_ = derivedCode();
        recordChange("code");
        GetEanCode();
        RequestRedraw();
    });
}

void EanCode128::setCodeType(std::int16_t value) {
    guarded(host(), tagFor("CodeType"), [&] {
        setCodeTypeField(value);
        recordChange("CodeType");
        text_ = Gs1Encoder::sampleText(static_cast<CodeTypes>(value));
        GetEanCode();
        RequestRedraw();
    });
}

void EanCode128::setSSCCPrefix(const std::string& value) {
    guarded(host(), tagFor("SSCCPrefix"), [&] {
        const bool digits =
            std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!digits || value.size() == 1 || value.size() > 13)
            throw HostError(err::invalidProcedureCall,
                            "Invalid SSCCPrefix '" + value +
                                "', expecting the extension digit and the GS1 Company Prefix "
                                "(2 to 13 digits), or nothing");
        ssccPrefix_ = value;
        recordChange("SSCCPrefix");
        GetEanCode();
        RequestRedraw();
    });
}

std::string EanCode128::serialReferenceProblem() const {
    if (ssccPrefix_.empty()) return {};
    for (std::size_t at = text_.find("(00)"); at != std::string::npos;
         at = text_.find("(00)", at + 1)) {
        const std::string sscc = text_.substr(at + 4, 18);
        if (sscc.starts_with(ssccPrefix_)) continue;
        return "The SSCC " + sscc + " at position " + std::to_string(at + 1) +
               " does not start with " + ssccPrefix_ +
               " (SSCCPrefix: extension digit and GS1 Company Prefix): its serial reference is "
               "used up, expecting a new serial range";
    }
    return {};
}

SymbolFacts EanCode128::symbolFacts() const {
    SymbolFacts f;
    const auto type = static_cast<CodeTypes>(CodeType());
    const bool plain = type == CodeTypes::ctCODE128C || type == CodeTypes::ctCODE128FreeForm;
    f.symbology = plain ? "Code 128" : "GS1-128";
    f.data = text_;
    // The line is spaced out character by character; a space between two spaces is data.
    for (std::size_t i = 0; i < readableText_.size(); i += 2) f.readable += readableText_[i];
    f.unitsBefore = 11;
    f.symbolUnits = static_cast<int>(11 * codes_.size() + 13);
    return f;
}

void EanCode128::LPrint(HDC hdc) {
    BarcodeElement::LPrint(hdc);
    // The box leaves the print layout at once, so the designer never shows it.
    if (hasSymbol()) PrepareLayout(PrinterMeasuringContext::prepare());
}

} // namespace bw
