#include "host/labelfile/LabelFileReader.h"

#include "framework/platform/UniqueFd.h"
#include "host/labelfile/LabelFileError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bw::host {

namespace {

// What a file that is not a regular file is, for the message.
std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

[[noreturn]] void refuse(const std::filesystem::path& file, const std::string& problem) {
    throw LabelFileError(file, "$", problem);
}

void expectRegular(const std::filesystem::path& file, const struct stat& st) {
    if (!S_ISREG(st.st_mode))
        refuse(file, "is " + kindOf(st.st_mode) + ", not a label file; name a .json file");
    if (static_cast<unsigned long long>(st.st_size) > LabelFileReader::largestFile)
        refuse(file, "is " + std::to_string(st.st_size) +
                         " bytes, larger than a label file may be (16 MiB)");
}

std::string cannotRead(int error) {
    return std::string("cannot be read: ") + std::strerror(error);
}

} // namespace

std::optional<std::string> LabelFileReader::readIfPresent(const std::filesystem::path& file) {
    // A first look before opening: opening some devices has effects of its own.
    struct stat named {};
    if (::stat(file.c_str(), &named) != 0) {
        if (errno == ENOENT) return std::nullopt;
        refuse(file, cannotRead(errno));
    }
    expectRegular(file, named);

    // Non-blocking, so that a pipe put in its place meanwhile opens at once instead of
    // waiting for a writer; the descriptor is checked again.
    const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) {
        if (errno == ENOENT) return std::nullopt;
        refuse(file, cannotRead(errno));
    }
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0) refuse(file, cannotRead(errno));
    expectRegular(file, opened);

    // Read to the cap and one byte more: a file that grew after fstat is still caught.
    std::string text;
    text.resize(static_cast<std::size_t>(opened.st_size) + 1);
    std::size_t length = 0;
    for (;;) {
        if (length == text.size()) {
            if (text.size() > largestFile) break;
            text.resize(std::min(text.size() * 2, largestFile + 1));
        }
        const ssize_t n = ::read(fd.get(), text.data() + length, text.size() - length);
        if (n < 0) {
            if (errno == EINTR) continue;
            refuse(file, cannotRead(errno));
        }
        if (n == 0) break;
        length += static_cast<std::size_t>(n);
    }
    if (length > largestFile) refuse(file, "is larger than a label file may be (16 MiB)");
    text.resize(length);
    return text;
}

std::string LabelFileReader::read(const std::filesystem::path& file) {
    std::optional<std::string> text = readIfPresent(file);
    if (!text) refuse(file, cannotRead(ENOENT));
    return std::move(*text);
}

} // namespace bw::host
