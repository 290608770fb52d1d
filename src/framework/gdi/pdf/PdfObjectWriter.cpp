/*
 * Writes a PDF file front to back through a buffer and keeps the position of each object in
 * entries_. beginObject records an object's file offset as it starts. putPacked gathers small
 * objects into object streams, which are flushed by count or size and record their members as
 * stream number plus index. finish writes the last pending object stream, then a compressed
 * cross-reference stream sized to the largest offset, then syncs and closes the file. Any write
 * error sets failed_, and finish reports it.
 */
#include "framework/gdi/pdf/PdfObjectWriter.h"

#include <cerrno>
#include <random>
#include <unistd.h>
#include <zlib.h>

namespace bw::pdf {

namespace {

constexpr std::size_t bufferSize = 256 * 1024;
// At most 200 members per stream, so each member's index fits the one-byte third field of the
// cross-reference stream.
constexpr std::size_t packedObjectsMax = 200;
constexpr std::size_t packedBytesMax = 64 * 1024;

void appendInt(std::string& out, std::uint64_t value) {
    out += std::to_string(value);
}

// Big-endian field of `width` bytes.
void appendField(std::string& out, std::uint64_t value, int width) {
    // Most significant byte first: 0x01F4 at width 2 gives the bytes 0x01 and 0xF4.
    for (int i = width - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

} // namespace

std::string deflate(std::string_view data, int level) {
    // compressBound is the worst-case size, so one compress2 call always has room, and on return
    // `size` holds the bytes actually used.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()),
                  level) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

PdfObjectWriter::PdfObjectWriter(int fd) : fd_(fd) {
    buffer_.reserve(bufferSize);
    // The second line's bytes above 127 tell file tools the document is binary.
    write("%PDF-1.5\n%\xe2\xe3\xcf\xd3\n");
}

PdfObjectWriter::~PdfObjectWriter() {
    if (fd_ >= 0) ::close(fd_);
}

// A new entry is type 0 until written; numbering starts at 1 because entries_ already holds object
// 0.
int PdfObjectWriter::allocate() {
    entries_.emplace_back();
    return static_cast<int>(entries_.size() - 1);
}

void PdfObjectWriter::write(std::string_view bytes) {
    // Buffered bytes go out before anything larger is added, so bytes reach the file in the order
    // written.
    if (buffer_.size() + bytes.size() > bufferSize) flushBuffer();
    if (bytes.size() >= bufferSize) {
        buffer_.assign(bytes);
        flushBuffer();
    } else {
        buffer_.append(bytes);
    }
    // offset_ counts every byte handed over, buffered or not, so it is always the file position of
    // the next byte.
    offset_ += bytes.size();
}

bool writeFully(int fd, std::string_view data) {
    while (!data.empty() && fd >= 0) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        // An interrupted write is retried; a zero-byte write or any other error stops the loop and
        // leaves data unwritten, so the result is false.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return data.empty();
}

void PdfObjectWriter::flushBuffer() {
    // Once set, failed_ stays set; the buffer is cleared either way, so its bytes are never sent
    // twice.
    failed_ = failed_ || !writeFully(fd_, buffer_);
    buffer_.clear();
}

void PdfObjectWriter::beginObject(int id) {
    // Refused: object 0, numbers never allocated, and any entry already written or packed (type no
    // longer 0).
    if (id <= 0 || static_cast<std::size_t>(id) >= entries_.size() || entries_[id].type != 0) {
        failed_ = true; // a number written twice or never allocated: the file would lie
        return;
    }
    // The offset is taken before the "N 0 obj" line is written, which is where the object starts.
    entries_[id] = Entry{1, offset_, 0};
    std::string head;
    appendInt(head, static_cast<std::uint64_t>(id));
    head += " 0 obj\n";
    write(head);
}

void PdfObjectWriter::putPacked(int id, std::string_view body) {
    if (id <= 0 || static_cast<std::size_t>(id) >= entries_.size() || entries_[id].type != 0) {
        failed_ = true;
        return;
    }
    entries_[id].type = 2; // its stream's number is known when the stream is written
    // The body's offset is measured before appending, so it counts from the first body, which
    // /First points to.
    packedIndex_.emplace_back(id, packedBodies_.size());
    packedBodies_.append(body);
    packedBodies_ += '\n';
    if (packedIndex_.size() >= packedObjectsMax || packedBodies_.size() >= packedBytesMax)
        flushPacked();
}

void PdfObjectWriter::flushPacked() {
    if (packedIndex_.empty()) return;
    // The stream is numbered only now, after all its members, so it is always allocated after
    // them.
    const int stream = allocate();
    std::string header;
    for (const auto& [id, at] : packedIndex_) {
        appendInt(header, static_cast<std::uint64_t>(id));
        header += ' ';
        appendInt(header, at);
        header += ' ';
    }
    std::uint32_t index = 0;
    // Members become type 2, naming this stream and their order in it as the index.
    for (const auto& [id, at] : packedIndex_)
        entries_[id] = Entry{2, std::uint64_t(stream), index++};
    std::string entries = "/Type/ObjStm/N " + std::to_string(packedIndex_.size()) + "/First " +
                          std::to_string(header.size());
    const std::string data = header + packedBodies_;
    packedIndex_.clear();
    packedBodies_.clear();
    putStream(stream, entries, data);
}

void PdfObjectWriter::putStream(int id, std::string_view entries, std::string_view data) {
    // Data of 64 bytes or less stays plain; larger data is compressed only if that saves more than
    // 16 bytes.
    const std::string packed = data.size() > 64 ? deflate(data) : std::string();
    if (!packed.empty() && packed.size() + 16 < data.size()) {
        std::string withFilter(entries);
        withFilter += "/Filter/FlateDecode";
        putEncodedStream(id, withFilter, packed);
    } else {
        putEncodedStream(id, entries, data);
    }
}

void PdfObjectWriter::putEncodedStream(int id, std::string_view entries, std::string_view data) {
    beginObject(id);
    std::string head = "<<";
    head += entries;
    head += "/Length ";
    appendInt(head, data.size());
    head += ">>stream\n";
    write(head);
    write(data);
    write("\nendstream\nendobj\n");
}

bool PdfObjectWriter::finish(int root, int info) {
    flushPacked();
    // Allocated after the last flushPacked, so the table also covers any object stream that call
    // made.
    const int xref = allocate();
    const std::uint64_t xrefOffset = offset_;
    // Marked as in the file for now so its own offset counts toward the field width; the table
    // below records it as type 1.
    entries_[xref] = Entry{1, xrefOffset, 0};
    std::uint64_t largest = xrefOffset;
    for (const Entry& e : entries_) largest = std::max(largest, e.field);
    int width = 1;
    while (width < 8 && (largest >> (8 * width)) != 0) ++width;
    std::string table;
    table.reserve(entries_.size() * std::size_t(width + 3));
    bool complete = true;
    for (std::size_t id = 0; id < entries_.size(); ++id) {
        const Entry& e = entries_[id];
        // Any entry other than object 0 still free was allocated but never written; the table is
        // still written, but finish returns false.
        if (id != 0 && e.type == 0) complete = false;
        appendField(table, e.type, 1);
        appendField(table, id == 0 ? 0 : e.field, width);
        appendField(table, id == 0 ? 0 : e.index, 1); // an object stream holds at most 200
    }
    // A file identifier, as readers that track documents expect one.
    std::random_device random;
    std::string identifier;
    for (int i = 0; i < 4; ++i) {
        char hex[9];
        // Four random 32-bit values make 32 hex digits, used for both halves of /ID.
        std::snprintf(hex, sizeof hex, "%08x", random());
        identifier += hex;
    }
    std::string entries = "/Type/XRef/Size " + std::to_string(entries_.size()) + "/W[1 " +
                          std::to_string(width) + " 1]/Root " + std::to_string(root) +
                          " 0 R/Info " + std::to_string(info) + " 0 R/ID[<" + identifier + "><" +
                          identifier + ">]";
    entries_[xref].type = 0; // written below, by hand
    beginObject(xref);
    // The table is always compressed; if compression fails, `packed` is empty and finish returns
    // false.
    const std::string packed = deflate(table);
    std::string head = "<<" + entries + "/Filter/FlateDecode/Length " +
                       std::to_string(packed.size()) + ">>stream\n";
    write(head);
    write(packed);
    write("\nendstream\nendobj\nstartxref\n" + std::to_string(xrefOffset) + "\n%%EOF\n");
    flushBuffer();
    // The file counts as written only if the data reached the disk and closing also succeeded.
    const bool flushed = fd_ >= 0 && ::fsync(fd_) == 0;
    const bool closed = fd_ >= 0 && ::close(fd_) == 0;
    // Cleared so the destructor does not close the descriptor a second time.
    fd_ = -1;
    return complete && !failed_ && flushed && closed && !packed.empty();
}

} // namespace bw::pdf
