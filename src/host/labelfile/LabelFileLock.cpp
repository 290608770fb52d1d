/*
 * Takes an exclusive flock on a label file, first without blocking and then waiting if another run
 * holds it. It repeats until the locked descriptor is the file the path names now, and the lock is
 * held through the descriptor kept in fd_.
 */
#include "host/labelfile/LabelFileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace bw::host {

namespace {

// True only when the descriptor and the path have the same device and inode; a failed stat of
// either, as when the path is gone, counts as different.
bool sameFile(int fd, const std::filesystem::path& file) {
    struct stat locked {};
    struct stat named {};
    if (::fstat(fd, &locked) != 0 || ::stat(file.c_str(), &named) != 0) return false;
    return locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
}

} // namespace

LabelFileLock::LabelFileLock(const std::filesystem::path& file,
                             const std::function<void()>& waiting) {
    bool toldWaiting = false;
    for (;;) {
        fd_ = UniqueFd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!fd_)
            throw std::system_error(errno, std::generic_category(), "cannot open " + file.string());
        if (::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) {
            // toldWaiting keeps the callback to one call, even when the loop starts over after the
            // file was replaced.
            if (!toldWaiting && waiting) waiting();
            toldWaiting = true;
            // Blocks until the lock is free; a signal that interrupts the wait only restarts it.
            while (::flock(fd_.get(), LOCK_EX) != 0 && errno == EINTR) {
            }
        }
        if (sameFile(fd_.get(), file)) return;
        fd_.reset(); // the file was replaced while we waited: lock the new one
    }
}

LabelFileLock::~LabelFileLock() = default;

} // namespace bw::host
