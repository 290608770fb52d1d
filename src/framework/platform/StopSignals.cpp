#include "framework/platform/StopSignals.h"

#include <algorithm>
#include <unistd.h>

namespace bw {

namespace {

// Written by the handlers only, or while none is installed.
volatile std::sig_atomic_t stopSignal = 0;
char lateText[256];
std::size_t lateLength = 0;
int lateCode = 1;

// How long a run may take to notice the signal.
constexpr unsigned graceSeconds = 1;

extern "C" void rememberStop(int signal) {
    if (stopSignal == 0) ::alarm(graceSeconds);
    stopSignal = signal;
}

extern "C" void stopNow(int) {
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, lateText, lateLength);
    ::_exit(lateCode);
}

} // namespace

StopSignals::StopSignals(std::string_view lateMessage, int lateExitCode) {
    stopSignal = 0;
    lateLength = std::min(lateMessage.size(), sizeof lateText);
    std::copy_n(lateMessage.data(), lateLength, lateText);
    lateCode = lateExitCode;
    struct sigaction action {};
    action.sa_handler = rememberStop;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &previousInt_);
    ::sigaction(SIGTERM, &action, &previousTerm_);
    struct sigaction late {};
    late.sa_handler = stopNow;
    sigemptyset(&late.sa_mask);
    ::sigaction(SIGALRM, &late, &previousAlarm_);
}

StopSignals::~StopSignals() {
    ::alarm(0);
    ::sigaction(SIGINT, &previousInt_, nullptr);
    ::sigaction(SIGTERM, &previousTerm_, nullptr);
    ::sigaction(SIGALRM, &previousAlarm_, nullptr);
}

int StopSignals::requested() const {
    return stopSignal;
}

} // namespace bw
