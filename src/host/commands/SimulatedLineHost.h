#pragma once
// smmain's host for a paced run without hardware: serial ports are simulated and time is
// virtual, so a scripted pack sensor runs as fast as the labels print.

#include "framework/platform/Clock.h"
#include "framework/platform/EventLoop.h"
#include "framework/platform/HeadlessHost.h"
#include "framework/platform/SerialPortSimulator.h"

namespace bw::host {

class SimulatedLineHost final : public HeadlessHost {
public:
    EventLoop& eventLoop() override { return loop_; }
    bool showsDesignViews() const override { return false; }
    std::unique_ptr<SerialPort> createSerialPort() override { return serial_.createPort(); }
    SerialPortSimulator& serial() { return serial_; }

private:
    VirtualClock clock_;
    EventLoop loop_{clock_};
    SerialPortSimulator serial_{loop_};
};

} // namespace bw::host
