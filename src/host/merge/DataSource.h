#pragma once
// Where a run's product data comes from: a file, or standard input ("-"). A run reads its
// data twice, once to check every row before the first label prints and once to print, and
// standard input (a pipe, a terminal) can be read only once: it is copied first to an unlinked
// temporary file (in TMPDIR, else /tmp), which holds it on disk rather than in memory and
// vanishes with the process however it ends. A path that is not a regular file (a named pipe,
// /dev/stdin) is copied the same way.

#include <ext/stdio_filebuf.h>
#include <istream>
#include <memory>
#include <string>

namespace bw::host {

class DataSource {
public:
    // Throws CommandError (Usage) when the data cannot be opened or copied.
    explicit DataSource(const std::string& path);
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    // The data from its first byte; the stream before stays valid until the next call.
    std::istream& rewind();
    // "standard input" or the path, for messages.
    const std::string& name() const { return name_; }
    // Whether the data was copied to a temporary file first.
    bool spooled() const { return spooled_; }

private:
    int fd_ = -1;
    std::string name_;
    bool spooled_ = false;
    std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> buffer_;
    std::unique_ptr<std::istream> stream_;
};

} // namespace bw::host
