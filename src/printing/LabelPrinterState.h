#pragma once
// The print engine's state as plain values: the page description as the host last passed it,
// the compensation, the twip geometry derived from both, the run, and the switches of the
// flipped, flash and trigger modes. All lengths are twips unless a field says otherwise.

#include "framework/gdi/GdiTypes.h"
#include "framework/gdi/UniqueGdiObject.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bw {

// SetPageParameters' arguments as stored, in the host's unit (`su`: 5 inches, 6 millimetres,
// 7 centimetres).
struct PageParameters {
    std::int16_t la = 0; // labels across
    std::int16_t ld = 0; // labels down
    float flt = 0;       // top of the first label
    float fll = 0;       // left of the first label
    float hs = 0;        // left edge to the next label's left edge
    float vs = 0;        // top edge to the next row's top edge
    std::int32_t su = 0;
    float lw = 0; // label width
    float lh = 0; // label height
};

// A printer's mechanical offsets: user units added to the edges, factors on the pitches.
struct Compensation {
    std::int16_t iLE = 0;
    std::int16_t iTE = 0;
    float sWE = 1.0f;
    float sHE = 1.0f;
};

struct PageGeometry {
    std::int16_t LabelsAcross = 0;
    std::int16_t LabelsDown = 0;
    float FirstTop = 0;
    float FirstLeft = 0;
    float PitchX = 0;
    float PitchY = 0;
    float LabelWidth = 0;
    float LabelHeight = 0;
    std::int32_t LabelWidthDevice = 0; // printer device units
    std::int32_t LabelHeightDevice = 0;
    RECT recordingWindow{};   // (0, 0, LabelWidth, LabelHeight) in whole twips
    RECT recordingViewport{}; // (0, 0, LabelWidthDevice, LabelHeightDevice)

    // What the printer told page set-up.
    std::int32_t MaxCopies = 0;
    bool DriverCopies = false; // whole sheets may go to the driver as one page with copies
    std::int16_t LabelsPerSheet = 0;
    std::int32_t PageWidthMM = 0; // printable area
    std::int32_t PageHeightMM = 0;
    std::int32_t PageWidthDevice = 0;
    std::int32_t PageHeightDevice = 0;
    std::int32_t PageWidthTwips = 0; // the printer context's window extents
    std::int32_t PageHeightTwips = 0;
};

// Why a run stopped before all its labels: the label it stopped before (counted from 1 in the
// run), the control of the form (its index) whose element cannot print that label, and what
// the element answered.
struct RunStop {
    std::int32_t label = 0;
    std::int32_t control = 0;
    std::string problem;
};

struct RunState {
    bool RunOpen = false;
    bool PageToStart = false;
    bool PageHasLabels = false;
    bool pageOpen = false;      // a page was started and not yet ended or aborted
    bool offsetApplied = false; // FirstLeft/FirstTop already hold the printable-area offset
    std::int32_t SheetsPrinted = 0;
    std::int16_t CurrentColumn = 1;
    std::int16_t CurrentRow = 1;
    std::int32_t LabelX = 0;
    std::int32_t LabelY = 0;
    std::int16_t OffsetX = 0;
    std::int16_t OffsetY = 0;
    std::int32_t LabelsPrinted = 0; // labels handed to the printer in this run
    // Set when an element could not print the next label; the run prints nothing more.
    std::optional<RunStop> stopped;
    // Set when the printer could not take a label (a page that could not be started or
    // written, a slot that failed): why. The run prints nothing more, so a paced run that asks
    // again ends instead of failing the same way for ever.
    std::optional<std::string> failed;
};

// Labels printed head to head in pairs.
struct FlipState {
    bool FlipMode = false;
    bool FlipNext = false;
    std::int32_t FlipDX = 0;
    std::int32_t FlipDY = 0;
};

struct FlashOffset {
    float x = 0;
    float y = 0;
};

// The part of each label below a slice line, printed at a position of its own.
struct FlashState {
    bool FlashMode = false;
    float SlicePoint = 0;
    float FlashLeftOffset = 0;
    std::vector<FlashOffset> FlashOffsets; // one per slot of the sheet, row by row
    std::int16_t across = 0;               // slots a row of FlashOffsets holds
    RECT window{};
    RECT viewport{};
    UniqueGdiObject FlashClip;
};

// The pack sensor on a serial port that paces a run: CTS is the sensor, RTS the print switch;
// in queue mode DTR pauses the line and CD acknowledges each pack taken downstream.
struct TriggerState {
    bool ExternalTrigger = false;
    std::int16_t TriggerMode = 0; // "PrinterMode": non-zero is queue mode
    float TriggerLength = 0;      // "PrintTriggerLength": the print switch's minimum on-time, ms
    float PackCount = 0;          // packs since the trigger was enabled
    float QueueCount = 0;         // packs waiting in queue mode
    bool SignalOn = false;        // the debounced sensor signal
    bool RisePending = false;
    bool FallPending = false;
    bool MinElapsed = true; // the print switch has been on for its minimum time
    std::int16_t commPort = 1;
};

} // namespace bw
