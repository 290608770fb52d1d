// Choosing the symbology and building the symbol values, the check character and the modules.
// The AI text rules are in Gs1EncoderAiText.cpp.

#include "barcodes/symbols/Gs1Encoder.h"

#include "framework/base/Utf8.h"

#include <cstdio>
#include <utility>

namespace bw {

namespace {

bool isDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

// Set B carries Windows-1252 codes 32 to 127, which are the ASCII ones.
bool inSetB(char32_t c) {
    return c >= 0x20 && c <= 0x7F;
}

// Counts digits up to the first other character; 0 for empty text or a leading non-digit.
std::size_t leadingDigits(std::u32string_view text) {
    std::size_t n = 0;
    while (n < text.size() && isDigit(text[n])) ++n;
    return n;
}

// Callers pass two digits only, so '4' and '7' give 47, one of the set C values 0 to 99.
std::uint8_t pairValue(char32_t tens, char32_t ones) {
    return static_cast<std::uint8_t>((tens - U'0') * 10 + (ones - U'0'));
}

// Spaces go only between characters, none after the last, unlike EanEncoder::SpaceOut; each code
// point is written back as UTF-8.
std::string spacedOut(std::u32string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0) out += ' ';
        utf8::append(out, text[i]);
    }
    return out;
}

} // namespace

std::u32string Gs1Encoder::codePoints(std::string_view text) {
    std::u32string out;
    for (std::size_t pos = 0; pos < text.size();) out += utf8::next(text, pos);
    return out;
}

// Printable ASCII is quoted as itself; controls below U+00A0 and the replacement character appear
// as a bare U+XXXX; others are quoted with their code.
std::string Gs1Encoder::describe(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    if (c >= 0x20 && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
    if (c < 0xA0 || c == utf8::replacement) return code; // controls and broken UTF-8
    std::string quoted = "'";
    utf8::append(quoted, c);
    return quoted + "' (" + code + ")";
}

std::size_t Gs1Encoder::CountDigits(std::string_view t) {
    return leadingDigits(codePoints(t));
}

// Reduces the sum mod 103 at each step, so it stays small; values {105, 12, 34} give 2, then 14,
// then 14 + 68 = 82. Empty input yields 0.
std::uint8_t Gs1Encoder::checkCharacter(std::span<const std::uint8_t> values) {
    if (values.empty()) return 0;
    std::size_t sum = values[0] % 103u;
    for (std::size_t k = 1; k < values.size(); ++k) sum = (sum + (k % 103) * values[k]) % 103;
    return static_cast<std::uint8_t>(sum);
}

std::optional<Gs1Encoder::Failure> Gs1Encoder::setBFailure(std::u32string_view code) {
    // Reports only the first character that set B lacks, counting from 1; the FNC1 marker passes
    // though it is outside set B.
    for (std::size_t i = 0; i < code.size(); ++i)
        if (!inSetB(code[i]) && code[i] != Fnc1Marker)
            return Failure{Code128Status::NotEncodable,
                           "Character " + describe(code[i]) + " at position " +
                               std::to_string(i + 1) +
                               " cannot be encoded in Code 128, expecting printable ASCII"};
    return std::nullopt;
}

std::optional<Gs1Encoder::Failure> Gs1Encoder::digitPairsFailure(std::u32string_view code) {
    // Characters are checked before the count, so "12a" reports the 'a' at position 3, not an odd
    // count.
    for (std::size_t i = 0; i < code.size(); ++i)
        if (!isDigit(code[i]))
            return Failure{Code128Status::NotDigitPairs,
                           "Invalid character " + describe(code[i]) + " at position " +
                               std::to_string(i + 1) + ", expecting a digit"};
    if (code.size() % 2 != 0)
        return Failure{Code128Status::NotDigitPairs, "Odd number of digits (" +
                                                         std::to_string(code.size()) +
                                                         "), expecting an even number"};
    return std::nullopt;
}

Code128Symbol Gs1Encoder::ConvertToCodes(std::string_view code, bool gs1) {
    const std::u32string text = codePoints(code);
    Code128Symbol symbol;
    if (auto failure = setBFailure(text)) {
        symbol.status = failure->status;
        symbol.error = std::move(failure->error);
        return symbol;
    }
    std::vector<std::uint8_t>& codes = symbol.codes;
    // Starting in C needs four leading digits; a shorter run such as "12AB" opens in set B.
    bool useC = leadingDigits(text) >= 4;
    codes.push_back(useC ? startC : startB);
    if (gs1) codes.push_back(fnc1);
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == Fnc1Marker) {
            codes.push_back(fnc1);
            ++i;
            continue;
        }
        // The run is recounted at each position: "12345" opens in C, takes 12 and 34, then the
        // lone 5 switches to B as value 21.
        const std::size_t run = leadingDigits(std::u32string_view(text).substr(i));
        if (run >= 4 && !useC) {
            codes.push_back(codeC);
            useC = true;
        }
        // A run of 2 or 3 keeps set C but never enters it; in C the run is at least 2 here, so
        // text[i + 1] exists.
        if (run < 2 && useC) {
            codes.push_back(codeB);
            useC = false;
        }
        if (useC) {
            codes.push_back(pairValue(text[i], text[i + 1]));
            i += 2;
        } else {
            // setBFailure passed, so the character is 0x20 to 0x7F and its value 0 to 95: 'A' (65)
            // gives 33.
            codes.push_back(static_cast<std::uint8_t>(text[i] - 32));
            ++i;
        }
    }
    codes.push_back(checkCharacter(codes));
    return symbol;
}

