// LabelPrinter: the flipped (head-to-head) layout. Labels print in pairs: the label, and the
// same label turned by 180 degrees at a fixed offset from it. The turned recording is made by
// mirroring each element's box through the label's centre and turning its orientation (or, for
// curved text, its centre angle) by half a turn; the element gets its own values back afterwards.

#include "framework/base/Rounding.h"
#include "framework/errorlog/Guarded.h"
#include "framework/gdi/Gdi.h"
#include "printing/LabelPrinter.h"
#include "printing/LabelPrinterDetail.h"

#include <cmath>

namespace bw {

using detail::failPrinter;
using detail::wholeTwips;

namespace {

constexpr double twipsPerMillimetre = 1440.0 / 25.4;
constexpr std::int32_t invalidProcedureCall = 5;

// Normal <-> UpSideDown, down <-> Up.
std::int16_t turnedHalfWay(std::int16_t orientation) {
    switch (orientation) {
    case 0:
        return 2;
    case 1:
        return 3;
    case 2:
        return 0;
    case 3:
        return 1;
    default:
        return orientation;
    }
}

bool isCurved(std::int16_t orientation) {
    return orientation == 4 || orientation == 5;
}

} // namespace

Variant LabelPrinter::SetFlip(std::int16_t xFlip, std::int16_t yFlip) {
    guarded(host_, "LabelPrinter:SetFlip", [&] {
        // The turned label lies on the page; a setting past it is refused before anything
        // changes.
        const auto onThePage = [&](std::int16_t mm, std::int32_t pageTwips, const char* name) {
            if (pageTwips > 0 && std::abs(mm * twipsPerMillimetre) > pageTwips)
                throw HostError(invalidProcedureCall,
                                "Invalid procedure call: " + std::string(name) + " " +
                                    std::to_string(mm) + " mm is off the page (" +
                                    std::to_string(roundToInt(pageTwips / twipsPerMillimetre)) +
                                    " mm)");
        };
        onThePage(xFlip, geometry_.PageWidthTwips, "xFlip");
        onThePage(yFlip, geometry_.PageHeightTwips, "yFlip");
        flip_.FlipNext = false;
        flip_.FlipDX = 0;
        flip_.FlipDY = 0;
        if (xFlip == 0 && yFlip == 0) {
            flip_.FlipMode = false;
            return;
        }
        flip_.FlipMode = true;
        if (xFlip != 0)
            flip_.FlipDX = wholeTwips(xFlip * twipsPerMillimetre - geometry_.LabelWidth);
        if (yFlip != 0) {
            flip_.FlipDY = wholeTwips(yFlip * twipsPerMillimetre - geometry_.LabelHeight);
            // Pairs stacked down the sheet: each row of pairs takes two rows of slots, and the
            // columns count both members.
            const auto across = toInt16(page_.la * 2.0);
            const auto down = toInt16(page_.ld / 2.0);
            if (!across || !down) throw HostError(err::overflow, "Overflow");
            page_.la = *across;
            page_.ld = *down;
            geometry_.LabelsAcross = page_.la;
            geometry_.LabelsDown = page_.ld;
        }
    });
    return {};
}

void LabelPrinter::AddtoFlippedMeta(LabelControl& control, HDC flippedSurface) {
    guarded(host_, "LabelPrinter:AddtoFlippedMeta", [&] {
        PrintableElement& element = control.oref();
        PrintGeometry& box = element.object();
        const std::int32_t top = box.PTop();
        const std::int32_t left = box.PLeft();
        const std::int16_t orientation = box.orientation();
        const bool curved = isCurved(orientation);
        double angle = 0;
        const auto restore = [&] {
            box.setPTop(top);
            box.setPLeft(left);
            if (curved)
                element.setCentreAngle(angle);
            else
                box.setOrientation(orientation);
        };
        if (curved) angle = element.CentreAngle();
        try {
            // The box mirrored through the label's centre.
            box.setPTop(wholeTwips(geometry_.LabelHeight - (double(box.PHeight()) + top)));
            box.setPLeft(wholeTwips(geometry_.LabelWidth - (double(box.PWidth()) + left)));
            if (curved) {
                double turned = angle + 180;
                if (turned >= 360) turned -= 360;
                element.setCentreAngle(turned);
            } else {
                box.setOrientation(turnedHalfWay(orientation));
            }
            element.LPrint(flippedSurface);
        } catch (...) {
            restore();
            throw;
        }
        restore();
    });
}

bool LabelPrinter::PrintFlipMetas(HENHMETAFILE normalMeta, HENHMETAFILE flippedMeta,
                                  std::int16_t quan, HENHMETAFILE flashMeta, std::int32_t& played) {
    guarded(host_, "LabelPrinter:PrintFlipMetas", [&] {
        const HDC hdc = printer_.hdc();
        struct ClipRemover {
            HDC hdc;
            ~ClipRemover() { gdi::SelectClipRgn(hdc, 0); }
        } const removeClip{hdc};
        const RECT printableArea{0, 0, geometry_.PageWidthTwips, geometry_.PageHeightTwips};
        recordingFailure([&] {
            for (std::int32_t i = 1; i <= quan; ++i) {
                if (run_.PageToStart) {
                    const std::int32_t copied = startSheet(hdc, quan - i + 1);
                    i += copied;
                    played += copied;
                }
                if (!run_.pageOpen) failPrinter("no page is open; was the run started?");
                const bool turned = flip_.FlipNext;
                // A slot without its flash offset fails before anything of it is drawn.
                if (flash_.FlashMode)
                    flashOffset(run_.CurrentColumn - (turned ? 1 : 2), run_.CurrentRow - 1);
                if (turned)
                    placeSlot(hdc, run_.LabelX + flip_.FlipDX, run_.LabelY + flip_.FlipDY);
                else
                    placeSlot(hdc, run_.LabelX, run_.LabelY);
                gdi::PlayEnhMetaFile(hdc, turned ? flippedMeta : normalMeta, printableArea);
                // The column counts both members of the pair.
                if (flash_.FlashMode)
                    playFlash(hdc, flashMeta, run_.CurrentColumn - (turned ? 1 : 2),
                              run_.CurrentRow - 1);
                run_.PageHasLabels = true;
                // A pair takes its slot only once both members are down.
                if (turned) advanceSlot(hdc, 2);
                ++played;
                flip_.FlipNext = !flip_.FlipNext;
            }
        });
    });
    return false;
}

} // namespace bw
