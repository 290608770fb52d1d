// GS1 element strings written as AI text in brackets: the bracket check, the FNC1 separators,
// the data each AI defines, and the SSCC check digit.

#include "barcodes/gs1/Gs1AiCheck.h"
#include "barcodes/symbols/Gs1Encoder.h"
#include "framework/base/Utf8.h"

#include <algorithm>

namespace bw {

namespace {

bool isDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

std::string toUtf8(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text) utf8::append(out, c);
    return out;
}

// Weight 3 on the digit next to the check digit, then 1 and 3 alternately leftwards.
char mod10CheckDigit(std::u32string_view digits) {
    // Trace for "1234": from the right, 4×3 + 3×1 + 2×3 + 1×1 = 22, so the check digit is (10 − 2)
    // % 10 = 8. A character that is not a digit adds nothing to the sum.
    unsigned sum = 0;
    bool three = true;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it, three = !three)
        sum += (isDigit(*it) ? static_cast<unsigned>(*it - U'0') : 0u) * (three ? 3u : 1u);
    // The outer % 10 turns a sum that is a multiple of 10 into check digit 0 instead of 10.
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

} // namespace

// One pass marks whether the scan is inside an identifier and returns the first fault with its
// 1-based position. Characters outside the parentheses are not examined here; the AI data is
// judged later, in gs1DataFailure.
std::optional<Gs1Encoder::Failure> Gs1Encoder::aiFormatFailure(std::u32string_view code) {
    auto failure = [](std::string error) {
        return Failure{Code128Status::NotWellFormed, std::move(error)};
    };
    // Because the text must open with '(', the scan below never meets data before the first AI.
    if (code.empty() || code[0] != U'(')
        return failure(code.empty() ? "No data, expecting AI text such as (10)123456"
                                    : "Invalid character " + describe(code[0]) +
                                          " at position 1, expecting '('");
    bool inIdentifier = false;
    std::size_t digits = 0;
    std::size_t opened = 0;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const auto at = [i] { return " at position " + std::to_string(i + 1); };
        const char32_t c = code[i];
        if (c == U'(') {
            if (inIdentifier)
                return failure("Unexpected '('" + at() + ", expecting the digits of an AI");
            inIdentifier = true;
            digits = 0;
            // The position of the latest '(' is kept only for the message about an unclosed AI.
            opened = i;
        } else if (c == U')') {
            if (!inIdentifier) return failure("Unexpected ')'" + at() + " in AI data");
            // Both "()" and "(1)" fail here, with 0 and 1 digits.
            if (digits < 2)
                return failure("Too few digits (" + std::to_string(digits) + ") in AI" + at() +
                               ", expecting 2 to 4");
            inIdentifier = false;
        } else if (inIdentifier) {
            if (!isDigit(c))
                return failure("Invalid character " + describe(c) + at() + ", expecting a digit");
            // The pre-increment counts the current digit, so the fifth digit of an identifier is
            // the one reported.
            if (++digits > 4) return failure("Too many digits in AI" + at() + ", expecting ')'");
        }
    }
    // For "(10)12(2" the text ends inside an identifier, and the fault names position 7, where
    // that '(' stands.
    if (inIdentifier)
        return failure("AI at position " + std::to_string(opened + 1) +
                       " is not closed, expecting ')'");
    return std::nullopt;
}

bool Gs1Encoder::IsValidAiFormat(std::string_view code) {
    return !aiFormatFailure(codePoints(code));
}

// An empty string means the text is well formed; check() in Gs1MatrixEncoder relies on exactly
// that test.
std::string Gs1Encoder::aiFormatProblem(std::string_view code) {
    std::optional<Failure> failure = aiFormatFailure(codePoints(code));
    return failure ? std::move(failure->error) : std::string();
}

