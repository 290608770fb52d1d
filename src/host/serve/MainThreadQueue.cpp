/*
 * Runs work from the HTTP server's threads on the main thread, using an eventfd as the wake-up
 * signal. call() queues a task with a promise, bumps the eventfd counter and blocks on the future.
 * runPending() drains the counter, takes the whole queue at once and runs it outside the lock.
 * close() marks the queue closed and fails whatever is still waiting.
 */
#include "host/serve/MainThreadQueue.h"

#include "host/serve/RequestError.h"

#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

namespace bw::host {

namespace {

// What a request that came too late to be carried out is answered.
RequestError stopped() {
    return RequestError(503, "smmain serve is stopping: this request was not carried out, and "
                             "nothing was changed by it");
}

} // namespace

MainThreadQueue::MainThreadQueue() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (!fd_) throw std::system_error(errno, std::generic_category(), "eventfd");
}

void MainThreadQueue::call(std::function<void()> task) {
    Task packaged{std::move(task), {}};
    std::future<void> done = packaged.done.get_future();
    {
        const std::lock_guard lock(mutex_);
        // The closed flag is checked under the same lock close() sets it under, so a task is
        // either refused here or taken and failed by close().
        if (closed_) throw stopped();
        tasks_.push_back(std::move(packaged));
    }
    const std::uint64_t one = 1;
    // EAGAIN means the counter is already at its limit, so the fd stays readable and the main
    // thread will still wake.
    if (::write(fd_.get(), &one, sizeof one) < 0 && errno != EAGAIN)
        throw std::system_error(errno, std::generic_category(), "eventfd");
    done.get();
}

void MainThreadQueue::runPending() {
    std::uint64_t count = 0;
    // Without EFD_SEMAPHORE one read takes the counter back to zero. EAGAIN means an earlier run
    // already took these tasks.
    if (::read(fd_.get(), &count, sizeof count) < 0 && errno != EAGAIN)
        throw std::system_error(errno, std::generic_category(), "eventfd");
    std::deque<Task> now;
    {
        const std::lock_guard lock(mutex_);
        // Tasks run with the mutex released, so calls made meanwhile can still queue. Their
        // eventfd write makes fd() readable again for the next pass.
        now.swap(tasks_);
    }
    for (Task& task : now) {
        try {
            task.work();
            task.done.set_value();
        } catch (...) {
            // The exception reaches the waiting caller through done.get() in call().
            task.done.set_exception(std::current_exception());
        }
    }
}

void MainThreadQueue::close() {
    std::deque<Task> left;
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        left.swap(tasks_);
    }
    // Unrun, each caller is told so instead of waiting for ever.
    for (Task& task : left) task.done.set_exception(std::make_exception_ptr(stopped()));
}

} // namespace bw::host
