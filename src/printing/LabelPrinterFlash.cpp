// LabelPrinter: flash mode. Every label is split at a slice line; what lies below it (the
// flash) is recorded apart, with its own window and viewport whose origin is the slice line
// at the label's left edge, and played for each slot at a position of its own from a table of
// flash offsets. An element that crosses the slice is drawn in both parts.

#include "framework/base/NumberText.h"
#include "framework/errorlog/Guarded.h"
#include "framework/gdi/Gdi.h"
#include "printing/LabelPrinter.h"
#include "printing/LabelPrinterDetail.h"

#include <array>
#include <span>
#include <vector>

namespace bw {

using detail::wholeTwips;

namespace {

// The built-in offsets (user units) of six slots; slot 1's x is -0.45 as it always was.
constexpr std::array<FlashOffset, 6> builtInOffsets{{
    {-0.45f, 2},
    {-123, 35},
    {-201, 68},
    {-45, 3},
    {-123, 36},
    {-201, 69},
}};
constexpr float builtInLeftOffset = 18;
constexpr std::int32_t subscriptOutOfRange = 9;
constexpr std::int32_t invalidProcedureCall = 5;

} // namespace

double LabelPrinter::userTwips(double value, bool horizontal) const {
    const HDC hdc = printer_.hdc();
    const int dpi = gdi::GetDeviceCaps(hdc, horizontal ? LOGPIXELSX : LOGPIXELSY);
    return detail::printerTwips(value, page_.su, dpi, horizontal);
}

void LabelPrinter::switchFlashOn(const FlashSource& source) {
    FlashState& f = flash_;
    const PageGeometry& g = geometry_;
    // Every setting lies inside the page, so no conversion overflows and no flash is drawn off
    // the sheet; flash mode is switched on only once all of them are read.
    const double pageWidth = g.PageWidthTwips;
    const double pageHeight = g.PageHeightTwips;
    const auto inside = [&](std::string_view name, double value, bool horizontal, double low,
                            double high) {
        const double twips = userTwips(value, horizontal);
        if (!(twips >= low && twips <= high))
            throw HostError(invalidProcedureCall, "Invalid procedure call: flash " +
                                                      std::string(name) + " " + numberText(value) +
                                                      " is outside " + numberText(low / 1440) +
                                                      " to " + numberText(high / 1440) + " inches");
        return twips;
    };
    const std::int32_t across = std::max<std::int32_t>(g.LabelsAcross, 0);
    const std::int32_t down = std::max<std::int32_t>(g.LabelsDown, 0);
    std::vector<FlashOffset> offsets(static_cast<std::size_t>(across * down), FlashOffset{});
    std::int32_t k = 1;
    for (std::int32_t row = 0; row < down; ++row)
        for (std::int32_t column = 0; column < across; ++column, ++k) {
            FlashOffset& o = offsets[static_cast<std::size_t>(row * across + column)];
            const std::string slot = "offset " + std::to_string(k);
            o.x = static_cast<float>(
                inside(slot + " x", source.fa(k, 1), true, -pageWidth, pageWidth));
            o.y = static_cast<float>(
                inside(slot + " y", source.fa(k, 2), false, -pageHeight, pageHeight));
        }
    const double slice = inside("SlicePoint", source.member("SlicePoint"), false, 0, g.LabelHeight);
    const double left = source.member("leftoffset");
    inside("leftoffset", left, true, -pageWidth, pageWidth);
    inside("FlashWidth", source.member("FlashWidth"), true, 1, pageWidth);
    const std::int32_t right = wholeTwips(userTwips(left + source.member("FlashWidth"), true));
    const std::int32_t bottom =
        wholeTwips(inside("flashheight", source.member("flashheight"), false, 1, pageHeight));
    const HDC hdc = printer_.hdc();
    f.across = static_cast<std::int16_t>(across);
    f.FlashOffsets = std::move(offsets);
    f.SlicePoint = static_cast<float>(wholeTwips(slice));
    f.window = RECT{0, 0, right, bottom};
    f.viewport = RECT{0, 0, wholeTwips(right * double(gdi::GetDeviceCaps(hdc, LOGPIXELSX)) / 1440),
                      wholeTwips(bottom * double(gdi::GetDeviceCaps(hdc, LOGPIXELSY)) / 1440)};
    f.FlashLeftOffset = static_cast<float>(userTwips(left, true));
    f.FlashMode = true;
}

Variant LabelPrinter::SetFlashMode(Object& o) {
    guarded(host_, "LabelPrinter:SetFlashMode", [&] {
        switchFlashOn(FlashSource{
            [&](std::int32_t k, std::int32_t c) {
                std::array<Variant, 2> args{Variant(k), Variant(c)};
                return o.callMethod("fa", args).toDouble().value();
            },
            [&](std::string_view name) { return o.getProperty(name).toDouble().value(); }});
    });
    return {};
}

Variant LabelPrinter::TSetFlashMode(float tSlicePoint, float tflashwidth, float tflashheight) {
    guarded(host_, "LabelPrinter:TSetFlashMode", [&] {
        switchFlashOn(FlashSource{
            [](std::int32_t k, std::int32_t c) -> double {
                if (k < 1 || k > static_cast<std::int32_t>(builtInOffsets.size()))
                    throw HostError(subscriptOutOfRange,
                                    "Subscript out of range: the built-in flash table has 6 "
                                    "slots, slot " +
                                        std::to_string(k) + " was asked for");
                const FlashOffset& o = builtInOffsets[static_cast<std::size_t>(k - 1)];
                return c == 1 ? o.x : o.y;
            },
            [&](std::string_view name) -> double {
                if (name == "SlicePoint") return tSlicePoint;
                if (name == "FlashWidth") return tflashwidth;
                if (name == "flashheight") return tflashheight;
                return builtInLeftOffset;
            }});
    });
    return {};
}

void LabelPrinter::recordAcrossSlice(PrintableElement& element, bool printNormal, bool printFlipped,
                                     LabelControl& control, const StepSurfaces& surfaces) {
    PrintGeometry& box = element.object();
    const std::int32_t top = box.PTop();
    const double bottom = double(top) + box.PHeight();
    if (double(flash_.SlicePoint) < bottom) {
        // Below the slice: drawn into the flash, whose origin is the slice line.
        box.setPTop(wholeTwips(top - double(flash_.SlicePoint)));
        try {
            element.LPrint(surfaces.flash);
        } catch (...) {
            box.setPTop(top);
            throw;
        }
        box.setPTop(top);
    }
    if (double(flash_.SlicePoint) > top) {
        if (printNormal) element.LPrint(surfaces.label);
        if (printFlipped) AddtoFlippedMeta(control, surfaces.flipped);
    }
}

const FlashOffset& LabelPrinter::flashOffset(int column, int row) const {
    const FlashState& f = flash_;
    if (column < 0 || row < 0 || column >= f.across ||
        static_cast<std::size_t>(row * f.across + column) >= f.FlashOffsets.size())
        throw HostError(subscriptOutOfRange, "Subscript out of range: no flash offset for slot (" +
                                                 std::to_string(column) + ", " +
                                                 std::to_string(row) + ")");
    return f.FlashOffsets[static_cast<std::size_t>(row * f.across + column)];
}

void LabelPrinter::playFlash(HDC hdc, HENHMETAFILE flashMeta, int column, int row) {
    const FlashState& f = flash_;
    const FlashOffset& o = flashOffset(column, row);
    const std::int32_t fx =
        wholeTwips(-double(geometry_.FirstLeft) - o.x + double(f.FlashLeftOffset));
    const std::int32_t fy = wholeTwips(-double(geometry_.FirstTop) - o.y);
    gdi::SetWindowOrgEx(hdc, fx, fy);
    POINT corner{0, 0};
    gdi::LPtoDP(hdc, std::span<POINT>(&corner, 1));
    flash_.FlashClip.reset();
    flash_.FlashClip.reset(gdi::CreateRectRgn(corner.x, corner.y, corner.x + f.viewport.right,
                                              corner.y + f.viewport.bottom));
    gdi::SelectClipRgn(hdc, flash_.FlashClip.get());
    const RECT printableArea{0, 0, geometry_.PageWidthTwips, geometry_.PageHeightTwips};
    gdi::PlayEnhMetaFile(hdc, flashMeta, printableArea);
}

} // namespace bw
