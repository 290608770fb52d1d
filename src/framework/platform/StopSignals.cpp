#include "framework/platform/StopSignals.h"

namespace bw {

namespace {

// Written by the handler only; the one thing a handler may safely do.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void rememberStop(int signal) {
    stopSignal = signal;
}

} // namespace

StopSignals::StopSignals() {
    stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = rememberStop;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &previousInt_);
    ::sigaction(SIGTERM, &action, &previousTerm_);
}

StopSignals::~StopSignals() {
    ::sigaction(SIGINT, &previousInt_, nullptr);
    ::sigaction(SIGTERM, &previousTerm_, nullptr);
}

int StopSignals::requested() const {
    return stopSignal;
}

} // namespace bw
