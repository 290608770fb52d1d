#pragma once
// A PDF file written front to back as its objects come: streams go straight to the file, small
// objects are packed into compressed object streams, and a cross-reference stream ends it. Only
// the objects' positions are kept (a few bytes each), so memory stays flat however many pages
// a run has. Every write error is remembered, and finish() says whether the whole file reached
// the disk.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bw::pdf {

class PdfObjectWriter {
public:
    // Writes to `fd`, an empty file open for writing; the writer closes it.
    explicit PdfObjectWriter(int fd);
    ~PdfObjectWriter();
    PdfObjectWriter(const PdfObjectWriter&) = delete;
    PdfObjectWriter& operator=(const PdfObjectWriter&) = delete;

    // A new object number; the object may be written at any time before finish().
    int allocate();

    // A dictionary, array or other object that is not a stream, given as its PDF text.
    void putPacked(int id, std::string_view body);
    // A stream: `entries` is its dictionary's inside without /Length and /Filter; the data is
    // compressed when that makes it smaller.
    void putStream(int id, std::string_view entries, std::string_view data);
    // A stream whose data is written as it is: `entries` names its filters, if any.
    void putEncodedStream(int id, std::string_view entries, std::string_view data);

    // Writes what is pending, the cross-reference stream and the trailer naming `root` and
    // `info`, then flushes the file to the disk and closes it. False when any write failed
    // or an allocated object was never written.
    bool finish(int root, int info);

    bool failed() const { return failed_; }

private:
    struct Entry {
        std::uint8_t type = 0;   // 0 free (not written yet), 1 in the file, 2 in an object stream
        std::uint64_t field = 0; // file offset, or the object stream's number
        std::uint32_t index = 0; // index within the object stream
    };

    void write(std::string_view bytes);
    void flushBuffer();
    void flushPacked();
    void beginObject(int id);

    int fd_;
    bool failed_ = false;
    std::uint64_t offset_ = 0;
    std::string buffer_;
    std::vector<Entry> entries_{Entry{}}; // object 0 is the head of the free list
    // The object stream being filled: its members' numbers, offsets within it and bodies.
    std::vector<std::pair<int, std::size_t>> packedIndex_;
    std::string packedBodies_;
};

// Writes all of `data` to `fd`, again after an interruption; false when the file took less.
bool writeFully(int fd, std::string_view data);

// `data` compressed with zlib; empty when compression failed.
std::string deflate(std::string_view data, int level = 9);

} // namespace bw::pdf
