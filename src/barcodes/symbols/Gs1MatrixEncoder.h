#pragma once
// The encoder behind the GS1 2D element: GS1 data in brackets ("(01)09521234543213(10)ABC123")
// in, a module matrix out, as one of three carriers:
//   - GS1 DataMatrix: ECC 200 with FNC1 first and an FNC1 after every element string but the
//     last whose AI has no pre-defined length; a scanner sends "]d2" and the element string
//     with GS (hex 1D) in the place of those FNC1s;
//   - a GS1 Digital Link URI in a QR Code ("]Q1") or a Data Matrix ("]d1"), in plain mode
//     without an ECI.
// The data is checked against the GS1 AI table first (Gs1AiCheck), the URI is ours
// (Gs1DigitalLink); libzint only encodes the symbol, in its GS1 no-check mode for DataMatrix.
// A GTIN (01) of 8, 12 or 13 digits is padded with zeros to 14 first, which keeps its check
// digit. The required and exclusive AI pairings are returned as warnings: they hold across all
// the carriers on a pack. Nothing here knows how a symbol is drawn.

#include "barcodes/gs1/Gs1AiCheck.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

enum class Gs1Carrier : std::int16_t {
    DataMatrix = 0,            // GS1 DataMatrix with AI element strings
    DigitalLinkQR = 1,         // GS1 Digital Link URI in a QR Code
    DigitalLinkDataMatrix = 2, // GS1 Digital Link URI in a Data Matrix
};

// CodeStatus of the GS1 2D element; 1 to 9 mean what they mean for GS1-128.
enum class Gs1MatrixStatus : std::int16_t {
    Encoded = 0,
    WrongCheckDigit = 1,
    NotADigit = 2,
    WrongLength = 3,
    NotWellFormed = 4, // brackets or identifiers wrong, or no data at all
    UnknownAi = 7,
    InvalidData = 8,      // a character outside the AI's set, a date, a value
    TooLong = 9,          // more data than the largest symbol holds
    NotADigitalLink = 11, // no primary key, two keys, or an AI a URI cannot carry
    BadDomain = 12,       // the Digital Link domain is not an https:// address
    BadCarrier = 13,      // a carrier value that names none
};

struct Gs1MatrixSymbol {
    Gs1MatrixStatus status = Gs1MatrixStatus::Encoded;
    std::string error; // what was found, where, and what was expected; empty when encoded

    int rows = 0;
    int columns = 0;
    std::vector<std::uint8_t> modules; // rows × columns, row by row from the top; 1 is dark
    int quietModules = 1;              // the GS1 quiet zone: 1 for Data Matrix, 4 for QR Code

    std::string symbology;           // "GS1 DataMatrix", "QR Code", "Data Matrix"
    std::string symbologyIdentifier; // "]d2", "]Q1", "]d1"
    std::string scanned;             // what a scanner sends after the identifier
    std::string elementText;         // the AI text in brackets, GTIN padded
    std::string readable;            // the human-readable line: element text or URI
    std::vector<std::string> pairingWarnings;

    bool encoded() const { return status == Gs1MatrixStatus::Encoded; }
    bool dark(int row, int column) const {
        return modules[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                       static_cast<std::size_t>(column)] != 0;
    }
};

// The checked element strings of a text, or the first fault.
struct Gs1CheckedText {
    Gs1MatrixStatus status = Gs1MatrixStatus::Encoded;
    std::string error;
    std::vector<Gs1ElementString> elements; // GTIN padded
    std::string elementText;
};

class Gs1MatrixEncoder {
public:
    static Gs1MatrixSymbol encode(std::string_view bracketed, Gs1Carrier carrier,
                                  std::string_view domain);

    // The data checks alone: brackets, the GTIN padding and every AI against the table.
    static Gs1CheckedText check(std::string_view bracketed);

    // The Digital Link URI of a bracketed text; status and error when there is none.
    struct Uri {
        Gs1MatrixStatus status = Gs1MatrixStatus::Encoded;
        std::string error;
        std::string uri;
    };
    static Uri digitalLink(std::string_view bracketed, std::string_view domain);
};

} // namespace bw
