// AutoText: PDF417 symbols. The display text is encoded into rows of the bar font's characters,
// and the rows are drawn as text from the element's top-left corner, one font height apart
// less 3 twips so that the bars of neighbouring rows touch. The element's font draws them:
// with the bar font ("BW Bars") they are the symbol, with any other font its characters.

#include "framework/base/Utf8.h"
#include "framework/errorlog/Guarded.h"
#include "framework/gdi/Gdi.h"
#include "framework/gdi/ScopedSelect.h"
#include "framework/gdi/UniqueGdiObject.h"
#include "text/AutoText.h"
#include "text/Pdf417Encoder.h"
#include "text/ScopedTextColours.h"

#include <stdexcept>

namespace bw {

namespace {

constexpr std::size_t longestFaceName = 32;
constexpr int rowOverlap = 3; // twips

} // namespace

void AutoText::printPDF417(HDC hdc) {
    // Outside the routine's own trap: an encoding failure is the caller's (LPrint or ReDraw),
    // and nothing, not even the frame, is drawn for it.
    const std::string symbol = encodePdf417(displayText_);
    guarded(host(), tagFor("PrintPDF417"), [&] {
        SetUpArea(hdc, true, false);
        const ScopedTextColours colours(hdc, static_cast<COLORREF>(TextColor()));

        const HGDIOBJ current = gdi::GetCurrentObject(hdc, OBJ_FONT);
        LOGFONT description;
        if (!current || !gdi::GetObject(current, description))
            throw std::runtime_error("the context has no font to start the symbol from");
        if (utf8::countCodePoints(settings_.font.name) > longestFaceName)
            throw std::length_error("the face name \"" + settings_.font.name +
                                    "\" is longer than 32 characters");
        description.lfItalic = settings_.font.italic;
        description.lfWeight = settings_.font.bold ? 700 : 0;
        description.lfHeight = fontSizes_.maximumTwips();
        description.lfWidth = 0;
        description.lfFaceName = settings_.font.name;
        description.lfCharSet = static_cast<std::uint8_t>(settings_.font.charset & 0xFF);
        description.lfEscapement = description.lfOrientation = 0;
        const ScopedSelect font(hdc, UniqueGdiObject(gdi::CreateFontIndirect(description)));
        if (!font.selected()) throw std::runtime_error("the symbol's font could not be made");

        // A row is drawn when its line feed arrives; characters after the last one are not.
        const int pitch = description.lfHeight - rowOverlap;
        int y = 0;
        std::string row;
        for (char c : symbol) {
            if (c != '\n') {
                if (c != '\r') row += c;
                continue;
            }
            gdi::TextOut(hdc, 0, y, row);
            y += pitch;
            row.clear();
        }
    });
}

} // namespace bw
