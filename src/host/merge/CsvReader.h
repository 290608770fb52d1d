#pragma once
// Product data as comma-separated values, read one row at a time so that memory stays the same
// whatever the number of rows: fields quoted with '"' (which may hold the delimiter, line
// breaks and doubled quotes), rows ended by CR LF or LF, a byte-order mark at the start
// skipped, blank lines skipped. The first row names the columns.
//
// Rows are numbered from 1, the header not counted. A row whose fields are not UTF-8, or that
// has another number of fields than the header, is read all the same and carries its problem,
// naming the column, so a run can refuse or skip it. Text that cannot be read as rows at all
// (a quote never closed, a quote inside a quoted field not doubled, a row past the size
// limit) throws CsvError.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace bw::host {

class CsvError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CsvRow {
    std::uint64_t number = 0; // 1 for the first row after the header
    std::uint64_t line = 0;   // the line it starts on, the header's being 1
    std::vector<std::string> fields;
    std::string problem; // empty when the row is sound; else "column x: what is wrong"
};

class CsvReader {
public:
    // A row holds at most this much text: a file without its line breaks stops here.
    static constexpr std::size_t largestRow = 1 << 20;

    // Reads the header from `in`, which must outlive the reader. Throws CsvError when there is
    // none, or when a column is unnamed or named twice.
    CsvReader(std::istream& in, char delimiter);

    const std::vector<std::string>& header() const { return header_; }
    // The next row into `row`; false at the end of the data.
    bool next(CsvRow& row);
    // "column 3 (\"gtin\")": a column for messages.
    std::string columnName(std::size_t index) const;

private:
    int get();
    bool readRecord(std::vector<std::string>& fields);
    [[noreturn]] void fail(const std::string& problem) const;

    std::streambuf& in_;
    char delimiter_;
    std::vector<std::string> header_;
    std::uint64_t line_ = 1;
    std::uint64_t recordLine_ = 1;
    std::uint64_t rows_ = 0;
    std::string pending_; // bytes read ahead while looking for a byte-order mark
};

} // namespace bw::host
