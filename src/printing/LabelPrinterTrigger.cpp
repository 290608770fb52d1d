// LabelPrinter: the pack sensor on a serial port that paces a run.

#include "framework/base/HostError.h"
#include "printing/LabelPrinter.h"

namespace bw {

void LabelPrinter::openTriggerPort() {
    throw HostError(err::invalidProcedureCall, "The external trigger is not available");
}

void LabelPrinter::closeTriggerPort() {
    throw HostError(err::invalidProcedureCall, "The external trigger is not available");
}

} // namespace bw
