/*
 * One thread polls a loopback listener, every connection and an eventfd, moving each connection
 * through Head, Body, Waiting, Writing and Closing, with a deadline for every phase but Waiting.
 * Once a whole request has arrived, it goes as a Job to one of two Lanes, whose worker threads run
 * the handler. Workers return answers through answers_ under answersMutex_ and wake the poll
 * thread through the eventfd; takeAnswers hands them to their connections. A request the gate will
 * not pass is answered by the gate itself with a JSON refusal, thrown as Refused from the parsing
 * code and caught in serve. The lanes live only inside run, so quick_ and slowLane_ point at them
 * only while loop runs.
 */
#include "host/serve/ConnectionGate.h"

#include "framework/base/CaseFold.h"
#include "framework/platform/UniqueFd.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bw::host {

namespace {

using Clock = std::chrono::steady_clock;

// A refusal the gate answers itself, before the library sees the request.
std::string refusal(int status, std::string_view reason, std::string_view message) {
    std::string body = "{\"error\":\"";
    body += message; // our own words: no quotes or backslashes in them
    body += "\"}";
    // Content-Length is the body's byte count, and every refusal closes, as each connection
    // carries one request.
    return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\nConnection: "
           "close\r\n\r\n" +
           body;
}

// Thrown while a head or body is read, then caught in serve, which sends the answer and stops
// reading the request.
struct Refused {
    std::string answer;
};

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// What the gate needs of a request's head: its target, and how its body ends.
struct Head {
    std::string target;
    std::optional<std::size_t> contentLength;
    bool chunked = false;
};

// The request line is split at its first two spaces, and the middle is the target: "GET /a?b
// HTTP/1.1" gives "/a?b". Header lines are counted after the request line, so with mostHeaderLines
// 64 the 65th is refused.
Head parseHead(std::string_view head, const ConnectionGate::Limits& limits) {
    Head h;
    std::size_t lines = 0;
    std::size_t at = 0;
    bool first = true;
    while (at < head.size()) {
        const std::size_t end = head.find("\r\n", at);
        // readHead passes the head with its closing blank line, so the loop ends at that empty
        // line.
        if (end == std::string_view::npos || end == at) break;
        const std::string_view line = head.substr(at, end - at);
        at = end + 2;
        if (first) {
            first = false;
            const std::size_t a = line.find(' ');
            const std::size_t b = a == std::string_view::npos ? a : line.find(' ', a + 1);
            // A request line with fewer than two spaces, such as "GET /", is refused.
            if (b == std::string_view::npos)
                throw Refused{refusal(400, "Bad Request", "not an HTTP request")};
            h.target = line.substr(a + 1, b - a - 1);
            continue;
        }
        if (++lines > limits.mostHeaderLines)
            throw Refused{refusal(431, "Request Header Fields Too Large",
                                  "a request has at most " +
                                      std::to_string(limits.mostHeaderLines) + " header lines")};
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            throw Refused{refusal(400, "Bad Request", "a header line without a colon")};
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = trim(line.substr(colon + 1));
        if (iequals(name, "Content-Length")) {
            std::size_t length = 0;
            const auto [ptr, ec] =
                std::from_chars(value.data(), value.data() + value.size(), length);
            // A length too large for size_t becomes the largest size_t, so readHead refuses it as
            // too large (413) rather than as malformed.
            if (ec == std::errc::result_out_of_range)
                length = std::numeric_limits<std::size_t>::max();
            else if (ec != std::errc() || ptr != value.data() + value.size() || value.empty())
                throw Refused{refusal(400, "Bad Request", "Content-Length is not a number")};
            // A repeated Content-Length with the same value is accepted.
            if (h.contentLength && *h.contentLength != length)
                throw Refused{refusal(400, "Bad Request", "two different Content-Length headers")};
            h.contentLength = length;
        } else if (iequals(name, "Transfer-Encoding")) {
            // The value must be exactly "chunked", ignoring case; a list such as "gzip, chunked"
            // gets 501.
            if (!iequals(value, "chunked"))
                throw Refused{
                    refusal(501, "Not Implemented", "only chunked bodies are understood")};
            h.chunked = true;
        }
    }
    // With both headers there would be two answers to where the body ends, so the request is
    // refused.
    if (h.chunked && h.contentLength)
        throw Refused{refusal(400, "Bad Request", "both Content-Length and chunked")};
    return h;
}

std::string tooLarge(std::size_t largest) {
    return refusal(413, "Payload Too Large",
                   "a request body has at most " + std::to_string(largest) + " bytes");
}

// The length of a chunked body at the start of `body` once all of it has come (its last
// chunk and trailers included); nullopt while more must come. Counts the chunks' content
// against the largest body.
std::optional<std::size_t> chunkedLength(std::string_view body, std::size_t largest) {
    // For "5\r\nhello\r\n0\r\n\r\n", the first size line gives 5 and its data ends at 10. The next
    // size line gives 0, and the empty line after it makes the result 15.
    std::size_t at = 0;
    std::size_t content = 0;
    for (;;) {
        const std::size_t lineEnd = body.find("\r\n", at);
        if (lineEnd == std::string_view::npos) {
            // A size line still without its end after 1024 bytes is refused rather than waited
            // for.
            if (body.size() - at > 1024) throw Refused{refusal(400, "Bad Request", "a bad chunk")};
            return std::nullopt;
        }
        std::string_view sizeText = body.substr(at, lineEnd - at);
        sizeText = sizeText.substr(0, sizeText.find(';')); // chunk extensions
        std::size_t size = 0;
        const auto [ptr, ec] =
            std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size, 16);
        // A size above the largest body, or beyond size_t, is refused with 413 before its data is
        // waited for.
        if (ec == std::errc::result_out_of_range || (ec == std::errc() && size > largest))
            throw Refused{tooLarge(largest)};
        if (ec != std::errc() || sizeText.empty())
            throw Refused{refusal(400, "Bad Request", "a chunk size is not a hex number")};
        content += size;
        // Sums every chunk's size, so many small chunks are held to the same largest body as one
        // large one.
        if (content > largest) throw Refused{tooLarge(largest)};
        at = lineEnd + 2;
        if (size == 0) {
            // Trailers, up to an empty line.
            for (;;) {
                const std::size_t end = body.find("\r\n", at);
                if (end == std::string_view::npos) return std::nullopt;
                if (end == at) return end + 2;
                at = end + 2;
            }
        }
        // Waits until the chunk's data and the CRLF after it have come.
        if (body.size() < at + size + 2) return std::nullopt;
        if (body.substr(at + size, 2) != "\r\n")
            throw Refused{refusal(400, "Bad Request", "a chunk does not end where its size says")};
        at += size + 2;
    }
}

