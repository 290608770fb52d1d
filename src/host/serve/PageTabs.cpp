/*
 * Issues page tokens and holds one LabelSession per browser tab. issue() puts a fresh token in a
 * bounded waiting list. session() turns a waiting token into a tab on its first main-thread
 * request. publish() copies each session's state into a string that state() hands to polling
 * threads under the mutex. Tabs closed or not heard from have their sessions destroyed outside the
 * lock. Their running print jobs move to orphans_, where they are kept until they finish.
 */
#include "host/serve/PageTabs.h"

#include "host/serve/RequestError.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace bw::host {

namespace {

// 128 bits from the system's random source, as hex.
std::string newToken() {
    std::random_device random;
    std::string token;
    // Four 32-bit draws, each zero-padded to 8 hex digits, give a 32-character token. The 9-byte
    // buffer also holds the terminator.
    for (int i = 0; i < 4; ++i) {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(random()));
        token += part;
    }
    return token;
}

} // namespace

PageTabs::PageTabs(Factory makeSession) : makeSession_(std::move(makeSession)) {}

std::string PageTabs::issue() {
    std::string token = newToken();
    const std::lock_guard lock(mutex_);
    waiting_.push_back(token);
    // With mostWaiting at 64, the 65th unused token pushes out the first one issued.
    if (waiting_.size() > mostWaiting) waiting_.pop_front();
    return token;
}

bool PageTabs::knows(std::string_view token) const {
    // An empty token is never issued, so it is refused without taking the lock.
    if (token.empty()) return false;
    const std::lock_guard lock(mutex_);
    return tabs_.contains(token) ||
           std::find(waiting_.begin(), waiting_.end(), token) != waiting_.end();
}

std::string PageTabs::state(std::string_view token) {
    const std::lock_guard lock(mutex_);
    const auto tab = tabs_.find(token);
    if (tab == tabs_.end()) return {};
    // Polling counts as hearing from the tab, which keeps publish() from dropping it.
    tab->second.heard = Clock::now();
    return tab->second.state;
}

LabelSession& PageTabs::session(std::string_view token) {
    {
        const std::lock_guard lock(mutex_);
        if (const auto tab = tabs_.find(token); tab != tabs_.end()) {
            tab->second.heard = Clock::now();
            return *tab->second.session;
        }
        if (std::find(waiting_.begin(), waiting_.end(), token) == waiting_.end())
            throw RequestError(403, "the request does not carry the token of a page open here "
                                    "(was smmain serve restarted?)");
        if (tabs_.size() >= mostOpen)
            throw RequestError(503, std::to_string(mostOpen) +
                                        " pages are open on this label; close one first");
    }
    // Loading the label is the slow part: outside the lock, so polling goes on meanwhile.
    std::unique_ptr<LabelSession> made = makeSession_();
    const std::lock_guard lock(mutex_);
    std::erase(waiting_, std::string(token));
    // operator[] makes a Tab whose heard starts at now.
    Tab& tab = tabs_[std::string(token)];
    tab.session = std::move(made);
    tab.state = tab.session->state().dump();
    return *tab.session;
}

void PageTabs::close(std::string_view token) {
    // Declared before the lock, so the session is destroyed after the mutex is released.
    std::unique_ptr<LabelSession> dropped;
    const std::lock_guard lock(mutex_);
    std::erase(waiting_, std::string(token));
    if (const auto tab = tabs_.find(token); tab != tabs_.end()) {
        dropped = std::move(tab->second.session);
        tabs_.erase(tab);
        // A run still printing outlives its tab; it is kept in orphans_ rather than destroyed with
        // the session.
        if (auto job = dropped->releaseRunningJob()) orphans_.push_back(std::move(job));
    }
}

void PageTabs::forEach(const std::function<void(LabelSession&)>& visit) {
    // No lock is taken. Entries are added and erased only in session(), close() and publish(),
    // which all run on the main thread.
    for (auto& [token, tab] : tabs_) visit(*tab.session);
}

void PageTabs::publish() {
    std::erase_if(orphans_, [](const std::unique_ptr<PrintJob>& job) { return !job->running(); });
    const auto now = Clock::now();
    std::vector<std::unique_ptr<LabelSession>> dropped; // destroyed outside the lock
    std::map<std::string, std::string, std::less<>> states;
    // States are built before the lock, so polling threads are not held up while sessions
    // serialise them.
    for (const auto& [token, tab] : tabs_) states[token] = tab.session->state().dump();
    const std::lock_guard lock(mutex_);
    for (auto tab = tabs_.begin(); tab != tabs_.end();) {
        // `now` is read before the lock, so a poll in between can make heard later than now. The
        // difference is then negative, and the tab is kept.
        if (now - tab->second.heard > forgottenAfter) {
            if (auto job = tab->second.session->releaseRunningJob())
                orphans_.push_back(std::move(job));
            dropped.push_back(std::move(tab->second.session));
            tab = tabs_.erase(tab);
            continue;
        }
        tab->second.state = std::move(states[tab->first]);
        ++tab;
    }
}

std::size_t PageTabs::unsavedTabs() const {
    // Counts tabs, not edits: two tabs with unsaved changes give 2.
    return static_cast<std::size_t>(std::count_if(
        tabs_.begin(), tabs_.end(), [](const auto& tab) { return tab.second.session->unsaved(); }));
}

} // namespace bw::host
