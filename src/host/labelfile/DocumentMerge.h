#pragma once
// One editor's changes to a label document, carried over to the document as it is on disk now:
// what the editor changed from the text it started from goes in, everything else keeps the
// disk's value (a print run's counters above all). A value both changed, to different values,
// is a conflict, named with both versions; the editor's version wins it only when asked.
//
// Values are compared as JSON (12 and 12.0 are equal). Controls are matched by their "name",
// so a control another program moved in the list is still the same control.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace bw::host {

class DocumentMerge {
public:
    using Json = nlohmann::ordered_json;

    // A step down into a document: an object's key, an array's index, or the element of an
    // array whose "name" is this.
    struct Step {
        enum class Kind { Key, Index, Named } kind = Kind::Key;
        std::string key; // Key and Named
        std::size_t index = 0;
    };
    using Path = std::vector<Step>;

    struct Conflict {
        std::string path;           // "$.controls[LotNumber].set.Text"
        std::optional<Json> editor; // nullopt: the editor removed it
        std::optional<Json> disk;   // nullopt: not on disk (any more)
    };

    struct Result {
        Json merged;
        std::vector<Conflict> conflicts;
        // The changes put into the disk's document, as paths of that document (indexes, not
        // names); nullopt removes the key.
        std::vector<std::pair<Path, std::optional<Json>>> applied;
    };

    // `start`: the document the editor started from; `edited`: the editor's; `disk`: the one
    // on disk now. Conflicts go the editor's way when `editorWins`, else the disk's.
    static Result merge(const Json& start, const Json& edited, const Json& disk, bool editorWins);

    // `diskText` (the text of the `disk` given to merge()) with the merge's changes made in
    // place: every other byte stays as it was, so the file's history shows only them. The
    // merged document dumped anew if the text cannot be patched so.
    static std::string patchedText(const std::string& diskText, const Result& result);

    static std::string pathText(const Path& path);
};

} // namespace bw::host
