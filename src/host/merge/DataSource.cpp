/*
 * Opens the data once: a regular file keeps its own descriptor, and standard input or any other
 * kind of file is copied into an unnamed temporary file. rewind() seeks that one descriptor back
 * to the start and wraps a duplicate of it in a stdio_filebuf, so each call reads the data again
 * from its first byte. The stream from the previous call is destroyed before the new one is made.
 * Failures become Usage CommandErrors that carry strerror's text.
 */
#include "host/merge/DataSource.h"

#include "host/CommandError.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace bw::host {

namespace {

[[noreturn]] void cannot(const std::string& what, const std::string& name) {
    // errno must still hold the failed call's value, so each caller calls this right after that
    // call.
    throw CommandError(ExitCode::Usage,
                       "--data " + name + ": " + what + ": " + std::strerror(errno));
}

// An open file that no name reaches, for the copy of the data.
int unnamedFile() {
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp.
    const std::string folder = tmp && *tmp ? tmp : "/tmp";
    // O_TMPFILE creates a file in the folder that has no name at all.
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    // Filesystems without unnamed files: a named one, unlinked at once.
    std::string name = folder + "/smmain-data-XXXXXX";
    // mkostemp writes the generated name into name's buffer in place of XXXXXX, so unlink removes
    // the file it created.
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
    return fd;
}

} // namespace

DataSource::DataSource(const std::string& path) : name_(path == "-" ? "standard input" : path) {
    // "-" uses the standard input descriptor without opening it, so the error paths below never
    // close it.
    int source = path == "-" ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) cannot("cannot be opened", name_);
    struct stat facts {};
    // If fstat fails, the data is copied just as a pipe would be.
    if (::fstat(source, &facts) == 0 && S_ISREG(facts.st_mode) && path != "-") {
        fd_ = source;
        return;
    }
    // Read once, kept on disk: memory stays the same whatever the size.
    fd_ = unnamedFile();
    if (fd_ < 0) {
        if (source != STDIN_FILENO) ::close(source);
        cannot("no temporary file for a copy of it", name_);
    }
    spooled_ = true;
    std::vector<char> chunk(1 << 16);
    for (;;) {
        const ssize_t n = ::read(source, chunk.data(), chunk.size());
        if (n == 0) break;
        if (n < 0) {
            // An interrupted read is retried and not treated as an error.
            if (errno == EINTR) continue;
            if (source != STDIN_FILENO) ::close(source);
            cannot("cannot be read", name_);
        }
        // write may accept only part of the chunk, so this loops until all n bytes are written.
        for (ssize_t written = 0; written < n;) {
            const ssize_t w =
                ::write(fd_, chunk.data() + written, static_cast<size_t>(n - written));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) {
                if (source != STDIN_FILENO) ::close(source);
                cannot("the temporary copy cannot be written", name_);
            }
            written += w;
        }
    }
    // The copy's offset is now at its end; rewind() seeks it back before any read.
    if (source != STDIN_FILENO) ::close(source);
}

DataSource::~DataSource() {
    // The stream points at the buffer, so it goes first.
    stream_.reset();
    buffer_.reset();
    if (fd_ >= 0) ::close(fd_);
}

std::istream& DataSource::rewind() {
    stream_.reset();
    buffer_.reset();
    if (::lseek(fd_, 0, SEEK_SET) < 0) cannot("cannot be read again", name_);
    // The buffer closes the descriptor it owns, so it gets a duplicate; fd_ stays open for later
    // rewinds. The seek above also moves the duplicate, since the two share one offset.
    const int copy = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) cannot("cannot be read again", name_);
    // The buffer owns (and closes) its copy of the descriptor, which shares the offset.
    buffer_ = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(copy, std::ios::in, 1 << 16);
    stream_ = std::make_unique<std::istream>(buffer_.get());
    return *stream_;
}

} // namespace bw::host
