#include "host/serve/MainThreadQueue.h"

#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

namespace bw::host {

namespace {

const char* closedMessage = "the server is stopping";

} // namespace

MainThreadQueue::MainThreadQueue() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    if (!fd_) throw std::system_error(errno, std::generic_category(), "eventfd");
}

void MainThreadQueue::call(std::function<void()> task) {
    std::packaged_task<void()> packaged(std::move(task));
    std::future<void> done = packaged.get_future();
    {
        const std::lock_guard lock(mutex_);
        if (closed_) throw std::runtime_error(closedMessage);
        tasks_.push_back(std::move(packaged));
    }
    const std::uint64_t one = 1;
    if (::write(fd_.get(), &one, sizeof one) < 0 && errno != EAGAIN)
        throw std::system_error(errno, std::generic_category(), "eventfd");
    done.get();
}

void MainThreadQueue::runPending() {
    std::uint64_t count = 0;
    if (::read(fd_.get(), &count, sizeof count) < 0 && errno != EAGAIN)
        throw std::system_error(errno, std::generic_category(), "eventfd");
    std::deque<std::packaged_task<void()>> now;
    {
        const std::lock_guard lock(mutex_);
        now.swap(tasks_);
    }
    for (std::packaged_task<void()>& task : now) task();
}

void MainThreadQueue::close() {
    std::deque<std::packaged_task<void()>> left;
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        left.swap(tasks_);
    }
    // Dropped unrun, each fails its caller's wait (a broken promise) instead of leaving it.
}

} // namespace bw::host
