#pragma once
// The library's string table: texts by number, compiled into the library from
// resources/strings/strings.txt (one "id<TAB>text" per line, '#' starts a comment line).
// Every string table of the library lives in that one file.

#include <span>
#include <string>
#include <string_view>

namespace bw::resources {

// The text of entry `id`; empty when the table has none.
std::string stringById(int id);

// Parses a table in the file's form; a malformed line is skipped.
std::string stringById(std::span<const std::byte> table, int id);

} // namespace bw::resources
