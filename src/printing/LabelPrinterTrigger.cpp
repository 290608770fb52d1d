// LabelPrinter: the pack sensor on a serial port that paces a run. The sensor on CTS is
// debounced by `Timer`: an edge counts once the line has held for the lag. A debounced pack
// raises PackDetected and closes the print switch (RTS) for at least the minimum on-time
// (`MinElapse`). In queue mode packs queue up instead, DTR pauses the line while packs wait and
// each CD acknowledgement from downstream takes one off the queue.

#include "framework/base/HostError.h"
#include "framework/base/NumberText.h"
#include "framework/base/Rounding.h"
#include "framework/errorlog/Guarded.h"
#include "printing/LabelPrinter.h"

#include <chrono>
#include <cstring>

namespace bw {

namespace {

constexpr std::string_view settingsKey = "Software\\Brightwell\\Packline\\1.0\\ExternalTrigger\\";

constexpr std::int32_t invalidProcedureCall = 5;
// The timers count whole milliseconds; a minute is the longest a sensor waits sensibly.
constexpr double longestMilliseconds = 60000;

// `ms` as the timers take it, refused (naming `what`) outside [lowest, a minute].
std::chrono::milliseconds wholeMilliseconds(double ms, std::string_view what, double lowest) {
    if (!(ms >= lowest && ms <= longestMilliseconds))
        throw HostError(invalidProcedureCall, "Invalid procedure call: " + std::string(what) + " " +
                                                  numberText(ms) + " is outside " +
                                                  numberText(lowest) + " to 60000 milliseconds");
    return std::chrono::milliseconds(*toInt32(ms));
}

} // namespace

double LabelPrinter::GetRegKey(std::string_view name) {
    return guarded(host_, "LabelPrinter:GetRegKey", 0.0, [&] {
        const Registry registry = host_.registry();
        const auto key = registry.openKey(RegistryRoot::LocalMachine,
                                          std::string(settingsKey) + std::string(name));
        if (!key) return 0.0;
        constexpr std::uint32_t bufferSize = 256;
        const RegistryValue value = registry.queryValue(*key, "", bufferSize);
        if (value.status != RegStatus::Success || value.type != RegType::Sz) return 0.0;
        std::string text(value.data.size(), '\0');
        if (!text.empty()) std::memcpy(text.data(), value.data.data(), text.size());
        if (const auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
        const auto whole = toInt32(leadingNumber(text));
        if (!whole) throw HostError(err::overflow, "Overflow: " + std::string(name) + " " + text);
        return double(*whole);
    });
}

Variant LabelPrinter::SetExternalTrigger(bool TriggerSetting) {
    trigger_.ExternalTrigger = TriggerSetting;
    if (TriggerSetting) {
        // A mode the setting cannot hold is refused, not taken for normal mode.
        const double setting = GetRegKey("PrinterMode");
        const auto mode = toInt16(setting);
        if (!mode)
            throw HostError(invalidProcedureCall,
                            "Invalid procedure call: the registry setting "
                            "ExternalTrigger\\PrinterMode is " +
                                numberText(setting) +
                                "; it takes 0 (normal mode) or a whole number from -32768 to "
                                "32767 other than 0 (queue mode)");
        const double length = GetRegKey("PrintTriggerLength");
        minElapse_.setInterval(wholeMilliseconds(
            length, "the registry setting ExternalTrigger\\PrintTriggerLength", 0));
        trigger_.TriggerMode = *mode;
        trigger_.TriggerLength = static_cast<float>(length);
        trigger_.PackCount = 0;
        comm_->setDtr(trigger_.TriggerMode != 0);
    } else {
        trigger_.TriggerLength = 0;
        trigger_.TriggerMode = 0;
        if (comm_->isOpen()) comm_->close();
        timer_.setEnabled(false);
        minElapse_.setEnabled(false);
    }
    return {};
}

bool LabelPrinter::SetCommPort(std::int16_t thePort) {
    bool result = true;
    guarded(host_, "LabelPrinter:SetCommPort", [&] {
        if (trigger_.commPort != thePort) {
            if (comm_->isOpen()) comm_->close();
            trigger_.commPort = thePort;
        }
        if (!comm_->isOpen()) {
            result = false; // until it has opened
            comm_->open(trigger_.commPort);
            result = true;
        }
    });
    return result;
}

Variant LabelPrinter::testtheory() {
    if (!comm_->isOpen()) comm_->open(trigger_.commPort);
    return {};
}

Variant LabelPrinter::SetTimerLag(float LagSetting) {
    // A lag under a millisecond never ticks: the sensor would be deaf.
    timer_.setInterval(wholeMilliseconds(LagSetting, "the trigger lag", 1));
    return {};
}

void LabelPrinter::SetPrintSwitchOn() {
    trigger_.PackCount += 1;
    comm_->setRts(true);
}

void LabelPrinter::SetPrintSwitchOff() {
    comm_->setRts(false);
}

float LabelPrinter::CurrentPrinterMode() {
    return static_cast<float>(GetRegKey("PrinterMode"));
}

void LabelPrinter::openTriggerPort() {
    if (!comm_->isOpen()) comm_->open(trigger_.commPort);
}

void LabelPrinter::closeTriggerPort() {
    comm_->close();
}

void LabelPrinter::packDetected() {
    float count = trigger_.PackCount;
    PackDetected(count);
    trigger_.PackCount = count;
    host_.beep();
}

void LabelPrinter::commEvent(SerialLine changed) {
    TriggerState& t = trigger_;
    if (changed == SerialLine::Cts) {
        const bool cts = comm_->cts();
        if (cts && t.FallPending) {
            t.FallPending = false;
            timer_.setEnabled(false);
        }
        if (!cts && t.RisePending) {
            t.RisePending = false;
            timer_.setEnabled(false);
        }
        if (!t.SignalOn && cts) {
            t.RisePending = true;
            timer_.setEnabled(false); // the debounce starts again
            timer_.setEnabled(true);
        }
        if (t.SignalOn && !cts) {
            t.FallPending = true;
            timer_.setEnabled(false);
            timer_.setEnabled(true);
        }
        return;
    }
    if (changed == SerialLine::Cd && t.TriggerMode != 0) {
        if (!comm_->cd()) {
            comm_->setDtr(true);
            t.QueueCount -= 1;
            t.PackCount += 1;
            packDetected();
        } else if (t.QueueCount > 0) {
            comm_->setDtr(false);
        }
    }
}

void LabelPrinter::debounceTick() {
    TriggerState& t = trigger_;
    // The pending flags stay: the next contrary edge clears them.
    if (!t.SignalOn && t.RisePending) {
        t.SignalOn = true;
        if (t.TriggerMode != 0) {
            t.QueueCount += 1;
            comm_->setDtr(false);
        } else {
            t.PackCount += 1;
            packDetected();
            comm_->setRts(true);
            if (minElapse_.interval().count() >= 1) {
                t.MinElapsed = false;
                minElapse_.setEnabled(true);
            }
        }
    }
    if (t.SignalOn && t.FallPending) {
        t.SignalOn = false;
        if (t.MinElapsed) comm_->setRts(false);
    }
    timer_.setEnabled(false);
}

void LabelPrinter::minElapseTick() {
    minElapse_.setEnabled(false);
    trigger_.MinElapsed = true;
    if (!trigger_.SignalOn) comm_->setRts(false);
}

} // namespace bw
