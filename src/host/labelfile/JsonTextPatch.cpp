/*
 * Edits a JSON text by byte offsets. The constructor checks the text once; a small scanner
 * (skipSpace, stringEnd, valueEnd, members, elements) then finds spans, and locate walks a path
 * from the root through them. replace, insert and remove each locate afresh and splice text into
 * text_ at the spans found, so no span outlives the edit that found it. Errors name the path
 * walked so far through pathText.
 */
#include "host/labelfile/JsonTextPatch.h"

#include <algorithm>

namespace bw::host {

namespace {

using Json = nlohmann::ordered_json;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Decides whether a key prints after a dot or as a bracketed JSON string, e.g. "set" gives ".set"
// and "2x" or "my key" gives ["2x"] or ["my key"].
bool isIdentifier(std::string_view key) {
    if (key.empty() || (key[0] >= '0' && key[0] <= '9')) return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '$';
    });
}

std::string compact(const Json& value) {
    // An indent of -1 writes the value on one line; the strict handler makes invalid UTF-8 in a
    // string throw instead of being replaced.
    return value.dump(-1, ' ', false, Json::error_handler_t::strict);
}

} // namespace

JsonTextPatch::JsonTextPatch(std::string text) : text_(std::move(text)) {
    // Checked once, so the scanner below may take the text as well formed.
    if (!Json::accept(text_)) throw JsonTextPatchError("$: not valid JSON");
}

std::string JsonTextPatch::pathText(const Path& path) {
    std::string text = "$";
    for (const Step& step : path) {
        if (const auto* key = std::get_if<std::string>(&step))
            text += isIdentifier(*key) ? "." + *key : "[" + Json(*key).dump() + "]";
        else
            text += "[" + std::to_string(std::get<std::size_t>(step)) + "]";
    }
    return text;
}

void JsonTextPatch::malformed(std::size_t at) const {
    throw JsonTextPatchError("$: unexpected text at offset " + std::to_string(at));
}

std::size_t JsonTextPatch::skipSpace(std::size_t at) const {
    while (at < text_.size() && isSpace(text_[at])) ++at;
    return at;
}

// `at` is the opening quote. A backslash skips the character after it, so an escaped quote does
// not end the string. The result is one past the closing quote: for "a\"b" at offset 0 it is 6.
std::size_t JsonTextPatch::stringEnd(std::size_t at) const {
    for (std::size_t i = at + 1; i < text_.size(); ++i) {
        if (text_[i] == '\\')
            ++i;
        else if (text_[i] == '"')
            return i + 1;
    }
    malformed(at);
}

std::size_t JsonTextPatch::valueEnd(std::size_t at) const {
    if (at >= text_.size()) malformed(at);
    const char first = text_[at];
    if (first == '"') return stringEnd(at);
    if (first == '{' || first == '[') {
        // Both bracket kinds share one depth without being matched against each other, which holds
        // only because the constructor accepted the text.
        int depth = 0;
        for (std::size_t i = at; i < text_.size(); ++i) {
            const char c = text_[i];
            if (c == '"') {
                // Strings are skipped whole, so a brace inside one is not counted; the -1 offsets
                // the loop's ++i.
                i = stringEnd(i) - 1;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (--depth == 0) return i + 1;
            }
        }
        malformed(at);
    }
    // A number, true, false or null ends at space, a comma or a closing bracket, e.g. "12.5}" ends
    // just before the brace.
    std::size_t i = at;
    while (i < text_.size() && !isSpace(text_[i]) && text_[i] != ',' && text_[i] != '}' &&
           text_[i] != ']')
        ++i;
    return i;
}

std::vector<JsonTextPatch::Member> JsonTextPatch::members(Span object, const Path& where) const {
    if (text_[object.begin] != '{') throw JsonTextPatchError(pathText(where) + ": not an object");
    std::vector<Member> found;
    std::size_t at = skipSpace(object.begin + 1);
    // After each member comes either a comma or the closing brace, so the loop stops at '}'
    // without further checks.
    while (text_[at] != '}') {
        Member m;
        m.keySpan = {at, stringEnd(at)};
        m.key = Json::parse(text_.substr(at, m.keySpan.end - at)).get<std::string>();
        at = skipSpace(m.keySpan.end);
        if (text_[at] != ':') malformed(at);
        at = skipSpace(at + 1);
        m.value = {at, valueEnd(at)};
        found.push_back(std::move(m));
        at = skipSpace(found.back().value.end);
        if (text_[at] == ',') at = skipSpace(at + 1);
    }
    return found;
}

