// GS1 data checked against the AI table, then a GS1 DataMatrix or a Digital Link URI in a QR
// Code or Data Matrix, encoded by libzint.

#include "barcodes/symbols/Gs1MatrixEncoder.h"

#include "barcodes/gs1/Gs1DigitalLink.h"
#include "barcodes/symbols/Gs1Encoder.h"

#include <algorithm>
#include <memory>
#include <zint.h>

namespace bw {

namespace {

// This lets the unique_ptr in encodeSymbol free the zint symbol with ZBarcode_Delete on every
// return path.
struct SymbolDeleter {
    void operator()(zint_symbol* s) const noexcept { ZBarcode_Delete(s); }
};

// This is the same fault mapping as in Gs1Encoder::gs1DataFailure, onto the matrix statuses. Any
// fault without its own case becomes InvalidData.
Gs1MatrixStatus statusOf(Gs1Fault fault) {
    switch (fault) {
    case Gs1Fault::UnknownAi:
        return Gs1MatrixStatus::UnknownAi;
    case Gs1Fault::WrongLength:
        return Gs1MatrixStatus::WrongLength;
    case Gs1Fault::NotNumeric:
        return Gs1MatrixStatus::NotADigit;
    case Gs1Fault::WrongCheckDigit:
        return Gs1MatrixStatus::WrongCheckDigit;
    case Gs1Fault::TooLong:
        return Gs1MatrixStatus::TooLong;
    default:
        return Gs1MatrixStatus::InvalidData;
    }
}

bool allDigits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// GS1 General Specifications: a GTIN-8, -12 or -13 goes into the 14 digits of AI (01) with
// leading zeros; the check digit, weighted from the right, stays the same.
void padGtin(Gs1ElementString& e) {
    // A 12-digit GTIN such as "095212345431" gets two zeros in front: "00095212345431". Data of
    // any other length, or with a non-digit, is left for checkElement to judge.
    const std::size_t n = e.data.size();
    if (e.ai == "01" && (n == 8 || n == 12 || n == 13) && allDigits(e.data))
        e.data.insert(0, 14 - n, '0');
}

// check() calls this with '(' ')' for the element text, and encode() calls it with '[' ']' for the
// libzint GS1 input.
std::string bracketText(const std::vector<Gs1ElementString>& elements, char open, char close) {
    std::string out;
    for (const Gs1ElementString& e : elements) out += open + e.ai + close + e.data;
    return out;
}

// What a scanner sends for GS1 element strings: each AI and its data, with GS where an FNC1
// separates an AI without pre-defined length from the next.
std::string scannedElementStrings(const std::vector<Gs1ElementString>& elements) {
    std::string out;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        out += elements[i].ai + elements[i].data;
        // The last element never gets a GS, whatever its AI.
        if (i + 1 < elements.size() && Gs1AiCheck::needsSeparator(elements[i].ai)) out += '\x1D';
    }
    return out;
}

// Only status and error are set, so a failed symbol has 0 rows and no modules.
Gs1MatrixSymbol failed(Gs1MatrixStatus status, std::string error) {
    Gs1MatrixSymbol s;
    s.status = status;
    s.error = std::move(error);
    return s;
}

// libzint encodes `data`; GS1 mode takes the AIs in square brackets and its own checks are
// off, since ours ran first and know the AIs added since its table was written.
Gs1MatrixSymbol encodeSymbol(Gs1MatrixSymbol s, const std::string& data, bool qr, bool gs1) {
    const std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    // A failed allocation is reported under the TooLong status.
    if (!symbol) return failed(Gs1MatrixStatus::TooLong, "No memory for the symbol");
    zint_symbol& z = *symbol;
    z.symbology = qr ? BARCODE_QRCODE : BARCODE_DATAMATRIX;
    // In DATA_MODE the bytes of the URI are encoded unchanged.
    z.input_mode = gs1 ? GS1_MODE | GS1NOCHECK_MODE : DATA_MODE;
    z.eci = 0; // an ECI would change the symbology identifier a checkout expects
    if (qr)
        z.option_1 = 2; // error correction level M
    else
        z.option_3 = DM_SQUARE;
    const int status =
        ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                        static_cast<int>(data.size()));
    // Values below ZINT_ERROR are warnings, and the symbol is kept. Every error, not only a lack
    // of space, is reported as TooLong together with libzint's own text.
    if (status >= ZINT_ERROR)
        return failed(Gs1MatrixStatus::TooLong, "The data (" + std::to_string(data.size()) +
                                                    " characters) does not fit a " + s.symbology +
                                                    " symbol: " + z.errtxt +
                                                    ", expecting less data or another carrier");
    s.rows = z.rows;
    s.columns = z.width;
    s.modules.resize(static_cast<std::size_t>(z.rows) * static_cast<std::size_t>(z.width));
    for (int r = 0; r < z.rows; ++r)
        for (int c = 0; c < z.width; ++c)
            s.modules[static_cast<std::size_t>(r) * static_cast<std::size_t>(z.width) +
                      static_cast<std::size_t>(c)] =
                static_cast<std::uint8_t>((z.encoded_data[r][c / 8] >> (c % 8)) & 1);
    return s;
}

} // namespace

