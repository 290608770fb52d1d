#include "text/Pdf417Encoder.h"

#include "framework/base/BarFont.h"
#include "framework/base/LiteralText.h"

#include <memory>
#include <zint.h>

namespace bw {

namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* s) const noexcept { ZBarcode_Delete(s); }
};

bool moduleIsSet(const zint_symbol& s, int row, int column) {
    return (s.encoded_data[row][column / 8] >> (column % 8)) & 1;
}

} // namespace

std::string encodePdf417(std::string_view given, const Pdf417Options& options) {
    // Characters held literally are encoded as the characters they stand for.
    const std::string data = plainText(given);
    if (data.empty()) throw Pdf417Error("PDF417: no data to encode");
    if (data.size() > 4096)
        throw Pdf417Error("PDF417: " + std::to_string(data.size()) +
                          " bytes of data; a symbol holds at most 2710 digits, 1850 letters "
                          "or 1108 bytes");
    const std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) throw Pdf417Error("PDF417: no memory for the symbol");
    zint_symbol& s = *symbol;
    s.symbology = options.truncated ? BARCODE_PDF417COMP : BARCODE_PDF417;
    s.option_1 = options.errorCorrection;
    s.option_2 = options.columns;
    s.option_3 = options.rows;
    s.input_mode = UNICODE_MODE | (options.applyTilde ? ESCAPE_MODE : 0);
    const int status =
        ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                        static_cast<int>(data.size()));
    if (status >= ZINT_ERROR)
        throw Pdf417Error("PDF417: " + std::string(s.errtxt) + " (" + std::to_string(data.size()) +
                          " bytes of data, " + std::to_string(options.columns) + " columns)");

    std::string out;
    const int glyphs = (s.width + barfont::modulesPerGlyph - 1) / barfont::modulesPerGlyph;
    out.reserve(static_cast<std::size_t>(s.rows) * (static_cast<std::size_t>(glyphs) + 2));
    for (int row = 0; row < s.rows; ++row) {
        for (int g = 0; g < glyphs; ++g) {
            unsigned pattern = 0;
            for (int m = 0; m < barfont::modulesPerGlyph; ++m) {
                const int column = g * barfont::modulesPerGlyph + m;
                pattern =
                    pattern << 1 | (column < s.width && moduleIsSet(s, row, column) ? 1u : 0u);
            }
            out += barfont::glyphFor(pattern);
        }
        out += "\r\n";
    }
    return out;
}

} // namespace bw
