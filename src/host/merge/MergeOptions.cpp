/*
 * Turns the words given to --delimiter, --rows and --where into MergeOptions fields. A word that
 * does not fit throws CommandError (Usage) with a message naming the option.
 */
#include "host/merge/MergeOptions.h"

#include "host/CommandError.h"

#include <charconv>

namespace bw::host {

namespace {

// The whole text must be a decimal number of at least 1. An empty text, a sign, a space, trailing
// characters, 0 or a value beyond 64 bits are all refused.
std::uint64_t rowNumber(std::string_view text, std::string_view option) {
    std::uint64_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || n == 0)
        throw CommandError(ExitCode::Usage, std::string(option) + ": \"" + std::string(text) +
                                                "\" is not a row number (1 is the first row "
                                                "after the header)");
    return n;
}

} // namespace

void MergeOptions::setDelimiter(std::string_view word) {
    // Accepts the word tab, a backslash followed by t, or a real tab character.
    if (word == "tab" || word == "\\t" || word == "\t")
        delimiter = '\t';
    else if (word == "," || word == ";" || word == "|")
        delimiter = word.front();
    else
        throw CommandError(ExitCode::Usage, "--delimiter " + std::string(word) +
                                                ": use \",\", \";\", \"|\" or \"tab\"");
}

void MergeOptions::setRows(std::string_view word) {
    // "5-9" gives rows 5 to 9, "5-" gives rows 5 to the end, and "5" gives row 5 only. "-9" fails
    // because the empty text before the dash is no row number.
    const std::size_t dash = word.find('-');
    firstRow = rowNumber(word.substr(0, dash), "--rows");
    lastRow = firstRow;
    if (dash != std::string_view::npos)
        lastRow = dash + 1 == word.size() ? std::numeric_limits<std::uint64_t>::max()
                                          : rowNumber(word.substr(dash + 1), "--rows");
    if (lastRow < firstRow)
        throw CommandError(ExitCode::Usage,
                           "--rows " + std::string(word) + ": the last row comes before the first");
}

void MergeOptions::addWhere(std::string_view word) {
    // Splits at the first '=', so "sku=a=b" matches the value "a=b" and "sku=" matches an empty
    // value, while "=x" is refused.
    const std::size_t equals = word.find('=');
    if (equals == std::string_view::npos || equals == 0)
        throw CommandError(ExitCode::Usage,
                           "--where " + std::string(word) + ": write COLUMN=VALUE");
    where.emplace_back(std::string(word.substr(0, equals)), std::string(word.substr(equals + 1)));
}

} // namespace bw::host
