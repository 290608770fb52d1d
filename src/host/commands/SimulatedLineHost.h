#pragma once
// smmain's host for a paced run without hardware: serial ports are simulated and time is
// virtual, so a scripted pack sensor runs as fast as the labels print. Its wall clock is its
// start (the machine's local time unless set) plus the virtual time run since, so a scripted
// run can cross midnight and its computed dates roll as a real line's would.

#include "framework/platform/Clock.h"
#include "framework/platform/EventLoop.h"
#include "framework/platform/HeadlessHost.h"
#include "framework/platform/SerialPortSimulator.h"

#include <chrono>
#include <ctime>

namespace bw::host {

class SimulatedLineHost final : public HeadlessHost {
public:
    EventLoop& eventLoop() override { return loop_; }
    bool showsDesignViews() const override { return false; }
    std::unique_ptr<SerialPort> createSerialPort() override { return serial_.createPort(); }
    SerialPortSimulator& serial() { return serial_; }

    void setStart(std::chrono::local_seconds start) { start_ = start; }
    CivilDate today() const {
        const auto run =
            std::chrono::duration_cast<std::chrono::seconds>(clock_.now() - Clock::TimePoint{});
        return civilDateOf(start_ + run);
    }

private:
    static std::chrono::local_seconds localNow() {
        const std::time_t now =
            std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
        std::tm t{};
        ::localtime_r(&now, &t);
        using namespace std::chrono;
        const local_days day{year{t.tm_year + 1900} / (t.tm_mon + 1) / t.tm_mday};
        return day + hours{t.tm_hour} + minutes{t.tm_min} + seconds{t.tm_sec};
    }

    std::chrono::local_seconds start_ = localNow();
    VirtualClock clock_;
    EventLoop loop_{clock_};
    SerialPortSimulator serial_{loop_};
};

} // namespace bw::host