// A queue of whole requests and the threads that answer them.
class Lane {
public:
    // The connection's id lets the answer find its connection, which may be gone by then.
    struct Job {
        std::uint64_t connection;
        ConnectionGate::Request request;
    };
    using Finish = std::function<void(std::uint64_t, std::string)>;

    // Threads start at once. handler_ is a reference, so the handler must outlive the lane, as
    // Impl's does in run.
    Lane(std::size_t threads, std::size_t waiting, const ConnectionGate::Handler& handler,
         Finish finish)
        : waiting_(waiting), handler_(handler), finish_(std::move(finish)) {
        for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
    }
    // work returns only once jobs_ is empty, so destruction waits for every queued job to be
    // handled before the joins finish.
    ~Lane() {
        {
            const std::lock_guard lock(mutex_);
            ending_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    Lane(const Lane&) = delete;
    Lane& operator=(const Lane&) = delete;

    // False when the lane is full.
    bool push(Job job) {
        {
            const std::lock_guard lock(mutex_);
            // Only jobs not yet taken by a worker count: with waitingPerLane 128, the 129th
            // waiting job is refused.
            if (jobs_.size() >= waiting_) return false;
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
        return true;
    }

private:
    void work() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return ending_ || !jobs_.empty(); });
                // The queue is empty here only when ending_ is set, so jobs left at the end are
                // still handled first.
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            std::string answer;
            try {
                answer = handler_(job.request);
            } catch (const std::exception&) {
                answer = refusal(500, "Internal Server Error", "the request could not be answered");
            }
            // Called without the lane's lock, on the worker thread.
            finish_(job.connection, std::move(answer));
        }
    }

    std::size_t waiting_;
    const ConnectionGate::Handler& handler_;
    Finish finish_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool ending_ = false;
    std::vector<std::thread> threads_;
};

} // namespace

