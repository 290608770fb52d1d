/*
 * Tells whether one file was written, created or renamed into place, by draining the non-blocking
 * inotify descriptor the constructor opens on the file's folder and matching each event's name
 * against the file's name.
 */
#include "host/serve/FolderWatch.h"

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <system_error>
#include <unistd.h>

namespace bw::host {

FolderWatch::FolderWatch(const std::filesystem::path& file)
    : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(file.filename().string()) {
    if (!fd_) throw std::system_error(errno, std::generic_category(), "inotify");
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    if (::inotify_add_watch(fd_.get(), folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE) <
        0)
        throw std::system_error(errno, std::generic_category(), "cannot watch " + folder.string());
}

bool FolderWatch::fileChanged() {
    bool changed = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd_.get(), buffer, sizeof buffer);
        if (n <= 0) break; // EAGAIN: nothing more waiting
        for (ssize_t at = 0; at < n;) {
            inotify_event event{};
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof event;
            // Names are null-padded up to len, so strnlen trims them; an event with len 0 concerns
            // the folder itself and is skipped.
            if (event.len > 0 && name_ == std::string(name, ::strnlen(name, event.len)))
                changed = true;
            // Each record is the fixed header followed by len name bytes.
            at += static_cast<ssize_t>(sizeof event + event.len);
        }
    }
    return changed;
}

} // namespace bw::host
