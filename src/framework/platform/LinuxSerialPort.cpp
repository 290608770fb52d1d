#include "framework/platform/LinuxSerialPort.h"

#include "framework/base/HostError.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <termios.h>

namespace bw {

namespace {

constexpr std::chrono::milliseconds pollInterval{10};

HostError notOpen() {
    return HostError(err::commPortNotOpen, "The port is not open");
}

// The signal that interrupts a change wait when the port closes. Its handler does nothing and
// is installed without SA_RESTART, so the blocked ioctl returns EINTR.
int wakeSignal() {
    static const int signal = [] {
        const int number = SIGRTMIN + 7;
        struct sigaction action {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        ::sigaction(number, &action, nullptr);
        return number;
    }();
    return signal;
}

} // namespace

struct LinuxSerialPort::Watch {
    explicit Watch(int descriptor) : fd(descriptor) {}
    int fd;
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
};

LinuxSerialPort::LinuxSerialPort(EventLoop& loop, Registry registry)
    : loop_(loop), registry_(std::move(registry)), pollTimer_(loop, [this] { poll(); }) {
    pollTimer_.setInterval(pollInterval);
}

LinuxSerialPort::~LinuxSerialPort() {
    stopWatching();
}

std::string LinuxSerialPort::devicePath(int portNumber, const Registry& registry) {
    if (const auto key =
            registry.openKey(RegistryRoot::LocalMachine, "Software\\bwctrls\\SerialPorts")) {
        const RegistryValue v = registry.queryValue(*key, "COM" + std::to_string(portNumber), 256);
        if (v.status == RegStatus::Success && v.type == RegType::Sz && v.length > 1)
            return std::string(reinterpret_cast<const char*>(v.data.data()), v.length - 1);
    }
    return "/dev/ttyS" + std::to_string(portNumber - 1);
}

void LinuxSerialPort::open(int portNumber) {
    if (fd_) throw HostError(err::commPortAlreadyOpen, "Port already open");
    if (portNumber < 1)
        throw HostError(err::commPortInvalid, "Invalid port number " + std::to_string(portNumber));
    const std::string path = devicePath(portNumber, registry_);
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        const int error = errno;
        const bool missing = error == ENOENT || error == ENXIO || error == ENODEV;
        throw HostError(missing ? err::commPortInvalid : err::commPortAlreadyOpen,
                        (missing ? "Invalid port number " : "Port already open: ") +
                            std::to_string(portNumber) + " (" + path + ": " + std::strerror(error) +
                            ")");
    }
    termios settings{};
    if (::tcgetattr(fd.get(), &settings) != 0 || ::ioctl(fd.get(), TIOCEXCL) != 0)
        throw HostError(err::commPortInvalid, "Invalid port number " + std::to_string(portNumber) +
                                                  " (" + path + " is not a serial port)");
    // A sensor on a device whose lines cannot be read would never report a pack.
    if (int bits = 0; ::ioctl(fd.get(), TIOCMGET, &bits) != 0) {
        const std::string why = std::strerror(errno);
        throw HostError(err::commPortInvalid, "Invalid port number " + std::to_string(portNumber) +
                                                  " (" + path +
                                                  ": its modem lines cannot be read: " + why + ")");
    }
    // Raw 9600 8N1; CLOCAL keeps a dropping CD from hanging up the line we only watch.
    ::cfmakeraw(&settings);
    ::cfsetispeed(&settings, B9600);
    ::cfsetospeed(&settings, B9600);
    settings.c_cflag |= CLOCAL | CREAD;
    ::tcsetattr(fd.get(), TCSANOW, &settings);
    fd_ = std::move(fd);
    number_ = portNumber;
    applyLine(TIOCM_RTS, rts_);
    applyLine(TIOCM_DTR, dtr_);
    lastBits_ = modemBits();
    startWatching();
}

void LinuxSerialPort::close() {
    if (!fd_) throw notOpen();
    stopWatching();
    pollTimer_.setEnabled(false);
    fd_.reset();
    setLost({});
}

void LinuxSerialPort::startWatching() {
    wakeSignal();
    watch_ = std::make_shared<Watch>(fd_.get());
    enum class Report { Changed, PollInstead, Lost };
    // Each report runs on the loop, and only while its watch is still the port's current one.
    const auto report = [this, alive = std::weak_ptr<Watch>(watch_)](Report what,
                                                                     std::string reason) {
        loop_.postFromAnyThread([this, alive, what, reason = std::move(reason)] {
            if (alive.expired()) return;
            switch (what) {
            case Report::Changed:
                poll();
                break;
            case Report::PollInstead:
                pollTimer_.setEnabled(true);
                break;
            case Report::Lost:
                lose(reason);
                break;
            }
        });
    };
    watcher_ = std::thread([watch = watch_, report] {
        while (!watch->stop) {
            if (::ioctl(watch->fd, TIOCMIWAIT, TIOCM_CTS | TIOCM_CAR) == 0) {
                report(Report::Changed, {});
                continue;
            }
            const int error = errno;
            if (error == EINTR) continue;
            // A device that cannot wait for changes is polled instead.
            const bool cannotWait = error == EINVAL || error == ENOTTY || error == ENOSYS;
            report(cannotWait ? Report::PollInstead : Report::Lost, std::strerror(error));
            break;
        }
        watch->done = true;
    });
}

void LinuxSerialPort::stopWatching() {
    if (!watcher_.joinable()) return;
    watch_->stop = true;
    // The signal may come before the thread blocks again; repeat it until the thread is out.
    while (!watch_->done) {
        ::pthread_kill(watcher_.native_handle(), wakeSignal());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    watcher_.join();
    watch_.reset();
}

void LinuxSerialPort::lose(const std::string& reason) {
    if (!lostReason().empty()) return;
    pollTimer_.setEnabled(false);
    setLost("COM" + std::to_string(number_) + " stopped answering: " + reason);
}

int LinuxSerialPort::modemBits() const {
    if (!fd_) throw notOpen();
    if (!lostReason().empty()) throw HostError(err::commPortInvalid, lostReason());
    int bits = 0;
    // Not "every line off": a sensor read that fails must not look like no pack.
    if (::ioctl(fd_.get(), TIOCMGET, &bits) != 0)
        throw HostError(err::commPortInvalid,
                        "COM" + std::to_string(number_) +
                            ": its modem lines cannot be read: " + std::strerror(errno));
    return bits;
}

bool LinuxSerialPort::cts() const {
    return (modemBits() & TIOCM_CTS) != 0;
}
bool LinuxSerialPort::cd() const {
    return (modemBits() & TIOCM_CAR) != 0;
}

void LinuxSerialPort::applyLine(int bit, bool on) {
    if (fd_) ::ioctl(fd_.get(), on ? TIOCMBIS : TIOCMBIC, &bit);
}

void LinuxSerialPort::setRts(bool on) {
    rts_ = on;
    applyLine(TIOCM_RTS, on);
}

void LinuxSerialPort::setDtr(bool on) {
    dtr_ = on;
    applyLine(TIOCM_DTR, on);
}

void LinuxSerialPort::poll() {
    if (!fd_ || !lostReason().empty()) return;
    int bits = 0;
    if (::ioctl(fd_.get(), TIOCMGET, &bits) != 0) {
        // Whatever the reason, a port whose lines cannot be read paces nothing: the run ends.
        if (errno != EINTR)
            lose(std::string("its modem lines cannot be read: ") + std::strerror(errno));
        return;
    }
    const int changed = bits ^ lastBits_;
    lastBits_ = bits;
    if (changed & TIOCM_CTS) notifyChange(SerialLine::Cts);
    if (changed & TIOCM_CAR) notifyChange(SerialLine::Cd);
}

} // namespace bw