std::string_view Gs1Encoder::sampleText(CodeTypes type) {
    switch (type) {
    case CodeTypes::ctCODE128C:
        return "123123";
    case CodeTypes::ctCODE128FreeForm:
        return "1231234";
    case CodeTypes::ctEAN128TNT:
        return "10123123"; // AI 10, batch 123123
    default:
        return "(10)1231234";
    }
}

Code128Symbol Gs1Encoder::GetEanCode(std::string_view code, CodeTypes type) const {
    const std::u32string text = codePoints(code);
    Code128Symbol symbol;
    std::optional<Failure> failure;
    bool readable = true;
    if (text.empty()) {
        failure = Failure{Code128Status::NotWellFormed, "No data, expecting a text to encode"};
    } else if (type == CodeTypes::ctCODE128FreeForm) {
        // ConvertToCodes decodes and checks the text itself; its NotEncodable failure reaches the
        // checks below through symbol.status.
        symbol = ConvertToCodes(code, false);
        readable = false;
    } else if (type == CodeTypes::ctCODE128C || type == CodeTypes::ctEAN128TNT) {
        failure = digitPairsFailure(text);
        if (!failure) {
            symbol.codes.push_back(startC);
            if (type == CodeTypes::ctEAN128TNT) symbol.codes.push_back(fnc1);
            for (std::size_t i = 0; i < text.size(); i += 2)
                symbol.codes.push_back(pairValue(text[i], text[i + 1]));
            symbol.codes.push_back(checkCharacter(symbol.codes));
        }
        readable = type == CodeTypes::ctCODE128C;
    } else {
        // Each check runs only if the previous one passed: brackets and identifiers, then the AI
        // data and length, then set B; only then are brackets stripped and FNC1 markers inserted.
        failure = aiFormatFailure(text);
        if (!failure) failure = gs1DataFailure(code);
        if (!failure) failure = setBFailure(text);
        if (!failure) symbol = ConvertToCodes(InsertFunc1(code), true);
    }
    if (failure) {
        symbol.status = failure->status;
        symbol.error = std::move(failure->error);
    }
    // Failed symbols keep no values, and only NotWellFormed and NotDigitPairs empty the text.
    if (!symbol.encoded()) {
        symbol.emptiesText = symbol.status == Code128Status::NotWellFormed ||
                             symbol.status == Code128Status::NotDigitPairs;
        symbol.codes.clear();
        return symbol;
    }
    // AI text stays readable, so its line shows the text as typed, brackets included.
    if (readable) symbol.readableText = spacedOut(text);
    symbol.bars = patterns_.barsOf(symbol.codes);
    return symbol;
}

} // namespace bw
