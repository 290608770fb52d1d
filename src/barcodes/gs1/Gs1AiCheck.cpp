// Element strings against the AI table: components, character sets, content checks, length.

#include "barcodes/gs1/Gs1AiCheck.h"

#include "barcodes/gs1/DigitText.h"
#include "barcodes/gs1/Gs1AiTable.h"
#include "barcodes/gs1/Gs1Linters.h"
#include "framework/base/Utf8.h"

#include <algorithm>
#include <cstdio>

namespace bw {

namespace {

bool isDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

// Decoding once lets lengths, positions and set tests count characters rather than UTF-8 bytes.
std::u32string codePoints(std::string_view text) {
    std::u32string out;
    for (std::size_t pos = 0; pos < text.size();) out += utf8::next(text, pos);
    return out;
}

std::string toUtf8(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text) utf8::append(out, c);
    return out;
}

std::string describe(char32_t c) {
    if (c == U' ') return "space";
    // Printable ASCII other than space is quoted; control and non-ASCII characters show as U+ with
    // at least four hex digits.
    if (c > 0x20 && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return code;
}

std::string aiName(std::string_view ai) {
    return "AI (" + std::string(ai) + ")";
}

bool inCharacterSet39(char32_t c) {
    return c == U'#' || c == U'-' || c == U'/' || isDigit(c) || (c >= U'A' && c <= U'Z');
}

bool inBase64Url(char32_t c) {
    return isDigit(c) || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c == U'-' ||
           c == U'_' || c == U'=';
}

// The default covers 'X' and any other type, which matches what inSet tests.
std::string_view characterSetName(char type) {
    switch (type) {
    case 'N':
        return "a digit";
    case 'Y':
        return "a character of the GS1 set 39 (#, -, /, digits, capitals)";
    case 'Z':
        return "a base64url character";
    default:
        return "a character of the GS1 set 82 (digits, letters, !\"%&'()*+,-./:;<=>?_)";
    }
}

bool inSet(char type, char32_t c) {
    switch (type) {
    case 'N':
        return isDigit(c);
    case 'Y':
        return inCharacterSet39(c);
    case 'Z':
        return inBase64Url(c);
    default:
        return Gs1AiCheck::inCharacterSet82(c);
    }
}

// The component's content checks; `at` is the position of its first character.
std::optional<Gs1Finding> lint(const Gs1AiComponent& component, std::u32string_view value,
                               const std::string& ai, std::size_t at) {
    // The names are taken in their comma-separated order, and the first one that fails gives the
    // only finding.
    std::string_view rest = component.linters;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view name = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        if (name == "csum") {
            const std::string digits = toUtf8(value);
            // The last character is compared with the GS1 check digit of all the characters before
            // it, and the finding points at that last character.
            const int expected =
                digittext::gs1CheckDigit(std::string_view(digits).substr(0, digits.size() - 1));
            if (digits.back() - '0' != expected)
                return Gs1Finding{Gs1Fault::WrongCheckDigit, ai, at + value.size() - 1,
                                  "Invalid check digit '" + std::string(1, digits.back()) +
                                      "' in " + aiName(ai) + " at position " +
                                      std::to_string(at + value.size() - 1) + ", expecting '" +
                                      std::to_string(expected) + "'"};
            continue;
        }
        const Gs1Linter* linter = Gs1Linters::find(name);
        // A name the linter registry does not know is passed over, just like a value that passes.
        if (!linter || linter->passes(value)) continue;
        return Gs1Finding{linter->fault, ai, at,
                          "Invalid value '" + toUtf8(value) + "' in " + aiName(ai) +
                              " at position " + std::to_string(at) + ", expecting " +
                              std::string(linter->expected)};
    }
    return std::nullopt;
}

std::string lengthText(std::size_t low, std::size_t high) {
    // Example: 8 and 8 give "8"; 1 and 20 give "1 to 20".
    return low == high ? std::to_string(low) : std::to_string(low) + " to " + std::to_string(high);
}

// "310n" and "35nn" stand for any digit in the places of n.
bool matchesPattern(std::string_view ai, std::string_view pattern) {
    // Example: "3103" matches "310n"; "31031" does not, because the lengths differ.
    if (ai.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < ai.size(); ++i)
        if (pattern[i] != 'n' && pattern[i] != ai[i]) return false;
    return true;
}

std::vector<std::string_view> split(std::string_view s, char by) {
    std::vector<std::string_view> out;
    // Empty pieces are kept: "a,,b" gives a, an empty piece and b, and an empty string gives one
    // empty piece.
    for (std::size_t start = 0;;) {
        const std::size_t end = s.find(by, start);
        out.push_back(s.substr(start, end - start));
        if (end == std::string_view::npos) return out;
        start = end + 1;
    }
}

std::string listOf(std::span<const std::string_view> items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Alternatives are joined by commas and a final "or", and the members of one group by
        // "with". For example, "01" and "02+37" give "(01) or (02) with (37)".
        if (i > 0) out += i + 1 == items.size() ? " or " : ", ";
        std::string group;
        for (std::string_view member : split(items[i], '+'))
            group += (group.empty() ? "(" : " with (") + std::string(member) + ")";
        out += group;
    }
    return out;
}

} // namespace

