#pragma once
// The time base of the event loop. The steady clock waits for real, and another thread can cut
// a wait short (a serial line changed); the virtual clock jumps, so tests of timers and serial
// lines run instantly and never sleep.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace bw {

class Clock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
    // Waits until `t`, or less when woken.
    virtual void sleepUntil(TimePoint t) = 0;
    // Ends the current or the next wait early; callable from any thread.
    virtual void wake() {}
};

class SteadyClock final : public Clock {
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
    void sleepUntil(TimePoint t) override {
        std::unique_lock lock(mutex_);
        woken_.wait_until(lock, t, [this] { return wakeRequested_; });
        wakeRequested_ = false;
    }
    void wake() override {
        {
            const std::lock_guard lock(mutex_);
            wakeRequested_ = true;
        }
        woken_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    bool wakeRequested_ = false;
};

class VirtualClock final : public Clock {
public:
    TimePoint now() const override { return now_; }
    void sleepUntil(TimePoint t) override {
        if (t > now_) now_ = t;
    }

private:
    TimePoint now_{};
};

} // namespace bw