class ConnectionGate::Impl {
public:
    // The eventfd is a counter that workers and stop write to, so that poll wakes up.
    Impl(Limits limits, Handler handler, SlowWork slow)
        : limits_(limits), handler_(std::move(handler)), isSlow_(std::move(slow)),
          wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
        if (!wake_) throw std::system_error(errno, std::generic_category(), "eventfd");
    }

    // Listens on loopback only. Port 0 lets the system choose, and getsockname reads back the port
    // chosen.
    int bind(int port) {
        listener_ = UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (!listener_) return -1;
        const int yes = 1;
        ::setsockopt(listener_.get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listener_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
                0 ||
            ::listen(listener_.get(), 64) != 0) {
            // On failure the listener stays empty, and loop neither polls it nor accepts.
            listener_.reset();
            return -1;
        }
        socklen_t length = sizeof address;
        ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }

    // stopping_ is atomic because stop may run on any thread; signal wakes poll so the loop sees
    // the flag without waiting out its timeout.
    void stop() {
        stopping_ = true;
        signal();
    }

    void run() {
        // Runs on worker threads, hence the mutex around answers_ and the wake-up after it.
        const auto finish = [this](std::uint64_t id, std::string answer) {
            {
                const std::lock_guard lock(answersMutex_);
                answers_.emplace_back(id, std::move(answer));
            }
            signal();
        };
        {
            // The drawing lane has one thread: the main thread draws one picture at a time.
            Lane quick(3, limits_.waitingPerLane, handler_, finish);
            Lane slow(1, limits_.waitingPerLane, handler_, finish);
            // readBody reaches the lanes through these pointers, so they are set before loop and
            // cleared before the lanes go.
            quick_ = &quick;
            slowLane_ = &slow;
            loop();
            quick_ = slowLane_ = nullptr;
            connections_.clear(); // every client goes now; the lanes' answers are dropped
        }
    }

