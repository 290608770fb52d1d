// Product data on any bytes: the CSV reader reads rows or refuses with a CsvError, never
// crashes and never holds more than a row's limit; every row it reads has the header's number
// of fields or says what is wrong with it. A field's value held literally gives back exactly
// that value, whatever markup it looks like.

#include "framework/base/LiteralText.h"
#include "host/labelfile/FieldTemplate.h"
#include "host/merge/CsvReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the delimiter, the rest is the file.
    const char delimiters[] = {',', ';', '\t', '|'};
    const char delimiter = delimiters[data[0] % 4];
    std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    try {
        bw::host::CsvReader reader(in, delimiter);
        bw::host::CsvRow row;
        while (reader.next(row)) {
            if (row.problem.empty() && row.fields.size() != reader.header().size()) std::abort();
            for (const std::string& field : row.fields) {
                if (field.size() > bw::host::CsvReader::largestRow) std::abort();
                // (A value holding literal forms already prints them as their characters.)
                if (row.problem.empty() && field.find('\xEE') == std::string::npos &&
                    bw::plainText(bw::literalText(field)) != field)
                    std::abort();
            }
        }
    } catch (const bw::host::CsvError&) {
    }
    // The same bytes as a field template: it reads or refuses, and says which columns it reads.
    try {
        const bw::host::FieldTemplate field(std::string(reinterpret_cast<const char*>(data), size));
        (void)field.columns();
    } catch (const bw::host::FieldTemplateError&) {
    }
    return 0;
}
