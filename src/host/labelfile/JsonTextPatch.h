#pragma once
// Edits a JSON text in place: one value replaced, one key put into an object or taken out of
// it, and every other byte of the text kept as it was (spacing, key order, the way numbers are
// written, escapes). A label file is written by people and kept under version control; a save
// that changes a counter must show as that one change.
//
// A path is a list of steps from the root: a key of an object or an index of an array. A step
// that is not there is an error naming the path as far as it went, e.g.
// `$.controls[3].set: no key "Text"`.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bw::host {

class JsonTextPatchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonTextPatch {
public:
    using Step = std::variant<std::string, std::size_t>;
    using Path = std::vector<Step>;

    // Throws JsonTextPatchError when `text` is not one JSON value.
    explicit JsonTextPatch(std::string text);

    const std::string& text() const { return text_; }

    // The value at `path` becomes `value`, written compactly.
    void replace(const Path& path, const nlohmann::ordered_json& value);
    // `key` with `value` goes last into the object at `objectPath`, laid out as its other keys
    // are; an error when the object has it already.
    void insert(const Path& objectPath, std::string_view key, const nlohmann::ordered_json& value);
    // `key` and its value leave the object at `objectPath`, with the comma that went with them.
    void remove(const Path& objectPath, std::string_view key);

    // "$.controls[3].set".
    static std::string pathText(const Path& path);

private:
    struct Span {
        std::size_t begin = 0;
        std::size_t end = 0;
    };
    struct Member {
        std::string key;
        Span keySpan;
        Span value;
    };

    Span locate(const Path& path) const;
    std::vector<Member> members(Span object, const Path& where) const;
    std::vector<Span> elements(Span array) const;
    std::size_t skipSpace(std::size_t at) const;
    std::size_t valueEnd(std::size_t at) const;
    std::size_t stringEnd(std::size_t at) const;
    [[noreturn]] void malformed(std::size_t at) const;

    std::string text_;
};

} // namespace bw::host
