#pragma once
// The connections of smmain serve, ahead of the HTTP library: a request reaches the library
// only once it has wholly arrived, within its deadlines and limits, so a client that sends
// slowly, sends too much or never reads its answer holds a connection slot, never a thread
// that other requests wait for. One thread reads and writes every connection (without
// blocking); whole requests are answered by worker threads, requests for slow work (drawing)
// on a lane of their own, so they wait behind each other but never make the page's other
// requests wait. One request per connection. Stopping closes every connection at once: what
// clients do cannot hold it up.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace bw::host {

class ConnectionGate {
public:
    struct Limits {
        // From connecting to the end of the request's head, and from there to its body's end.
        std::chrono::milliseconds head{5000};
        std::chrono::milliseconds body{5000};
        // To write the answer, and to let the client read it before the connection closes.
        std::chrono::milliseconds answer{10000};
        std::size_t largestHead = 16 * 1024;
        std::size_t mostHeaderLines = 64;
        // Of the body as sent (Content-Length) or as its chunks add up (chunked).
        std::size_t largestBody = 64 * 1024;
        // A page uses a handful; a few dozen pages or tools may poll at once.
        std::size_t connectionsPerClient = 64;
        std::size_t connections = 256;
        // Whole requests waiting for a worker, per lane.
        std::size_t waitingPerLane = 128;
    };

    struct Request {
        std::string bytes; // head and body as they came
        std::string clientAddress;
        int clientPort = 0;
    };
    // The whole answer, head and body, ready to send. Runs on a worker thread.
    using Handler = std::function<std::string(const Request&)>;
    // Whether a request for `target` (path and query) is slow work that takes the slow lane.
    using SlowWork = std::function<bool(std::string_view target)>;

    ConnectionGate(Limits limits, Handler handler, SlowWork slow);
    ~ConnectionGate();
    ConnectionGate(const ConnectionGate&) = delete;
    ConnectionGate& operator=(const ConnectionGate&) = delete;

    // Binds 127.0.0.1:`port` (0: a free port); the port bound, or -1 when it cannot be.
    int bind(int port);
    // Serves until stop(); answers already made are sent for a moment more.
    void run();
    // Any thread.
    void stop();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace bw::host
