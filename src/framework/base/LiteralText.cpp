#include "framework/base/LiteralText.h"

#include "framework/base/Utf8.h"

namespace bw {

std::string literalText(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        const bool markup = c == '^' || c == '[' || c == ']' || (i == 0 && (c == 'U' || c == '!'));
        if (markup)
            utf8::append(out, literalBase + static_cast<char32_t>(c));
        else
            out += c;
    }
    return out;
}

std::string plainText(std::string_view text) {
    // Literal forms are three bytes starting EE 80 or EE 81: nothing to do without that lead.
    if (text.find('\xEE') == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t cp = utf8::next(text, pos);
        if (plainCodePoint(cp) != cp)
            out += static_cast<char>(plainCodePoint(cp));
        else
            out.append(text.substr(start, pos - start));
    }
    return out;
}

} // namespace bw
