#pragma once
// A serial port of this machine, by the control's port number: COMn is /dev/ttyS{n-1} unless
// the registry maps it (HKEY_LOCAL_MACHINE "Software\bwctrls\SerialPorts", a string value
// named "COMn" holding the device path, e.g. /dev/ttyUSB0). The modem lines are read and set
// with the TIOCMGET/TIOCMBIS/TIOCMBIC ioctls. While the port is open a thread waits for input
// changes in the kernel (TIOCMIWAIT) and hands each to the host's event loop, so a pack is seen
// as the line moves and nothing runs while the line is still; a device without that wait is
// polled every 10 ms instead. A device that goes away (a USB adapter pulled) makes the port
// lost, with the system's reason.

#include "framework/platform/EventLoop.h"
#include "framework/platform/Registry.h"
#include "framework/platform/SerialPort.h"
#include "framework/platform/Timer.h"
#include "framework/platform/UniqueFd.h"

#include <memory>
#include <string>
#include <thread>

namespace bw {

class LinuxSerialPort final : public SerialPort {
public:
    LinuxSerialPort(EventLoop& loop, Registry registry);
    ~LinuxSerialPort() override;

    static std::string devicePath(int portNumber, const Registry& registry);

    void open(int portNumber) override;
    void close() override;
    bool isOpen() const override { return static_cast<bool>(fd_); }
    int portNumber() const override { return number_; }

    bool cts() const override;
    bool cd() const override;
    void setRts(bool on) override;
    void setDtr(bool on) override;
    bool rts() const override { return rts_; }
    bool dtr() const override { return dtr_; }

private:
    struct Watch;
    int modemBits() const;
    void applyLine(int bit, bool on);
    // On the loop: compare the lines with the last reading and report what changed.
    void poll();
    void startWatching();
    void stopWatching();
    void lose(const std::string& reason);

    EventLoop& loop_;
    Registry registry_;
    UniqueFd fd_;
    Timer pollTimer_;
    std::shared_ptr<Watch> watch_; // shared with the change-wait thread while it runs
    std::thread watcher_;
    int number_ = 1;
    bool rts_ = false;
    bool dtr_ = false;
    int lastBits_ = 0;
};

} // namespace bw
