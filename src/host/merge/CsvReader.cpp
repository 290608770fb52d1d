/*
 * Reads delimited text byte by byte from the stream's buffer and turns each record into a vector
 * of fields through a small state machine. The constructor reads up to three bytes ahead to drop a
 * byte-order mark, and keeps any other bytes in pending_ so get() returns them first; it then
 * reads and checks the header. next() calls readRecord for each row, numbers it, and attaches the
 * first problem found to the row instead of throwing. line_ and recordLine_ are shared by
 * readRecord and fail, so each error names the line its record began on.
 */
#include "host/merge/CsvReader.h"

#include "framework/base/Utf8.h"

#include <algorithm>

namespace bw::host {

namespace {

// Where `text` stops being UTF-8; npos when it all is.
std::size_t invalidUtf8At(std::string_view text) {
    // utf8::next moves pos past one code point per call, and start keeps where that code point
    // began so its byte offset can be returned.
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        // An invalid byte decodes as U+FFFD one byte long; the real U+FFFD takes three.
        if (utf8::next(text, pos) == utf8::replacement && pos - start != 3) return start;
    }
    return std::string_view::npos;
}

} // namespace

// Reads go straight to the stream's buffer with sbumpc, which bypasses the istream's state flags;
// the reader holds only a reference to that buffer.
CsvReader::CsvReader(std::istream& in, char delimiter) : in_(*in.rdbuf()), delimiter_(delimiter) {
    // A byte-order mark is not part of the first column's name.
    static constexpr std::string_view bom = "\xEF\xBB\xBF";
    // Each byte is appended before it is compared, so the byte that differed is kept as data; for
    // "a,b" the loop stops after one byte with pending_ holding "a".
    for (std::size_t i = 0; i < bom.size(); ++i) {
        const int c = in_.sbumpc();
        if (c == std::char_traits<char>::eof()) break;
        pending_ += static_cast<char>(c);
        if (pending_.back() != bom[i]) break;
    }
    // Only a full three-byte match is dropped; a partial one, such as EF BB followed by EOF, stays
    // in the data.
    if (pending_ == bom) pending_.clear();
    // get() pops from the back, so the reversal makes the first byte read come out first.
    std::reverse(pending_.begin(), pending_.end()); // taken from the back

    // readRecord skips blank lines, so false here means the data holds nothing but line breaks, or
    // nothing at all.
    if (!readRecord(header_)) throw CsvError("the data has no header row naming its columns");
    for (std::size_t i = 0; i < header_.size(); ++i) {
        if (invalidUtf8At(header_[i]) != std::string_view::npos)
            throw CsvError("the header's column " + std::to_string(i + 1) +
                           " is not UTF-8 text; convert the data to UTF-8 (iconv)");
        if (header_[i].empty())
            throw CsvError("the header's column " + std::to_string(i + 1) + " has no name");
        // Each name is compared with every earlier one, so for the header "a,b,a" the error names
        // columns 1 and 3.
        for (std::size_t k = 0; k < i; ++k)
            if (header_[k] == header_[i])
                throw CsvError("the header names column \"" + header_[i] + "\" twice (columns " +
                               std::to_string(k + 1) + " and " + std::to_string(i + 1) + ")");
    }
}

// index is zero-based and the message is one-based; an index past the header, such as an extra
// field, gets only its number.
std::string CsvReader::columnName(std::size_t index) const {
    std::string out = "column " + std::to_string(index + 1);
    if (index < header_.size()) out += " (\"" + header_[index] + "\")";
    return out;
}

int CsvReader::get() {
    if (!pending_.empty()) {
        const char c = pending_.back();
        pending_.pop_back();
        // A cast through unsigned char keeps bytes 0x80 to 0xFF positive, so they cannot equal eof
        // (-1), as with sbumpc.
        return static_cast<unsigned char>(c);
    }
    return in_.sbumpc();
}

void CsvReader::fail(const std::string& problem) const {
    // rows_ counts rows already returned, so rows_ + 1 is the row being read.
    throw CsvError("row " + std::to_string(rows_ + 1) + " (line " + std::to_string(recordLine_) +
                   "): " + problem);
}

