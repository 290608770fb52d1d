// NLineBox: the layout (one font height for every line) and the drawing.

#include "framework/base/Rounding.h"
#include "framework/base/Utf8.h"
#include "framework/element/FontSizeRange.h"
#include "framework/element/Orientation.h"
#include "framework/errorlog/Guarded.h"
#include "framework/gdi/Gdi.h"
#include "framework/gdi/ScopedOriginShift.h"
#include "framework/gdi/ScopedSelect.h"
#include "framework/gdi/UniqueGdiObject.h"
#include "text/NLineBox.h"
#include "text/TextDrawingScopes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace bw {

namespace {

constexpr std::size_t longestFaceName = 32;

// The trial font of a layout, selected in place of the context's own and replaced at every
// trial; the context gets its own font back when the layout ends, on every path.
class TrialFont {
public:
    explicit TrialFont(HDC hdc) : hdc_(hdc) {}
    ~TrialFont() {
        if (replaced_) gdi::SelectObject(hdc_, replaced_);
    }
    TrialFont(const TrialFont&) = delete;
    TrialFont& operator=(const TrialFont&) = delete;

    // Creates and selects the font `description` describes and reads the description back.
    void change(LOGFONT& description) {
        UniqueGdiObject next(gdi::CreateFontIndirect(description));
        if (!next) throw std::runtime_error("the line font could not be created");
        const HGDIOBJ previous = gdi::SelectObject(hdc_, next.get());
        if (!previous) throw std::runtime_error("the line font could not be selected");
        if (!replaced_) replaced_ = previous;
        font_ = std::move(next);
        gdi::GetObject(font_.get(), description);
    }

private:
    UniqueGdiObject font_; // first, so that it goes after the context's own font is back
    HDC hdc_;
    HGDIOBJ replaced_ = 0;
};

int widthOn(HDC hdc, std::string_view text) {
    SIZE size{};
    if (!gdi::GetTextExtentPoint32(hdc, text, &size)) return 0;
    return size.cx;
}

int spacesIn(std::string_view line) {
    return static_cast<int>(std::count(line.begin(), line.end(), ' '));
}

} // namespace

SIZE NLineBox::innerLayoutSize() const {
    SIZE size =
        Orientation(orientation()).layoutSize(window().widthTwips(), window().heightTwips());
    if (BorderStyle() == BorderStyles::bsSingleline) {
        size.cx -= 4 * borderWidth;
        size.cy -= 4 * borderWidth;
    }
    return size;
}

LOGFONT NLineBox::fontDescription(int height) const {
    if (utf8::countCodePoints(font_.name) > longestFaceName)
        throw std::length_error("the face name \"" + font_.name +
                                "\" is longer than 32 characters");
    LOGFONT f;
    f.lfHeight = height;
    f.lfWidth = 0;
    f.lfItalic = font_.italic;
    f.lfWeight = font_.bold ? 700 : 0;
    f.lfCharSet = static_cast<std::uint8_t>(font_.charset & 0xFF);
    f.lfFaceName = font_.name;
    f.lfEscapement = f.lfOrientation = Orientation(orientation()).escapement();
    return f;
}

double NLineBox::frameLimit(std::int32_t twips) const {
    if (PHeight() <= 0) return twips;
    return roundToInt(twips * (double(window().heightTwips()) / PHeight()));
}

std::vector<Finding> NLineBox::ownFindings(HDC hdc) {
    if (lines_.empty()) return {};
    if (layoutStale()) PrepareLayout(hdc);
    if (layoutWidth_ <= 0 || layoutHeight_ <= 0) return {};
    const auto points = [](double twips) {
        char out[32];
        std::snprintf(out, sizeof out, "%g pt", twips / 20);
        return std::string(out);
    };
    const double count = static_cast<double>(lines_.size());
    const double minimum = frameLimit(fontMinimum_);
    const double maximum = frameLimit(fontMaximum_);
    // Every line is at least FontMinimum high: lines that need more than the box has print
    // clipped, or across whatever lies next to the box.
    if (count * minimum > layoutHeight_ + 0.5)
        return {{Verdict::FAIL, "FontMinimum",
                 "FontMinimum " + points(minimum) + " makes " + std::to_string(lines_.size()) +
                     (lines_.size() == 1 ? " line " : " lines ") + points(count * minimum) +
                     " high in a box that holds " + points(layoutHeight_) +
                     ": they would print clipped; lower FontMinimum or enlarge the element"}};
    // The fit never goes past the box, so a larger limit than the default only says so.
    if (maximum > layoutHeight_ && fontMaximum_ != FontSizeRange::largestTwips)
        return {{Verdict::OK, "FontMaximum",
                 "FontMaximum " + points(maximum) + " is above the " + points(layoutHeight_) +
                     " its box holds, so the box limits the lines"}};
    return {};
}

void NLineBox::PrepareLayout(HDC hdc) {
    reformat(hdc);
}

void NLineBox::PrintContent(HDC hdc) {
    printText(hdc);
}