bool Gs1AiCheck::inCharacterSet82(char32_t c) {
    if (isDigit(c) || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z')) return true;
    return std::u32string_view(U"!\"%&'()*+,-./:;<=>?_").find(c) != std::u32string_view::npos;
}

std::vector<Gs1ElementString> Gs1AiCheck::elementStrings(std::string_view bracketed) {
    const std::u32string text = codePoints(bracketed);
    std::vector<Gs1ElementString> out;
    // An unclosed "(" ends the scan and drops what follows. Positions are 1-based code points.
    // Example "(01)123(10)A": open is index 0 and close is 3, giving position 1, AI "01", data
    // "123" up to the next "(", and dataPosition 5.
    for (std::size_t open = text.find(U'('); open != std::u32string::npos;) {
        const std::size_t close = text.find(U')', open);
        if (close == std::u32string::npos) break;
        const std::size_t next = text.find(U'(', close);
        const std::size_t end = next == std::u32string::npos ? text.size() : next;
        out.push_back({toUtf8(std::u32string_view(text).substr(open + 1, close - open - 1)),
                       toUtf8(std::u32string_view(text).substr(close + 1, end - close - 1)),
                       open + 1, close + 2});
        open = next;
    }
    return out;
}

std::optional<Gs1Finding> Gs1AiCheck::checkElement(const Gs1ElementString& e) {
    const Gs1AiEntry* entry = Gs1AiTable::find(e.ai);
    // Without an entry nothing else can be checked, so an unknown AI is itself the finding.
    if (!entry)
        return Gs1Finding{Gs1Fault::UnknownAi, e.ai, e.position,
                          "Unknown " + aiName(e.ai) + " at position " + std::to_string(e.position) +
                              ", expecting an AI of the GS1 General Specifications"};
    const std::u32string data = codePoints(e.data);
    const auto components = Gs1AiTable::components(*entry);
    // low counts only the minimum of the mandatory components and high the maximum of every
    // component, so the message gives the full accepted range.
    std::size_t low = 0;
    std::size_t high = 0;
    for (const Gs1AiComponent& c : components) {
        low += c.optional ? 0 : c.minLength;
        high += c.maxLength;
    }
    const auto wrongLength = [&] {
        return Gs1Finding{Gs1Fault::WrongLength, e.ai, e.position,
                          aiName(e.ai) + " at position " + std::to_string(e.position) + " has " +
                              std::to_string(data.size()) + " characters of data, expecting " +
                              lengthText(low, high)};
    };

    std::size_t at = 0;
    for (const Gs1AiComponent& c : components) {
        // Components take the data in order, each as much as its maximum allows. An optional
        // component that finds nothing left ends the walk; a mandatory one short of its minimum
        // fails on length.
        const std::size_t left = data.size() - at;
        if (left == 0 && c.optional) break;
        if (left < c.minLength) return wrongLength();
        const std::size_t take = std::min<std::size_t>(left, c.maxLength);
        const std::u32string_view value = std::u32string_view(data).substr(at, take);
        for (std::size_t i = 0; i < value.size(); ++i)
            if (!inSet(c.type, value[i]))
                return Gs1Finding{
                    // Digit components report NotNumeric and the others NotInCharacterSet; the
                    // position is that of the offending character in the whole bracketed text.
                    c.type == 'N' ? Gs1Fault::NotNumeric : Gs1Fault::NotInCharacterSet, e.ai,
                    e.dataPosition + at + i,
                    "Invalid character " + describe(value[i]) + " at position " +
                        std::to_string(e.dataPosition + at + i) + " in " + aiName(e.ai) +
                        ", expecting " + std::string(characterSetName(c.type))};
        // Content checks see only the characters this component took, and only after its set test
        // has passed.
        if (auto finding = lint(c, value, e.ai, e.dataPosition + at)) return finding;
        at += take;
    }
    // Data left over after every component took its maximum is too long.
    if (at != data.size()) return wrongLength();
    return std::nullopt;
}

bool Gs1AiCheck::needsSeparator(std::string_view ai) {
    const Gs1AiEntry* entry = Gs1AiTable::find(ai);
    // An AI missing from the table is treated as variable length and gets a separator.
    return !entry || !entry->needsNoSeparator();
}

std::size_t Gs1AiCheck::dataCharacters(std::span<const Gs1ElementString> elements) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        n += utf8::countCodePoints(elements[i].ai) + utf8::countCodePoints(elements[i].data);
        // The last element string never gets a separator. Example: (10)ABC then (21)7 counts 2 +
        // 3, plus 1 if the entry for (10) lacks the '*' flag, plus 2 + 1, which makes 9.
        if (i + 1 < elements.size() && needsSeparator(elements[i].ai)) ++n;
    }
    return n;
}

