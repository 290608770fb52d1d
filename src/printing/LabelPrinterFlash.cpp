// LabelPrinter: flash mode. Every label is split at a slice line; what lies below it (the
// flash) is recorded apart, with its own window and viewport, and played per slot at a
// position of its own from a table of flash offsets.

#include "framework/errorlog/Guarded.h"
#include "framework/gdi/Gdi.h"
#include "printing/LabelPrinter.h"
#include "printing/LabelPrinterDetail.h"

namespace bw {

void LabelPrinter::recordAcrossSlice(PrintableElement&, bool, bool, LabelControl&,
                                     const StepSurfaces&) {
    throw HostError(err::invalidProcedureCall, "Flash mode is not available");
}

void LabelPrinter::playFlash(HDC, HENHMETAFILE, int, int) {
    throw HostError(err::invalidProcedureCall, "Flash mode is not available");
}

} // namespace bw