// Order: the bracket format first, then the split, and then each element is padded and checked;
// the first finding ends the loop. On failure, elementText stays empty and the elements may be
// only partly padded.
Gs1CheckedText Gs1MatrixEncoder::check(std::string_view bracketed) {
    Gs1CheckedText out;
    if (std::string problem = Gs1Encoder::aiFormatProblem(bracketed); !problem.empty()) {
        out.status = Gs1MatrixStatus::NotWellFormed;
        out.error = std::move(problem);
        return out;
    }
    // elementStrings runs only on text that passed the bracket check.
    out.elements = Gs1AiCheck::elementStrings(bracketed);
    for (Gs1ElementString& e : out.elements) {
        padGtin(e);
        if (std::optional<Gs1Finding> finding = Gs1AiCheck::checkElement(e)) {
            out.status = statusOf(finding->fault);
            out.error = std::move(finding->message);
            return out;
        }
    }
    out.elementText = bracketText(out.elements, '(', ')');
    return out;
}

Gs1MatrixEncoder::Uri Gs1MatrixEncoder::digitalLink(std::string_view bracketed,
                                                    std::string_view domain) {
    // The domain is checked before the data, so a bad domain is reported even when the data is
    // also faulty.
    if (std::string problem = Gs1DigitalLink::domainProblem(domain); !problem.empty())
        return {Gs1MatrixStatus::BadDomain, std::move(problem), {}};
    Gs1CheckedText checked = check(bracketed);
    if (checked.status != Gs1MatrixStatus::Encoded)
        return {checked.status, std::move(checked.error), {}};
    Gs1DigitalLinkUri built = Gs1DigitalLink::build(checked.elements, domain);
    // Gs1DigitalLink::build signals failure only through a non-empty error.
    if (!built.error.empty()) return {Gs1MatrixStatus::NotADigitalLink, std::move(built.error), {}};
    return {Gs1MatrixStatus::Encoded, {}, std::move(built.uri)};
}

Gs1MatrixSymbol Gs1MatrixEncoder::encode(std::string_view bracketed, Gs1Carrier carrier,
                                         std::string_view domain) {
    Gs1MatrixSymbol s;
    switch (carrier) {
    case Gs1Carrier::DataMatrix: {
        Gs1CheckedText checked = check(bracketed);
        if (checked.status != Gs1MatrixStatus::Encoded)
            return failed(checked.status, std::move(checked.error));
        s.symbology = "GS1 DataMatrix";
        s.symbologyIdentifier = "]d2";
        s.quietModules = 1;
        // The scanned text carries GS characters where the symbol has FNC1 separators.
        s.scanned = scannedElementStrings(checked.elements);
        s.elementText = checked.elementText;
        s.readable = checked.elementText;
        s.pairingWarnings = Gs1AiCheck::pairingWarnings(checked.elements);
        return encodeSymbol(std::move(s), bracketText(checked.elements, '[', ']'), false, true);
    }
    case Gs1Carrier::DigitalLinkQR:
    case Gs1Carrier::DigitalLinkDataMatrix: {
        Uri uri = digitalLink(bracketed, domain);
        if (uri.status != Gs1MatrixStatus::Encoded) return failed(uri.status, std::move(uri.error));
        const bool qr = carrier == Gs1Carrier::DigitalLinkQR;
        // check runs a second time only to get the elements and elementText. It cannot fail here,
        // because digitalLink already passed the same text through check.
        const Gs1CheckedText checked = check(bracketed);
        s.symbology = qr ? "QR Code" : "Data Matrix";
        s.symbologyIdentifier = qr ? "]Q1" : "]d1";
        s.quietModules = qr ? 4 : 1;
        s.scanned = uri.uri;
        s.elementText = checked.elementText;
        s.readable = uri.uri;
        s.pairingWarnings = Gs1AiCheck::pairingWarnings(checked.elements);
        // Passing false for gs1 encodes the URI bytes in plain mode.
        return encodeSymbol(std::move(s), uri.uri, qr, false);
    }
    }
    // This is reached only for a carrier value outside the three enumerators, such as a cast value
    // of 3.
    return failed(Gs1MatrixStatus::BadCarrier,
                  "Invalid carrier " + std::to_string(static_cast<int>(carrier)) +
                      ", expecting 0 (GS1 DataMatrix), 1 (Digital Link QR) or 2 (Digital Link "
                      "DataMatrix)");
}

} // namespace bw
