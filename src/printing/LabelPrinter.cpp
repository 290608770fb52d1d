// LabelPrinter: construction, persistence and the container's side of the engine.

#include "printing/LabelPrinter.h"

#include "framework/base/HostError.h"
#include "framework/element/PropertyReader.h"
#include "framework/errorlog/Guarded.h"

namespace bw {

namespace {

constexpr std::string_view sheetsPrintedKey = "SheetsPrinted";
constexpr std::int32_t setNotPermitted = 387;
constexpr std::int32_t setNotSupportedAtRunTime = 382;

} // namespace

LabelPrinter::LabelPrinter(HostServices& host)
    : host_(host), printer_(CurrentPrinter::instance()), comm_(host.createSerialPort()),
      timer_(host.eventLoop(), [this] { debounceTick(); }),
      minElapse_(host.eventLoop(), [this] { minElapseTick(); }) {
    constexpr std::chrono::milliseconds designTimeLag{250};
    timer_.setInterval(designTimeLag);
    comm_->setChangeHandler([this](SerialLine changed) { commEvent(changed); });
}

LabelPrinter::~LabelPrinter() {
    comm_->setChangeHandler({});
    if (!run_.RunOpen) return;
    try {
        EndRun();
    } catch (...) {
        // The log could not be written either; nothing is left to tell.
    }
}

void LabelPrinter::setSheetsPrinted(std::int32_t) {
    if (designMode_) throw HostError(setNotPermitted, "Set not permitted");
    throw HostError(setNotSupportedAtRunTime, "Set not supported at run time");
}

void LabelPrinter::InitProperties() {
    run_.SheetsPrinted = 0;
}

void LabelPrinter::ReadProperties(const PropertyBag& bag) {
    const PropertyReader in(bag, host_, "LabelPrinter:ReadProperties");
    run_.SheetsPrinted = in.readLong(sheetsPrintedKey, 0);
}

void LabelPrinter::WriteProperties(PropertyBag& bag) const {
    bag.write(sheetsPrintedKey, run_.SheetsPrinted, std::int32_t{0});
}

void LabelPrinter::PackDetected(float& qc) {
    Variant count(qc);
    raiseEvent(events_, packDetectedEvent, std::span<Variant>(&count, 1));
    qc = count.toSingle().valueOr(qc);
}

} // namespace bw
