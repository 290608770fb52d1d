// Recordings: a label is drawn once into a recording and played into every slot. The
// recording is a cairo recording surface in the reference device's units; played into PDF
// pages it is written once and referenced from each slot.

#include "framework/base/Rounding.h"
#include "framework/gdi/Gdi.h"
#include "framework/gdi/detail/DeviceContext.h"
#include "framework/gdi/detail/FormsPage.h"
#include "framework/gdi/detail/HandleTable.h"
#include "framework/gdi/detail/Paint.h"
#include "framework/gdi/pdf/FormsDocument.h"

#include <cmath>
#include <optional>

namespace bw::gdi {

namespace {

// Device units per hundredth of a millimetre, as the reference device reports its size: its
// printable size in device units over its size in whole millimetres. A frame of the printable
// area's whole millimetres therefore covers exactly the printable area, and a recording played
// back into it lands at scale 1.
double unitsPerHundredthMM(int deviceUnits, int dpi) {
    const double mm = roundHalfEven(deviceUnits * 25.4 / dpi);
    return mm > 0 ? deviceUnits / (mm * 100.0) : dpi / 2540.0;
}

// The facts of a recording context made against `reference` (none: the defaults).
std::optional<DeviceFacts> recordingFacts(HDC reference) {
    DeviceFacts facts;
    if (reference) {
        const DeviceContext* ref = findDC(reference);
        if (!ref) return std::nullopt;
        facts = ref->facts;
    }
    facts.technology = DT_METAFILE;
    return facts;
}

// The frame of a recording in its device units: the whole printable area without one.
std::optional<cairo_rectangle_t> recordingFrame(const DeviceFacts& facts, const RECT* frame) {
    cairo_rectangle_t extents{0, 0, double(facts.printableWidth), double(facts.printableHeight)};
    if (frame) {
        const double sx = unitsPerHundredthMM(facts.printableWidth, facts.dpiX);
        const double sy = unitsPerHundredthMM(facts.printableHeight, facts.dpiY);
        const double left = frame->left * sx;
        const double top = frame->top * sy;
        const double right = frame->right * sx;
        const double bottom = frame->bottom * sy;
        if (!(right > left) || !(bottom > top)) return std::nullopt;
        extents = {left, top, right - left, bottom - top};
    }
    if (!(extents.width > 0) || !(extents.height > 0)) return std::nullopt;
    return extents;
}

// Where a recording with `frame` lands on `rect` of `target`: its frame's corner moves to the
// rectangle's corner pixel and the frame maps onto the rectangle, which may flip an axis.
struct Placement {
    POINT corner;
    double scaleX, scaleY;
    cairo_rectangle_t frame;

    // None when the rectangle is empty in device units.
    static std::optional<Placement> of(const DeviceContext& target, const cairo_rectangle_t& frame,
                                       const RECT& rect) {
        const POINT topLeft = target.toDevicePixel(rect.left, rect.top);
        const POINT bottomRight = target.toDevicePixel(rect.right, rect.bottom);
        const double width = bottomRight.x - topLeft.x;
        const double height = bottomRight.y - topLeft.y;
        if (width == 0 || height == 0) return std::nullopt;
        return Placement{topLeft, width / frame.width, height / frame.height, frame};
    }
    // The same steps on a context and on a matrix, so both give the very same transformation.
    void apply(cairo_t* c) const {
        cairo_translate(c, corner.x, corner.y);
        cairo_scale(c, scaleX, scaleY);
        cairo_translate(c, -frame.x, -frame.y);
    }
    void apply(cairo_matrix_t& m) const {
        cairo_matrix_translate(&m, corner.x, corner.y);
        cairo_matrix_scale(&m, scaleX, scaleY);
        cairo_matrix_translate(&m, -frame.x, -frame.y);
    }
};

} // namespace

HDC CreateEnhMetaFile(HDC reference, const RECT* frame, std::string_view description) {
    const std::optional<DeviceFacts> facts = recordingFacts(reference);
    if (!facts) return 0;
    const std::optional<cairo_rectangle_t> extents = recordingFrame(*facts, frame);
    if (!extents) return 0;
    auto dc = std::make_shared<DeviceContext>(DcKind::Recording, *facts);
    dc->recordingDescription = std::string(description);
    dc->recordingFrame = *extents;
    // Bounded far beyond the frame: drawing beyond it (a wide pen on its edge) is kept, as in a
    // metafile. Not unbounded: cairo's PDF output never frees an unbounded recording it played.
    constexpr double reach = 1 << 20; // device units; within cairo's fixed-point range
    const cairo_rectangle_t bounds{extents->x - reach, extents->y - reach,
                                   extents->width + 2 * reach, extents->height + 2 * reach};
    dc->setSurface(
        CairoSurface(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &bounds)));
    return HandleTable::instance().add(std::move(dc));
}

