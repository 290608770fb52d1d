/*
 * Splits a raw string into literal and field parts and records where its counters sit in raw_.
 * withCounters() later splices the counters of a resolved text back into raw_. Counters are looked
 * for only inside literal stretches of raw_. withCounters() pairs the counters of counters_ by
 * order with the counters found in the element's current text.
 */
#include "host/labelfile/FieldTemplate.h"

#include "framework/counters/IncrementCounters.h"

#include <algorithm>
#include <array>

namespace bw::host {

namespace {

// The counter token that starts at `at`, longest first; empty when none does.
std::string_view tokenAt(std::string_view text, std::size_t at) {
    static constexpr std::array<std::string_view, 4> tokens = {resettableToken, impressionToken,
                                                               labelZeroToken, labelToken};
    for (std::string_view t : tokens)
        if (text.substr(at, t.size()) == t) return t;
    return {};
}

bool endsCounter(char c) {
    return c == ' ' || c == '\r' || c == '\n';
}

// The counters of `text` from `begin` to `end`: each from after its token to the next space or
// line break, or to `end`.
template <class Out>
void findCounters(std::string_view text, std::size_t begin, std::size_t end, Out&& out) {
    // When no '[' is left, find returns npos, which is never below end, so the loop stops. A '['
    // that starts no token is stepped over by one character.
    for (std::size_t at = text.find('[', begin); at < end; at = text.find('[', at)) {
        // Cutting the view at end keeps a token from matching across end, for example into the
        // field that follows a literal span.
        const std::string_view token = tokenAt(text.substr(0, end), at);
        if (token.empty()) {
            ++at;
            continue;
        }
        std::size_t stop = at + token.size();
        while (stop < end && !endsCounter(text[stop])) ++stop;
        out(at + token.size(), stop);
        at = stop;
    }
}

} // namespace

bool FieldTemplate::isTemplate(std::string_view raw) {
    return raw.find("${") != std::string_view::npos;
}

FieldTemplate::FieldTemplate(std::string raw) : raw_(std::move(raw)) {
    std::string literal;
    std::vector<Span> literalSpans; // the raw text of each literal part
    std::size_t spanStart = 0;
    // Records the raw span of every literal stretch, even an empty one between two adjacent
    // fields, but adds a Part only for non-empty text. Spans are positions in raw_, where "$${"
    // takes three characters.
    const auto endLiteral = [&](std::size_t at) {
        if (!literal.empty()) parts_.push_back({std::move(literal), false});
        literal.clear();
        literalSpans.push_back({spanStart, at});
    };
    for (std::size_t i = 0; i < raw_.size();) {
        // This is checked before "${", so an escaped "$${" becomes literal text and never opens a
        // field.
        if (raw_.compare(i, 3, "$${") == 0) {
            literal += "${";
            i += 3;
        } else if (raw_.compare(i, 2, "${") == 0) {
            const std::size_t close = raw_.find('}', i + 2);
            if (close == std::string::npos)
                throw FieldTemplateError("\"${\" at character " + std::to_string(i + 1) +
                                         " has no \"}\"; write \"$${\" for a literal \"${\"");
            std::string name = raw_.substr(i + 2, close - i - 2);
            if (name.empty())
                throw FieldTemplateError("\"${}\" names no column; write \"$${\" for a literal "
                                         "\"${\"");
            endLiteral(i);
            parts_.push_back({std::move(name), true});
            i = close + 1;
            spanStart = i;
        } else {
            literal += raw_[i++];
        }
    }
    endLiteral(raw_.size());
    for (std::size_t k = 0; k < literalSpans.size(); ++k) {
        const Span span = literalSpans[k];
        // A span ends short of raw_.size() only where a field starts. The last span ends the
        // string, so a counter there may run to the end.
        const bool fieldFollows = span.end < raw_.size();
        findCounters(raw_, span.begin, span.end, [&](std::size_t begin, std::size_t end) {
            // Example: a counter whose digits are followed directly by "${lot}" stops at the '$',
            // which is not a space or line break. Its end then equals span.end and the template is
            // refused.
            if (end == span.end && fieldFollows)
                throw FieldTemplateError(
                    "the counter at character " + std::to_string(begin + 1) +
                    " runs into a field, whose value would count; put a space between them");
            counters_.push_back({begin, end});
        });
    }
}

bool FieldTemplate::hasFields() const {
    return std::any_of(parts_.begin(), parts_.end(), [](const Part& p) { return p.field; });
}

std::vector<std::string> FieldTemplate::columns() const {
    std::vector<std::string> out;
    for (const Part& p : parts_)
        if (p.field && std::find(out.begin(), out.end(), p.text) == out.end())
            out.push_back(p.text);
    return out;
}

std::string FieldTemplate::resolve(const Lookup& lookup) const {
    std::string out;
    for (const Part& p : parts_) out += p.field ? lookup(p.text) : p.text;
    return out;
}

std::string FieldTemplate::withCounters(std::string_view text) const {
    std::vector<Span> now;
    findCounters(text, 0, text.size(), [&](std::size_t begin, std::size_t end) {
        now.push_back({begin, end});
    });
    // A field value holding a counter token, or a counter gone from the text, changes the count.
    // The template is then returned unchanged instead of being spliced at mismatched positions.
    if (now.size() != counters_.size()) return raw_;
    std::string out;
    std::size_t copied = 0;
    // Example: raw_ with one counter reading 0041 and a text whose counter now reads 0107 give
    // raw_ with 0107 in its place. Literals and fields between counters are copied from raw_ as
    // they are.
    for (std::size_t k = 0; k < now.size(); ++k) {
        out.append(raw_, copied, counters_[k].begin - copied);
        out.append(text.substr(now[k].begin, now[k].end - now[k].begin));
        copied = counters_[k].end;
    }
    out.append(raw_, copied);
    return out;
}

} // namespace bw::host