private:
    // Head, then Body, Waiting, Writing and Closing; a refusal jumps to Writing from accept, Head
    // or Body.
    enum class Phase { Head, Body, Waiting, Writing, Closing };
    // in gathers the request's bytes and headEnd is where its body starts. out and written track
    // the answer being sent, and deadline ends the current phase.
    struct Connection {
        UniqueFd fd;
        std::string client;
        int port = 0;
        Phase phase = Phase::Head;
        std::string in;
        std::size_t headEnd = 0;
        Head head;
        std::string out;
        std::size_t written = 0;
        Clock::time_point deadline;
    };

    void signal() {
        const std::uint64_t one = 1;
        // Each write adds to the eventfd's counter; takeAnswers reads the whole count at once, so
        // several signals make one wake-up.
        [[maybe_unused]] const ssize_t n = ::write(wake_.get(), &one, sizeof one);
    }

    void loop() {
        std::optional<Clock::time_point> stopBy;
        std::vector<pollfd> fds;
        std::vector<std::uint64_t> ids;
        for (;;) {
            // On the first pass after stop, the listener closes, and connections still reading a
            // request or waiting to close go at once. Those waiting for or sending an answer get
            // until stopBy.
            if (stopping_ && !stopBy) {
                // Answers being made or sent get a moment more; nothing new is read.
                stopBy = Clock::now() + std::chrono::milliseconds(500);
                listener_.reset();
                std::erase_if(connections_, [](const auto& c) {
                    return c.second.phase == Phase::Head || c.second.phase == Phase::Body ||
                           c.second.phase == Phase::Closing;
                });
            }
            // Returns when no connection is left or 500 ms have passed, whichever comes first.
            if (stopBy && (connections_.empty() || Clock::now() >= *stopBy)) return;

            fds.clear();
            ids.clear();
            // The eventfd is always at index 0, and the listener at 1 while open; connections
            // follow from first, with ids in the same order.
            fds.push_back({wake_.get(), POLLIN, 0});
            if (listener_) fds.push_back({listener_.get(), POLLIN, 0});
            const std::size_t first = fds.size();
            // poll sleeps until the nearest deadline, at most 60 s. A Waiting connection has no
            // deadline, as the gate does not limit the handler's time.
            Clock::time_point next = stopBy.value_or(Clock::now() + std::chrono::seconds(60));
            for (auto& [id, c] : connections_) {
                if (c.phase != Phase::Waiting) next = std::min(next, c.deadline);
                // A Waiting connection asks for no events, yet poll still reports a hang-up or
                // error on it, so serve's recv sees the client leave.
                const short events = c.phase == Phase::Writing   ? POLLOUT
                                     : c.phase == Phase::Waiting ? 0
                                                                 : POLLIN;
                fds.push_back({c.fd.get(), events, 0});
                ids.push_back(id);
            }
            // The extra millisecond stops poll waking just before a deadline. With 2.3 ms to go,
            // the wait is 3 ms, not 2, which would leave expire nothing to do and loop again.
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
                next - Clock::now() + std::chrono::milliseconds(1));
            const int timeout = static_cast<int>(std::clamp<std::int64_t>(wait.count(), 0, 60000));
            // After EINTR every revents is still the 0 it was pushed with, so the pass below does
            // nothing.
            if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
                throw std::system_error(errno, std::generic_category(), "poll");

            if (fds[0].revents) takeAnswers();
            if (listener_ && fds[1].revents) accept();
            // Connections accepted in this pass have no entry in fds and are served from the next
            // poll.
            for (std::size_t i = first; i < fds.size(); ++i) {
                if (!fds[i].revents) continue;
                const auto it = connections_.find(ids[i - first]);
                if (it == connections_.end()) continue;
                if (!serve(it->first, it->second)) connections_.erase(it);
            }
            expire();
        }
    }

    void takeAnswers() {
        std::uint64_t count = 0;
        // Reading resets the eventfd's counter to zero. The swap holds the lock only briefly, and
        // answers for connections already gone are dropped.
        [[maybe_unused]] const ssize_t n = ::read(wake_.get(), &count, sizeof count);
        std::vector<std::pair<std::uint64_t, std::string>> answers;
        {
            const std::lock_guard lock(answersMutex_);
            answers.swap(answers_);
        }
        for (auto& [id, answer] : answers) {
            const auto it = connections_.find(id);
            if (it != connections_.end()) answerWith(it->second, std::move(answer));
        }
    }

    void answerWith(Connection& c, std::string answer) {
        c.out = std::move(answer);
        c.written = 0;
        c.phase = Phase::Writing;
        // Writing gets its own deadline, limits_.answer.
        c.deadline = Clock::now() + limits_.answer;
    }

    void accept() {
        // The listener is non-blocking, so this takes every waiting connection until accept4
        // fails.
        for (;;) {
            sockaddr_in peer{};
            socklen_t length = sizeof peer;
            UniqueFd fd(::accept4(listener_.get(), reinterpret_cast<sockaddr*>(&peer), &length,
                                  SOCK_NONBLOCK | SOCK_CLOEXEC));
            if (!fd) return; // EAGAIN: no more waiting, or out of descriptors for now
            char text[INET_ADDRSTRLEN] = {};
            ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
            Connection c;
            c.fd = std::move(fd);
            c.client = text;
            c.port = ntohs(peer.sin_port);
            // The head's deadline runs from the moment of accepting.
            c.deadline = Clock::now() + limits_.head;
            // Those answered already, only waiting for the client to close, do not count.
            const auto fromClient = static_cast<std::size_t>(
                std::count_if(connections_.begin(), connections_.end(), [&](const auto& other) {
                    return other.second.client == c.client && other.second.phase != Phase::Closing;
                }));
            // Over the total limit, continue drops c, which closes the socket at once; the loop
            // goes on, closing each further waiting connection the same way.
            if (connections_.size() >= limits_.connections) {
                continue; // closed at once: even a refusal would hold a slot
            }
            // Over the per-client limit, the connection is kept but answered with 503 at once,
            // without its request being read.
            if (fromClient >= limits_.connectionsPerClient)
                answerWith(c, refusal(503, "Service Unavailable",
                                      "too many connections from " + c.client));
            connections_.emplace(nextId_++, std::move(c));
        }
    }

    // Reads or writes what the connection is ready for; false when it is done with.
    bool serve(std::uint64_t id, Connection& c) {
        // Writing waits on POLLOUT; every other phase waits on reads.
        if (c.phase == Phase::Writing) return write(c);
        char buffer[16384];
        const ssize_t n = ::recv(c.fd.get(), buffer, sizeof buffer, 0);
        if (n == 0) return false;
        // A read error other than EAGAIN or EINTR ends the connection.
        if (n < 0) return errno == EAGAIN || errno == EINTR;
        if (c.phase == Phase::Closing) return true; // what comes after the answer is dropped
        c.in.append(buffer, static_cast<std::size_t>(n));
        try {
            // readHead may move the phase to Body, so a request whose head and body arrive in one
            // read goes straight to a lane.
            if (c.phase == Phase::Head) readHead(c);
            if (c.phase == Phase::Body) readBody(id, c);
        } catch (const Refused& r) {
            answerWith(c, r.answer);
        }
        return true;
    }

    // The limit covers the head through its blank line. With largestHead 16384, both a head ending
    // at byte 16385 and 16385 bytes without a blank line are refused.
    void readHead(Connection& c) {
        const std::size_t end = c.in.find("\r\n\r\n");
        if (end == std::string::npos ? c.in.size() > limits_.largestHead
                                     : end + 4 > limits_.largestHead)
            throw Refused{refusal(431, "Request Header Fields Too Large",
                                  "a request head has at most " +
                                      std::to_string(limits_.largestHead) + " bytes")};
        if (end == std::string::npos) return;
        c.headEnd = end + 4;
        c.head = parseHead(std::string_view(c.in).substr(0, c.headEnd), limits_);
        // The declared length is checked before any of the body is waited for.
        if (c.head.contentLength && *c.head.contentLength > limits_.largestBody)
            throw Refused{tooLarge(limits_.largestBody)};
        c.phase = Phase::Body;
        // The body's deadline starts when the head ends.
        c.deadline = Clock::now() + limits_.body;
    }

    void readBody(std::uint64_t id, Connection& c) {
        const std::string_view body = std::string_view(c.in).substr(c.headEnd);
        std::size_t length = 0;
        if (c.head.chunked) {
            const std::optional<std::size_t> whole = chunkedLength(body, limits_.largestBody);
            if (!whole) return;
            length = *whole;
        } else {
            // With no Content-Length and no chunked, the body is empty and the request goes on at
            // once.
            length = c.head.contentLength.value_or(0);
            if (body.size() < length) return;
        }
        c.in.resize(c.headEnd + length); // one request per connection: the rest is dropped
        Lane::Job job{id, Request{std::move(c.in), c.client, c.port}};
        // Clearing leaves c.in empty; a moved-from string's contents are unspecified.
        c.in.clear();
        c.phase = Phase::Waiting;
        // isSlow_ sees the target from the request line.
        Lane& lane = isSlow_(c.head.target) ? *slowLane_ : *quick_;
        // A full lane gives 503 at once instead of keeping the connection waiting.
        if (!lane.push(std::move(job)))
            answerWith(c, refusal(503, "Service Unavailable",
                                  "the server is busy with other requests; try again"));
    }

    bool write(Connection& c) {
        // A partial send keeps Writing and goes on when poll reports POLLOUT; a send error other
        // than EAGAIN or EINTR ends the connection.
        while (c.written < c.out.size()) {
            const ssize_t n = ::send(c.fd.get(), c.out.data() + c.written, c.out.size() - c.written,
                                     MSG_NOSIGNAL);
            if (n < 0) return errno == EAGAIN || errno == EINTR;
            c.written += static_cast<std::size_t>(n);
        }
        // Written: the client reads it; what it still sends is read and dropped, so that the
        // close does not reset the connection under the answer.
        ::shutdown(c.fd.get(), SHUT_WR);
        c.out.clear();
        c.phase = Phase::Closing;
        // In Closing, recv returning 0 ends the connection early; otherwise expire ends it after
        // this second.
        c.deadline = Clock::now() + std::chrono::seconds(1);
        return true;
    }

    // A connection in Head or Body past its deadline gets a 408 instead of closing. Writing or
    // Closing past its deadline is erased, and Waiting never expires.
    void expire() {
        const Clock::time_point now = Clock::now();
        for (auto it = connections_.begin(); it != connections_.end();) {
            Connection& c = it->second;
            if (c.phase == Phase::Waiting || now < c.deadline) {
                ++it;
                continue;
            }
            if (c.phase == Phase::Head || c.phase == Phase::Body) {
                answerWith(c, refusal(408, "Request Timeout",
                                      c.phase == Phase::Head
                                          ? "the request's head did not come in time"
                                          : "the request's body did not come in time"));
                ++it;
                continue;
            }
            it = connections_.erase(it);
        }
    }

    Limits limits_;
    Handler handler_;
    SlowWork isSlow_;
    UniqueFd wake_;
    UniqueFd listener_;
    std::atomic<bool> stopping_ = false;
    std::map<std::uint64_t, Connection> connections_;
    // Ids only grow, so a late answer for a closed connection finds nothing rather than a newer
    // connection.
    std::uint64_t nextId_ = 1;
    Lane* quick_ = nullptr;
    Lane* slowLane_ = nullptr;
    std::mutex answersMutex_;
    std::vector<std::pair<std::uint64_t, std::string>> answers_;
};

// Impl is made here, so an eventfd failure throws from the constructor.
ConnectionGate::ConnectionGate(Limits limits, Handler handler, SlowWork slow)
    : impl_(std::make_unique<Impl>(limits, std::move(handler), std::move(slow))) {}

ConnectionGate::~ConnectionGate() = default;

int ConnectionGate::bind(int port) {
    return impl_->bind(port);
}

void ConnectionGate::run() {
    impl_->run();
}

void ConnectionGate::stop() {
    impl_->stop();
}

} // namespace bw::host