HDC CreatePlayThroughDC(HDC reference, const RECT* frame, HDC target, const RECT& rect) {
    const std::optional<DeviceFacts> facts = recordingFacts(reference);
    DeviceContext* page = findDC(target);
    if (!facts || !page) return 0;
    const std::optional<cairo_rectangle_t> extents = recordingFrame(*facts, frame);
    if (!extents) return 0;
    const std::optional<Placement> placement = Placement::of(*page, *extents, rect);
    if (!placement) return 0;
    cairo_matrix_t base = page->baseMatrix();
    placement->apply(base);
    auto dc = std::make_shared<DeviceContext>(DcKind::PlayThrough, *facts);
    dc->recordingFrame = *extents;
    if (page->state.clip)
        dc->outerClip = DeviceContext::OuterClip{*page->state.clip, page->baseMatrix()};
    if (const auto document = formsDocumentOf(*page)) {
        // On a forms page it draws on a recording of its own, written when it is done.
        endPageSegment(*page, *document);
        drawOnFormsPage(*dc, document, base);
    } else {
        dc->setSurface(shareSurface(page->surface()), base);
    }
    return HandleTable::instance().add(std::move(dc));
}

HENHMETAFILE CloseEnhMetaFile(HDC hdc) {
    const auto dc = HandleTable::instance().get<DeviceContext>(hdc);
    if (!dc || dc->kind != DcKind::Recording) return 0;
    auto recording = std::make_shared<RecordingObject>();
    recording->surface = shareSurface(dc->surface());
    recording->frameLeft = dc->recordingFrame.x;
    recording->frameTop = dc->recordingFrame.y;
    recording->frameWidth = dc->recordingFrame.width;
    recording->frameHeight = dc->recordingFrame.height;
    dc->setSurface(CairoSurface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1)));
    HandleTable::instance().remove(hdc);
    if (cairo_surface_status(recording->surface.get()) != CAIRO_STATUS_SUCCESS) return 0;
    return HandleTable::instance().add(std::move(recording));
}

bool PlayEnhMetaFile(HDC hdc, HENHMETAFILE handle, const RECT& rect) {
    DeviceContext* dc = findDC(hdc);
    const auto recording = HandleTable::instance().get<RecordingObject>(handle);
    if (!dc || !recording) return false;
    if (dc->trace)
        dc->log("PlayEnhMetaFile",
                {double(rect.left), double(rect.top), double(rect.right), double(rect.bottom)});
    const cairo_rectangle_t frame{recording->frameLeft, recording->frameTop, recording->frameWidth,
                                  recording->frameHeight};
    const std::optional<Placement> placement = Placement::of(*dc, frame, rect);
    if (!placement) return false;
    if (const auto document = formsDocumentOf(*dc)) {
        cairo_matrix_t at = dc->baseMatrix();
        placement->apply(at);
        Placement atCorner = *placement;
        atCorner.corner = POINT{0, 0};
        cairo_matrix_t atOrigin = dc->baseMatrix();
        atCorner.apply(atOrigin);
        if (playAsForm(*dc, *document, *recording, at, atOrigin)) return !document->failed();
    }
    cairo_t* c = dc->cr();
    CairoSaveGuard guard(c);
    placement->apply(c);
    cairo_set_source_surface(c, recording->surface.get(), 0, 0);
    paint::paintSource(c);
    return cairo_status(c) == CAIRO_STATUS_SUCCESS;
}

bool DeleteEnhMetaFile(HENHMETAFILE handle) {
    if (!HandleTable::instance().get<RecordingObject>(handle)) return false;
    return HandleTable::instance().remove(handle);
}

} // namespace bw::gdi