std::optional<Gs1Finding> Gs1AiCheck::check(std::span<const Gs1ElementString> elements) {
    // Element faults come before the length check, so the total is counted only over element
    // strings that passed.
    for (const Gs1ElementString& e : elements)
        if (auto finding = checkElement(e)) return finding;
    // The too-long finding is placed on the last element string and its position.
    if (const std::size_t n = dataCharacters(elements); n > maxDataCharacters)
        return Gs1Finding{Gs1Fault::TooLong, elements.back().ai, elements.back().position,
                          "Too many data characters (" + std::to_string(n) +
                              " with AIs and FNC1 separators) by " + aiName(elements.back().ai) +
                              " at position " + std::to_string(elements.back().position) +
                              ", expecting at most " + std::to_string(maxDataCharacters) +
                              " in one GS1-128 symbol"};
    return std::nullopt;
}

std::vector<std::string> Gs1AiCheck::pairingWarnings(std::span<const Gs1ElementString> elements) {
    std::vector<std::string> warnings;
    // present can leave one AI out, so an ex= pattern that covers the element's own AI does not
    // flag the element against itself.
    const auto present = [&](std::string_view pattern, std::string_view except) {
        return std::any_of(elements.begin(), elements.end(), [&](const Gs1ElementString& e) {
            return e.ai != except && matchesPattern(e.ai, pattern);
        });
    };
    for (const Gs1ElementString& e : elements) {
        const Gs1AiEntry* entry = Gs1AiTable::find(e.ai);
        // Element strings of unknown AIs have no pairings to test.
        if (!entry) continue;
        // Attributes are space-separated, and any other than req= and ex= are ignored.
        for (std::string_view attribute : split(entry->attributes, ' ')) {
            if (attribute.starts_with("req=")) {
                // req= lists alternative groups split by ',', with members joined by '+'. It is
                // met when every member of at least one group is present; otherwise one warning
                // names all the groups.
                const std::vector<std::string_view> groups = split(attribute.substr(4), ',');
                const bool met = std::any_of(groups.begin(), groups.end(), [&](auto group) {
                    const auto members = split(group, '+');
                    return std::all_of(members.begin(), members.end(),
                                       [&](auto m) { return present(m, {}); });
                });
                if (!met)
                    warnings.push_back(aiName(e.ai) + " needs " + listOf(groups) +
                                       " on the same pack");
            } else if (attribute.starts_with("ex=")) {
                // Each excluded pattern found on another element string adds its own warning.
                for (std::string_view other : split(attribute.substr(3), ','))
                    if (present(other, e.ai))
                        warnings.push_back(aiName(e.ai) + " may not be on the same pack as (" +
                                           std::string(other) + ")");
            }
        }
    }
    return warnings;
}

} // namespace bw