bool CsvReader::readRecord(std::vector<std::string>& fields) {
    enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted };
    constexpr int eof = std::char_traits<char>::eof();
    fields.clear();
    std::string field;
    State state = State::FieldStart;
    bool started = false; // anything of the record read, a delimiter or a quote included
    std::size_t size = 0;
    recordLine_ = line_;
    const auto endField = [&] {
        fields.push_back(std::move(field));
        field.clear();
        state = State::FieldStart;
    };
    for (;;) {
        int c = get();
        // The count spans the whole record, quoted line breaks included, so an unclosed quote in a
        // large file stops here instead of reading to the end.
        if (++size > largestRow)
            fail("longer than " + std::to_string(largestRow) +
                 " bytes; is the delimiter right (--delimiter)?");
        if (c == eof) {
            if (state == State::Quoted)
                fail("the quoted field of " + columnName(fields.size()) + " is never closed");
            // A final record without a line break still counts: "a," at EOF yields the fields "a"
            // and "".
            if (!started) return false;
            endField();
            return true;
        }
        const bool lineEnd = c == '\n' || c == '\r';
        // Inside quotes a line break is field text, handled in the switch below.
        if (lineEnd && state != State::Quoted) {
            if (c == '\r') {
                c = get();
                // Pushing onto the back makes this the next byte get() returns, even while BOM
                // bytes are still pending, so a lone CR also ends a line.
                if (c != '\n' && c != eof) pending_ += static_cast<char>(c);
            }
            ++line_;
            // recordLine_ moves past blank lines so the next record reports its own line, and they
            // do not count toward the size limit.
            if (!started) { // a blank line
                recordLine_ = line_;
                size = 0;
                continue;
            }
            endField();
            return true;
        }
        switch (state) {
        case State::FieldStart:
            started = true;
            // A quote opens a quoted field only as the field's first byte; later in an unquoted
            // field it is plain text, so ab"c stays ab"c.
            if (c == '"')
                state = State::Quoted;
            else if (c == delimiter_)
                endField();
            else {
                field += static_cast<char>(c);
                state = State::Unquoted;
            }
            break;
        case State::Unquoted:
            if (c == delimiter_)
                endField();
            else
                field += static_cast<char>(c);
            break;
        case State::Quoted:
            if (c == '"')
                state = State::QuoteInQuoted;
            else {
                // Only LF counts a line here, so a CR LF inside quotes counts once.
                if (c == '\n') ++line_;
                field += static_cast<char>(c);
            }
            break;
        case State::QuoteInQuoted:
            // After a closing quote, only a second quote (an escaped quote) or the delimiter may
            // follow; line ends and EOF were handled above. "a""b" yields a"b, and "a"b fails.
            if (c == '"') {
                field += '"';
                state = State::Quoted;
            } else if (c == delimiter_) {
                endField();
            } else {
                fail("a quote inside the quoted field of " + columnName(fields.size()) +
                     " must be doubled (\"\")");
            }
            break;
        }
    }
}

bool CsvReader::next(CsvRow& row) {
    if (!readRecord(row.fields)) return false;
    // The row is numbered before it is checked, so rows with problems keep their place in the
    // count.
    row.number = ++rows_;
    row.line = recordLine_;
    row.problem.clear();
    // UTF-8 is checked first and only the first bad field is reported; the field count is compared
    // only when every field is valid.
    for (std::size_t i = 0; i < row.fields.size(); ++i)
        if (const std::size_t at = invalidUtf8At(row.fields[i]); at != std::string_view::npos) {
            row.problem = columnName(i) + ": byte " + std::to_string(at + 1) +
                          " is not UTF-8 text; convert the data to UTF-8 (iconv)";
            return true;
        }
    if (row.fields.size() != header_.size())
        row.problem = "has " + std::to_string(row.fields.size()) + " field" +
                      (row.fields.size() == 1 ? "" : "s") + " where the header names " +
                      std::to_string(header_.size()) + " columns";
    return true;
}

} // namespace bw::host
