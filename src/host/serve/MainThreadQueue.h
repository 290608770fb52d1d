#pragma once
// Work handed from the HTTP server's threads to the one thread that uses the library: the
// library keeps process-wide state (handle table, current printer, fonts) and is used by one
// thread only. A caller waits until its task has run there; the thread runs the waiting tasks
// when fd() becomes readable.

#include "framework/platform/UniqueFd.h"

#include <deque>
#include <functional>
#include <future>
#include <mutex>

namespace bw::host {

class MainThreadQueue {
public:
    MainThreadQueue();

    // Readable when tasks wait.
    int fd() const { return fd_.get(); }
    // Any thread: runs `task` on the main thread and waits for it; its exception comes back
    // here. Throws RequestError 503 when the queue is closed before it runs.
    void call(std::function<void()> task);
    // The main thread: runs the tasks waiting now.
    void runPending();
    // The main thread: tasks waiting and those that come later fail instead of running.
    void close();

private:
    struct Task {
        std::function<void()> work;
        std::promise<void> done;
    };

    std::mutex mutex_;
    std::deque<Task> tasks_;
    bool closed_ = false;
    UniqueFd fd_;
};

} // namespace bw::host
