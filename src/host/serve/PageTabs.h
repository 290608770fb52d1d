#pragma once
// The pages open on the label, one per browser tab: each has its own token and its own
// session, so two tabs never share unsaved edits and a tab that is closed takes its edits with
// it. Serving the page only issues a token (cheap, on any thread); the tab's session, which
// loads the label, is made on the main thread by the first request that carries it. A page of
// another site can have the page served but never read its token, so it can only push out
// tokens no request has used yet.

#include "host/serve/LabelSession.h"

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace bw::host {

class PageTabs {
public:
    using Factory = std::function<std::unique_ptr<LabelSession>()>;
    using Clock = std::chrono::steady_clock;

    // Tokens served but not used yet; the oldest goes when more are issued.
    static constexpr std::size_t mostWaiting = 64;
    // Tabs with a session; one more is refused until one closes.
    static constexpr std::size_t mostOpen = 16;
    // A tab not heard from for this long (its page polls every few seconds while it is open,
    // every minute in a background tab) is gone: its session is dropped.
    static constexpr std::chrono::minutes forgottenAfter{30};

    explicit PageTabs(Factory makeSession);

    // Any thread: a new token, for a page about to be served.
    std::string issue();
    // Any thread: whether `token` is one of a page served here, and still open.
    bool knows(std::string_view token) const;
    // Any thread: the tab's state as last published, for the page's polling; it counts as the
    // tab being heard from. Empty for an unknown token.
    std::string state(std::string_view token);

    // The main thread: the tab's session, made by its first request. Throws RequestError 403
    // for a token not served here (or closed), 503 when mostOpen tabs are open.
    LabelSession& session(std::string_view token);
    // The main thread: the tab is closed; its unsaved edits are dropped.
    void close(std::string_view token);
    // The main thread: every session (a file event concerns them all).
    void forEach(const std::function<void(LabelSession&)>& visit);
    // The main thread: each tab's state becomes what state() answers; tabs not heard from
    // for forgottenAfter are dropped.
    void publish();
    // The main thread: how many open tabs hold unsaved edits.
    std::size_t unsavedTabs() const;

private:
    struct Tab {
        std::unique_ptr<LabelSession> session;
        Clock::time_point heard = Clock::now();
        std::string state = "{}";
    };

    Factory makeSession_;
    mutable std::mutex mutex_; // guards waiting_ and the tabs' heard and state
    std::deque<std::string> waiting_;
    std::map<std::string, Tab, std::less<>> tabs_;
    // Runs of tabs that closed while they printed: they go on, and are stopped as Ctrl+C
    // stops a run when the server ends.
    std::vector<std::unique_ptr<PrintJob>> orphans_;
};

} // namespace bw::host