std::string Gs1Encoder::InsertFunc1(std::string_view code) {
    const std::u32string text = codePoints(code);
    std::u32string out;
    // Each pass takes one element string, from its '(' up to the next '('. The search starts at
    // start + 1, so every element has at least one character and element[0] is always defined.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t next = text.find(U'(', start + 1);
        const std::size_t end = next == std::u32string::npos ? text.size() : next;
        constexpr std::size_t npos = std::u32string::npos;
        std::u32string element = text.substr(start, end - start);
        const bool last = end == text.size();
        // An element with no '(' at its front, or with no ')', keeps its separator unless it is
        // the last one.
        bool separated = true;
        // The AI is the text between the leading '(' and the first ')'.
        if (const std::size_t close = element.find(U')'); element[0] == U'(' && close != npos)
            separated = Gs1AiCheck::needsSeparator(toUtf8(element.substr(1, close - 1)));
        // The marker goes on before the brackets are removed. The last element never gets one.
        if (!last && separated) element += Fnc1Marker;
        if (element[0] == U'(') element.erase(0, 1);
        // After the '(' is erased, this find reaches the same first ')'. Any later ')' in the data
        // stays.
        if (const std::size_t close = element.find(U')'); close != std::u32string::npos)
            element.erase(close, 1);
        out += element;
        start = end;
    }
    return toUtf8(out);
}

// Every AI must be one the GS1 table has, with the data it defines for it: a reader that
// takes a wrong length, date or check digit at face value files the goods under another number.
std::optional<Gs1Encoder::Failure> Gs1Encoder::gs1DataFailure(std::string_view code) {
    // check reports at most one finding, the first fault across all element strings.
    const std::vector<Gs1ElementString> elements = Gs1AiCheck::elementStrings(code);
    const std::optional<Gs1Finding> finding = Gs1AiCheck::check(elements);
    if (!finding) return std::nullopt;
    // InvalidData stands for every fault that has no status of its own in the switch below.
    Code128Status status = Code128Status::InvalidData;
    switch (finding->fault) {
    case Gs1Fault::UnknownAi:
        status = Code128Status::UnknownAi;
        break;
    case Gs1Fault::WrongLength:
        status = Code128Status::WrongLength;
        break;
    case Gs1Fault::NotNumeric:
        status = Code128Status::NotADigit;
        break;
    case Gs1Fault::WrongCheckDigit:
        status = Code128Status::WrongCheckDigit;
        break;
    case Gs1Fault::TooLong:
        status = Code128Status::TooLong;
        break;
    default:
        break;
    }
    return Failure{status, finding->message};
}

// Only the first 17 characters count, and a shorter text is padded with '0' on the right. For
// example, "12345" becomes "12345000000000000" before the weights are applied.
std::string Gs1Encoder::SsccCheckDigit(std::string_view d) {
    std::u32string digits = codePoints(d).substr(0, 17);
    digits.resize(17, U'0');
    return std::string(1, mod10CheckDigit(digits));
}

std::string Gs1Encoder::SSCCCheck(std::string_view t) {
    // The searched texts are ASCII, so byte offsets serve in UTF-8.
    std::string result(t);
    // The search resumes at at + 1, which is still correct after an insert, because the check
    // digit always goes in after `at`.
    for (std::size_t at = result.find("(00)["); at != std::string::npos;
         at = result.find("(00)[", at + 1)) {
        const std::size_t close = result.find(']', at);
        // When no ']' follows this "(00)[", none follows a later one either, so the scan ends.
        if (close == std::string::npos) break;
        const std::size_t from = close + 1;
        std::size_t run = 0;
        // run counts the digits directly after the ']' and stops at the first non-digit or at the
        // end.
        while (from + run < result.size() && result[from + run] >= '0' && result[from + run] <= '9')
            ++run;
        // Only a run of exactly 17 digits gets a check digit. Runs of 18 or more digits, or fewer
        // than 17, are left as they are.
        if (run == 17) result.insert(from + 17, SsccCheckDigit(result.substr(from, 17)));
    }
    return result;
}

} // namespace bw
