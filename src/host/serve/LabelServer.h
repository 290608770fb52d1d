#pragma once
// The HTTP side of smmain serve: one page and its assets, compiled in, and a JSON interface to
// the label being edited. Bound to 127.0.0.1 only. Every request is refused unless its Host
// header names that address (a page of another site that got its name to resolve here, by
// DNS rebinding, sends its own name); every request that changes something must carry the
// token of a page served here, which only that page knows, and so must every request for a
// picture (drawing costs the main thread); no URL reaches the file system. Each page (browser
// tab) gets its own token and its own session of the label (PageTabs).
//
// Connections are read and written by the gate, within deadlines and limits on the head, the
// body (chunked too) and the connections per client; the library answers whole requests on
// the gate's workers, which use the label on the main thread, through the queue.

#include "host/serve/MainThreadQueue.h"
#include "host/serve/PageTabs.h"

#include <cstddef>
#include <memory>
#include <string>

namespace bw::host {

class LabelServer {
public:
    static constexpr std::size_t largestBody = 64 * 1024;
    static constexpr const char* tokenHeader = "X-Session-Token";

    LabelServer(PageTabs& tabs, MainThreadQueue& queue);
    ~LabelServer();
    LabelServer(const LabelServer&) = delete;
    LabelServer& operator=(const LabelServer&) = delete;

    // Binds 127.0.0.1:`port` (0: a free port); the port bound, or -1 when it cannot be.
    int bind(int port);
    // Answers requests until stop(); on its own thread.
    void listen();
    void stop();
    // The main thread: each tab's state as it is now becomes what /api/state answers, so the
    // page's polling never waits for the main thread (a picture being drawn).
    void publishState();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace bw::host