std::vector<JsonTextPatch::Span> JsonTextPatch::elements(Span array) const {
    std::vector<Span> found;
    std::size_t at = skipSpace(array.begin + 1);
    while (text_[at] != ']') {
        found.push_back({at, valueEnd(at)});
        at = skipSpace(found.back().end);
        if (text_[at] == ',') at = skipSpace(at + 1);
    }
    return found;
}

JsonTextPatch::Span JsonTextPatch::locate(const Path& path) const {
    const std::size_t start = skipSpace(0);
    Span span{start, valueEnd(start)};
    Path where;
    for (const Step& step : path) {
        if (const auto* key = std::get_if<std::string>(&step)) {
            const std::vector<Member> all = members(span, where);
            // A key given twice means its last value, as the reader takes it.
            const auto it = std::find_if(all.rbegin(), all.rend(),
                                         [&](const Member& m) { return m.key == *key; });
            if (it == all.rend())
                throw JsonTextPatchError(pathText(where) + ": no key " + Json(*key).dump());
            span = it->value;
        } else {
            const std::size_t index = std::get<std::size_t>(step);
            // Key steps are checked in members; index steps check the bracket here.
            if (text_[span.begin] != '[')
                throw JsonTextPatchError(pathText(where) + ": not an array");
            const std::vector<Span> all = elements(span);
            if (index >= all.size())
                throw JsonTextPatchError(pathText(where) + ": no element [" +
                                         std::to_string(index) + "] (it has " +
                                         std::to_string(all.size()) + ")");
            span = all[index];
        }
        where.push_back(step);
    }
    return span;
}

void JsonTextPatch::replace(const Path& path, const Json& value) {
    const Span span = locate(path);
    // The new text may be longer or shorter, so every span found before this edit is stale
    // afterwards.
    text_.replace(span.begin, span.end - span.begin, compact(value));
}

void JsonTextPatch::insert(const Path& objectPath, std::string_view key, const Json& value) {
    const Span object = locate(objectPath);
    const std::vector<Member> all = members(object, objectPath);
    const std::string name(key);
    if (std::any_of(all.begin(), all.end(), [&](const Member& m) { return m.key == name; }))
        throw JsonTextPatchError(pathText(objectPath) + ": has the key " + Json(name).dump() +
                                 " already");
    if (all.empty()) {
        // An empty object's inside, spaces included, is replaced: "{ }" becomes {"k": 1}.
        text_.replace(object.begin + 1, object.end - object.begin - 2,
                      Json(name).dump() + ": " + compact(value));
        return;
    }
    // Laid out as the keys before it: the same space around the colon and between members.
    const Member& last = all.back();
    // The text between the last key and its value, e.g. " : " for "a" : 1, is reused for the new
    // member.
    const std::string colon = text_.substr(last.keySpan.end, last.value.begin - last.keySpan.end);
    // With one member there is no comma to copy, so a comma is joined to the spacing after '{':
    // "{\n  "a": 1\n}" gives ",\n  ".
    const std::string between =
        all.size() > 1
            ? text_.substr(all[all.size() - 2].value.end,
                           last.keySpan.begin - all[all.size() - 2].value.end)
            : "," + text_.substr(object.begin + 1, all.front().keySpan.begin - object.begin - 1);
    // Goes right after the last value, so any space before the closing brace stays after the new
    // member.
    text_.insert(last.value.end, between + Json(name).dump() + colon + compact(value));
}

void JsonTextPatch::remove(const Path& objectPath, std::string_view key) {
    const Span object = locate(objectPath);
    const std::vector<Member> all = members(object, objectPath);
    const auto it =
        std::find_if(all.rbegin(), all.rend(), [&](const Member& m) { return m.key == key; });
    if (it == all.rend())
        throw JsonTextPatchError(pathText(objectPath) + ": no key " +
                                 Json(std::string(key)).dump());
    // Turns the reverse iterator into a forward index, which is the last occurrence of a key given
    // twice.
    const std::size_t i = static_cast<std::size_t>(all.rend() - it) - 1;
    Span gone;
    // A lone member leaves "{}". A later member is cut from the previous value's end, taking the
    // comma before it. The first member is cut up to the next key, taking the comma after it.
    if (all.size() == 1)
        gone = {object.begin + 1, object.end - 1};
    else if (i > 0)
        gone = {all[i - 1].value.end, all[i].value.end};
    else
        gone = {all[0].keySpan.begin, all[1].keySpan.begin};
    text_.erase(gone.begin, gone.end - gone.begin);
}

} // namespace bw::host
