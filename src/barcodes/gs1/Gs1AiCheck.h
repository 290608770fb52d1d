#pragma once
// Checks GS1 element strings against the table of Application Identifiers: the AI must exist,
// its data must have the components the table gives it (digits or the GS1 character set 82,
// fixed or variable length), and each component must pass the content checks named for it
// (check digits, dates, times and the small value sets). A GS1-128 symbol carries at most 48
// data characters. The req/ex pairings of the table apply to all the carriers on a pack
// together, so they are reported apart and never refuse a single symbol.
//
// Texts are UTF-8; positions count characters from 1 in the bracketed AI text.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

struct Gs1ElementString {
    std::string ai;
    std::string data;
    std::size_t position = 0;     // of the "(" before the AI
    std::size_t dataPosition = 0; // of the data's first character
};

enum class Gs1Fault {
    UnknownAi,
    WrongLength,       // too little or too much data for the AI
    NotNumeric,        // a character that is not a digit where digits are required
    NotInCharacterSet, // a character outside the component's character set (spaces included)
    WrongCheckDigit,
    InvalidDate, // or an invalid time
    InvalidValue,
    TooLong, // more data characters than one symbol carries
};

struct Gs1Finding {
    Gs1Fault fault;
    std::string ai;
    std::size_t position = 0;
    std::string message; // what was found, where, and what was expected
};

class Gs1AiCheck {
public:
    static constexpr std::size_t maxDataCharacters = 48;

    // The element strings of bracketed AI text that is well formed (every "(" opens an AI of
    // digits closed by ")"); the data of each runs to the next "(".
    static std::vector<Gs1ElementString> elementStrings(std::string_view bracketed);

    // The first fault of the element strings, in order, then the symbol's length.
    static std::optional<Gs1Finding> check(std::span<const Gs1ElementString> elements);
    static std::optional<Gs1Finding> checkElement(const Gs1ElementString& element);

    // The symbol's data characters: AIs and data, and an FNC1 after every element string but
    // the last whose AI has no pre-defined length.
    static std::size_t dataCharacters(std::span<const Gs1ElementString> elements);

    // Whether an FNC1 separator must follow this AI's data when another element string comes
    // after it; an AI the table does not know gets one.
    static bool needsSeparator(std::string_view ai);

    // The table's required and exclusive pairings that the element strings break, one
    // sentence each. They hold for all the carriers on a pack together.
    static std::vector<std::string> pairingWarnings(std::span<const Gs1ElementString> elements);

    // The GS1 character set 82: digits, letters and !"%&'()*+,-./:;<=>?_ (no space).
    static bool inCharacterSet82(char32_t c);
};

} // namespace bw