// The log tag keeps the spelling stored logs and their readers know.
void NLineBox::reformat(HDC hdc) {
    guarded(host(), "NlineBox:Reformat", [&] {
        if (lines_.empty()) return;
        // The longest line as the context's current font measures it.
        std::size_t longest = 0;
        int longestWidth = -1;
        for (std::size_t i = 0; i < lines_.size(); ++i)
            if (const int w = widthOn(hdc, lines_[i]); w > longestWidth) {
                longestWidth = w;
                longest = i;
            }

        const SIZE size = innerLayoutSize();
        layoutWidth_ = size.cx;
        layoutHeight_ = size.cy;
        inset_ = BorderStyle() == BorderStyles::bsSingleline ? 2 * borderWidth : 0;
        // A box no larger than its border has no room for a line.
        if (layoutWidth_ <= 0 || layoutHeight_ <= 0) {
            clearLayoutStale();
            return;
        }

        double perLine = double(layoutHeight_) / double(lines_.size());
        const double minimum = frameLimit(fontMinimum_);
        const double maximum = frameLimit(fontMaximum_);
        if (perLine < minimum)
            perLine = minimum;
        else if (perLine > maximum)
            perLine = maximum;

        // A height of 0 would ask for the platform's default font: one twip is the least.
        LOGFONT description = fontDescription(std::max(1, static_cast<int>(std::floor(perLine))));
        TrialFont font(hdc);
        font.change(description);
        const std::string& line = lines_[longest];
        int w = widthOn(hdc, line);

        // When every tried height is too wide, the per-line height stays.
        int hi = description.lfHeight;
        int best = hi;
        int lo = std::max(1, fontMinimum_);
        while (hi > lo) {
            const int h = roundToInt((double(hi) + double(lo)) / 2);
            description.lfHeight = h;
            font.change(description);
            w = widthOn(hdc, line);
            if (w <= layoutWidth_) {
                best = h;
                lo = h + 1;
            } else {
                hi = h - 1;
            }
        }
        description.lfHeight = best;
        font.change(description);
        fitted_ = description;
        fittedHeight_ = best;
        font_.size = best / 1440.0 * 72.0;
        textWidth_ = static_cast<std::int16_t>(std::clamp(w, -32768, 32767));

        widths_.clear();
        for (const std::string& each : lines_) widths_.push_back(widthOn(hdc, each));
        clearLayoutStale();
    });
}

void NLineBox::drawBoxFrame(HDC hdc) const {
    const int right = window().widthTwips();
    const int bottom = window().heightTwips();
    const COLORREF back = static_cast<COLORREF>(BackColor());
    const COLORREF text = static_cast<COLORREF>(TextColor());
    {
        const ScopedSelect brush(hdc, UniqueGdiObject(gdi::CreateSolidBrush(back)));
        const ScopedSelect pen(hdc, UniqueGdiObject(gdi::CreatePen(PS_SOLID, 1, back)));
        gdi::Rectangle(hdc, 0, 0, right, bottom);
    }
    UniqueGdiObject framePen;
    if (hasFocus())
        framePen.reset(gdi::CreatePen(IsSelected() ? PS_DASHDOT : PS_DOT, 1, text));
    else if (IsSelected())
        framePen.reset(gdi::CreatePen(PS_DASH, 1, text));
    else if (BorderStyle() == BorderStyles::bsSingleline)
        framePen.reset(gdi::CreatePen(PS_INSIDEFRAME, borderWidth, text));
    const ScopedSelect brush(hdc, gdi::GetStockObject(HOLLOW_BRUSH));
    const ScopedSelect pen(hdc, framePen ? std::move(framePen)
                                         : UniqueGdiObject(gdi::GetStockObject(NULL_PEN)));
    gdi::Rectangle(hdc, 0, 0, right, bottom);
}

void NLineBox::printText(HDC hdc) {
    guarded(host(), "NLineBox:PrintText", [&] {
        drawBoxFrame(hdc);
        if (lines_.empty() || layoutWidth_ <= 0 || layoutHeight_ <= 0 || fittedHeight_ < 1) return;

        const ScopedOriginShift shift(hdc, -std::int64_t{inset_}, -std::int64_t{inset_});
        const ScopedSelect font(hdc, UniqueGdiObject(gdi::CreateFontIndirect(fitted_)));
        const ScopedTextColour colour(hdc, static_cast<COLORREF>(TextColor()));
        const ScopedDefaultTextLayout reset(hdc);

        const double W = layoutWidth_;
        const double H = layoutHeight_;
        const double n = static_cast<double>(lines_.size());
        double s = fitted_.lfHeight;
        double b = 0;
        if (fixLineHeight_ > 0) {
            s = fixLineHeight_;
            b = (fontMaximum_ - fitted_.lfHeight) / 2.0;
        }
        double y = 0;
        switch (lineSpacing_) {
        case linespacings::LTop:
            y = b;
            break;
        case linespacings::LBottom:
            y = H - n * s + b;
            break;
        case linespacings::LCentred:
            y = H / 2 - n * s / 2 + b;
            break;
        case linespacings::LJustified:
            y = 0;
            if (fixLineHeight_ == 0)
                s = lines_.size() > 1 ? (H - roundToInt(fittedHeight_)) / (n - 1) : H;
            break;
        default:
            break;
        }
        linespace_ = static_cast<float>(s);

        const double border = borderWidth;
        for (const std::string& line : lines_) {
            const double w = widthOn(hdc, line);
            double x = 2 * border;
            if (justification_ == justifications::JRight)
                x = W - 2 * border - w;
            else if (justification_ == justifications::JCentred)
                x = (W - w) / 2 + border;
            if (justification_ == justifications::JJustified && spacesIn(line) > 0)
                gdi::SetTextJustification(hdc, roundToInt(W * 0.95 - w), spacesIn(line));
            double X = x;
            double Y = y;
            switch (orientation()) {
            case orientations::down:
                X = H - y;
                Y = x;
                break;
            case orientations::UpSideDown:
                X = W - x;
                Y = H - y;
                break;
            case orientations::Up:
                X = y;
                Y = W - x - border;
                break;
            default:
                break;
            }
            gdi::TextOut(hdc, roundToInt(X), roundToInt(Y), line);
            gdi::SetTextJustification(hdc, 0, 0);
            y += s;
        }
    });
}

} // namespace bw
