#pragma once
// A device context: the drawing state behind an HDC (mapping, selected objects, colours,
// clip, current position) over a cairo context whose user space is the device's units.
// The gdi functions are its interface; elements never see this class.

#include "framework/base/Rounding.h"
#include "framework/gdi/Gdi.h"
#include "framework/gdi/PrintJob.h"
#include "framework/gdi/TraceLog.h"
#include "framework/gdi/detail/CairoPtr.h"
#include "framework/gdi/detail/GdiObjects.h"
#include "framework/gdi/pdf/SurfaceClip.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bw {

struct PrinterProfile;
namespace pdf {
class FormsDocument;
}

// PlayThrough: a context that draws straight onto another's surface as a recording played
// there would land (see CreatePlayThroughDC).
enum class DcKind { Printer, Window, Memory, Recording, PlayThrough, Trace };

// What GetDeviceCaps reports, in device units.
struct DeviceFacts {
    int dpiX = 96;
    int dpiY = 96;
    int printableWidth = 0;  // HORZRES
    int printableHeight = 0; // VERTRES
    int physicalWidth = 0;   // PHYSICALWIDTH (the paper, for printers)
    int physicalHeight = 0;
    int offsetX = 0; // PHYSICALOFFSETX: paper edge to printable area
    int offsetY = 0;
    int misregisterX = 0; // device units the rendered page is displaced by (tests only)
    int misregisterY = 0;
    int technology = DT_RASDISPLAY;
};

// The part of a context's state that SaveDC copies and RestoreDC brings back.
struct DcState {
    int mapMode = MM_TEXT;
    POINT windowOrg{0, 0};
    POINT viewportOrg{0, 0};
    SIZE windowExt{1, 1};
    SIZE viewportExt{1, 1};
    std::shared_ptr<FontObject> font;
    std::shared_ptr<PenObject> pen;
    std::shared_ptr<BrushObject> brush;
    std::shared_ptr<BitmapObject> bitmap; // memory contexts: the picture drawn on
    std::optional<Region> clip;           // device units; none = the whole surface
    unsigned textAlign = TA_LEFT | TA_TOP;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    POINT currentPosition{0, 0};
    int justifyExtra = 0;  // logical units spread over the breaks of the next output
    int justifyBreaks = 0; // break characters they are spread over
    int arcDirection = AD_COUNTERCLOCKWISE;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
};

// Printer output of a context: where documents go and how pages come out.
struct PrinterOutput {
    std::string deviceName;
    std::string port;    // default output file
    std::string format;  // as the printer profile's
    DEVMODE settings;    // paper, orientation, copies in force
    int maxCopies = 999; // the driver's limit
};

class RasterWriter;

class DeviceContext final : public GdiObject {
public:
    DeviceContext(DcKind kind, const DeviceFacts& facts);
    ~DeviceContext() override;
    int objectType() const override;

    DcKind kind;
    DeviceFacts facts;
    DcState state;
    std::vector<DcState> savedStates; // SaveDC stack

    // The cairo context drawn on; its user space is device units. Never null.
    cairo_t* cr() const { return cr_.get(); }
    cairo_surface_t* surface() const { return surface_.get(); }
    // Replaces the surface drawn on (page starts, window resizes, bitmap selection); the cairo
    // matrix becomes `base`, which maps device units to the surface's own units.
    void setSurface(CairoSurface surface, const cairo_matrix_t& base);
    void setSurface(CairoSurface surface);
    const cairo_matrix_t& baseMatrix() const { return base_; }

    // Logical to device units and back, as the mapping mode and extents say.
    double scaleX() const { return static_cast<double>(state.viewportExt.cx) / state.windowExt.cx; }
    double scaleY() const { return static_cast<double>(state.viewportExt.cy) / state.windowExt.cy; }
    double toDeviceX(double x) const {
        return (x - state.windowOrg.x) * scaleX() + state.viewportOrg.x;
    }
    double toDeviceY(double y) const {
        return (y - state.windowOrg.y) * scaleY() + state.viewportOrg.y;
    }
    double toLogicalX(double dx) const {
        return (dx - state.viewportOrg.x) / scaleX() + state.windowOrg.x;
    }
    double toLogicalY(double dy) const {
        return (dy - state.viewportOrg.y) / scaleY() + state.windowOrg.y;
    }
    // Device pixel of a logical point, rounded as the device rounds coordinates.
    POINT toDevicePixel(double x, double y) const {
        return POINT{roundToInt(toDeviceX(x)), roundToInt(toDeviceY(y))};
    }

    // Sets the extents a mapping mode fixes (twips, metric, English); others keep theirs.
    void applyMapMode(int mode);

    // Clip of the state applied to the cairo context (call after the clip or surface changes).
    void applyClip();

    // A clip beneath the state's that no SelectClipRgn lifts: a play-through context keeps the
    // clip its target had, in the target's device units under the target's base matrix.
    struct OuterClip {
        Region region;
        cairo_matrix_t matrix;
    };
    std::optional<OuterClip> outerClip;
    // The clip in force as rectangles of the surface, for what writes PDF operators.
    pdf::SurfaceClip surfaceClip;

    // Trace contexts log every call; callers test `trace` first, so that other contexts
    // never build the entry (a label run makes millions of these calls).
    std::unique_ptr<TraceLog> trace;
    void log(std::string_view op, std::vector<double> args, std::string text = {}) {
        if (trace) trace->add(op, std::move(args), std::move(text));
    }

    // Path construction between BeginPath and EndPath, and the closed path after it.
    bool pathOpen = false;
    bool pathReady = false;
    cairo_path_t* path = nullptr; // owned; released by clearPath
    void clearPath();

    // Recording contexts: the frame in device units and the description given at creation.
    cairo_rectangle_t recordingFrame{0, 0, 0, 0};
    std::string recordingDescription;

    // Printer contexts.
    std::optional<PrinterOutput> printer;
    std::shared_ptr<const PrinterProfile> printerProfile;
    struct Document {
        std::filesystem::path target;  // the file the document ends in
        std::filesystem::path partial; // written while the document is open
        bool toQueue = false;          // spooled to `partial`, then handed to the submitter
        std::string title;
        CairoSurface pdf;                          // pdf documents written by cairo
        std::shared_ptr<pdf::FormsDocument> forms; // pdf documents written as forms
        std::shared_ptr<RasterWriter> raster;      // raster documents
        bool pageOpen = false;
        int pageCopies = 1;
        CairoSurface pageRecording; // a page with copies > 1 is recorded, then repeated
        int pngPageNumber = 0;
        int sheets = 0;        // distinct pages ended
        int pendingCopies = 0; // repeats of the last page not written yet
        CairoSurface lastPage; // the last raster page, while it may be repeated
        bool failed = false;
    };
    std::optional<Document> document;
    gdi::PdfWriter pdfWriter = gdi::PdfWriter::Forms;
    int pagesWritten = 0;
    JobSubmitter submitter; // print queues: takes each finished document
    JobOutcome lastJob;

private:
    CairoSurface surface_;
    CairoContext cr_;
    cairo_matrix_t base_{};
};

// The context behind a handle, or null when the handle is not a live context.
DeviceContext* findDC(HDC hdc);

} // namespace bw
