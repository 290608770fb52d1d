#include "text/LineBreaks.h"

namespace bw {

std::string normaliseLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    // Control characters are single bytes in UTF-8 and never occur inside a multi-byte one.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\r\n";
        } else if (c == '\n') {
            out += "\r\n";
        } else if (c == '\t') {
            out += ' ';
        } else if ((static_cast<unsigned char>(c) < 0x20) || c == '\x7F') {
            continue;
        } else {
            out += c;
        }
    }
    return out;
}

std::string singleLineText(std::string_view text) {
    const std::string normalised = normaliseLineBreaks(text);
    std::string out;
    out.reserve(normalised.size());
    for (std::size_t i = 0; i < normalised.size(); ++i) {
        if (normalised[i] == '\r') {
            out += ' ';
            ++i; // its LF
        } else {
            out += normalised[i];
        }
    }
    return out;
}

} // namespace bw
