#include "host/labelfile/DocumentMerge.h"

#include "host/labelfile/JsonTextPatch.h"

#include <algorithm>
#include <set>

namespace bw::host {

namespace {

using Json = DocumentMerge::Json;
using Path = DocumentMerge::Path;
using Step = DocumentMerge::Step;

// The names of an array's elements in order, when every one is an object with a name of its
// own.
std::optional<std::vector<std::string>> names(const Json& array) {
    std::set<std::string> found;
    std::vector<std::string> order;
    for (const Json& e : array) {
        if (!e.is_object()) return std::nullopt;
        const auto name = e.find("name");
        if (name == e.end() || !name->is_string()) return std::nullopt;
        if (!found.insert(name->get<std::string>()).second) return std::nullopt;
        order.push_back(name->get<std::string>());
    }
    return order;
}

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// One change from the start to the editor's document: a value set or removed, or the
// elements of a named array added, removed or put in another order (`value` is the editor's
// array then).
struct Change {
    Path path;
    std::optional<Json> value;
    bool arrangement = false;
};

const Json* namedElement(const Json& array, const std::string& name) {
    for (const Json& e : array)
        if (e.is_object() && e.value("name", std::string()) == name) return &e;
    return nullptr;
}

// What changed from `from` to `to`, as paths and new values (nullopt: removed).
void differences(const Json& from, const Json& to, Path& path, std::vector<Change>& out) {
    if (from.is_object() && to.is_object()) {
        for (const auto& [key, value] : from.items()) {
            path.push_back({Step::Kind::Key, key, 0});
            const auto there = to.find(key);
            if (there == to.end())
                out.push_back({path, std::nullopt});
            else
                differences(value, *there, path, out);
            path.pop_back();
        }
        for (const auto& [key, value] : to.items())
            if (!from.contains(key)) {
                path.push_back({Step::Kind::Key, key, 0});
                out.push_back({path, value});
                path.pop_back();
            }
        return;
    }
    if (from.is_array() && to.is_array()) {
        const auto fromNames = names(from);
        const auto toNames = names(to);
        if (fromNames && toNames) {
            // The elements both have change in place; elements added, removed or moved are
            // one change of the array's arrangement, made after them.
            for (const std::string& name : *fromNames) {
                const Json* there = namedElement(to, name);
                if (!there) continue;
                path.push_back({Step::Kind::Named, name, 0});
                differences(*namedElement(from, name), *there, path, out);
                path.pop_back();
            }
            if (fromNames != toNames) out.push_back({path, to, true});
            return;
        }
        if (from.size() == to.size()) {
            for (std::size_t i = 0; i < from.size(); ++i) {
                path.push_back({Step::Kind::Index, {}, i});
                differences(from[i], to[i], path, out);
                path.pop_back();
            }
            return;
        }
    }
    if (from != to) out.push_back({path, to});
}

// The disk's named array `disk` arranged as the editor arranged `start` into `edited`: the
// editor's order, its new elements, without those it removed; elements only the disk has
// (another program added them) stay, at the end. Elements the disk has keep the disk's values.
// A conflict when the editor removed an element the disk changed, or kept one the disk removed.
Json arranged(const Json& start, const Json& edited, const Json& disk, const std::string& where,
              bool editorWins, std::vector<DocumentMerge::Conflict>& conflicts) {
    const std::vector<std::string> startNames = *names(start);
    const std::vector<std::string> editedNames = *names(edited);
    const std::vector<std::string> diskNames = *names(disk);
    Json out = Json::array();
    for (const std::string& name : editedNames) {
        if (const Json* onDisk = namedElement(disk, name)) {
            out.push_back(*onDisk);
        } else if (!contains(startNames, name) || editorWins) {
            out.push_back(*namedElement(edited, name)); // new, or kept over the disk's removal
            if (contains(startNames, name))
                conflicts.push_back({where + "[" + name + "]", *namedElement(edited, name), {}});
        } else {
            conflicts.push_back({where + "[" + name + "]", *namedElement(edited, name), {}});
        }
    }
    for (const std::string& name : diskNames) {
        if (contains(editedNames, name)) continue;
        const Json& onDisk = *namedElement(disk, name);
        if (!contains(startNames, name)) {
            out.push_back(onDisk); // another program's new element
            continue;
        }
        if (onDisk != *namedElement(start, name)) {
            conflicts.push_back({where + "[" + name + "]", std::nullopt, onDisk});
            if (!editorWins) out.push_back(onDisk);
        }
    }
    return out;
}

// The value at `path` in `document`, and the path there with indexes for names; null when the
// document has nothing there.
template <class J>
J* find(J& document, const Path& path, Path* resolved = nullptr) {
    J* at = &document;
    for (const Step& step : path) {
        if (step.kind == Step::Kind::Key) {
            if (!at->is_object()) return nullptr;
            const auto it = at->find(step.key);
            if (it == at->end()) return nullptr;
            at = &*it;
            if (resolved) resolved->push_back(step);
            continue;
        }
        if (!at->is_array()) return nullptr;
        std::size_t index = step.index;
        if (step.kind == Step::Kind::Named) {
            index = at->size();
            for (std::size_t i = 0; i < at->size(); ++i)
                if ((*at)[i].is_object() && (*at)[i].value("name", std::string()) == step.key)
                    index = i;
        }
        if (index >= at->size()) return nullptr;
        at = &(*at)[index];
        if (resolved) resolved->push_back({Step::Kind::Index, {}, index});
    }
    return at;
}

std::optional<Json> valueAt(const Json& document, const Path& path) {
    const Json* found = find(document, path);
    return found ? std::optional<Json>(*found) : std::nullopt;
}

} // namespace

std::string DocumentMerge::pathText(const Path& path) {
    std::string text = "$";
    for (const Step& step : path) {
        if (step.kind == Step::Kind::Key)
            text += "." + step.key;
        else if (step.kind == Step::Kind::Named)
            text += "[" + step.key + "]";
        else
            text += "[" + std::to_string(step.index) + "]";
    }
    return text;
}

std::string DocumentMerge::patchedText(const std::string& diskText, const Result& result) {
    try {
        JsonTextPatch patch(diskText);
        for (const auto& [path, value] : result.applied) {
            JsonTextPatch::Path steps;
            for (const Step& step : path) {
                if (step.kind == Step::Kind::Key)
                    steps.emplace_back(step.key);
                else
                    steps.emplace_back(step.index);
            }
            const JsonTextPatch::Path parent(steps.begin(), steps.end() - 1);
            const Step& last = path.back();
            if (!value) {
                patch.remove(parent, last.key);
                continue;
            }
            try {
                patch.replace(steps, *value);
            } catch (const JsonTextPatchError&) {
                if (last.kind != Step::Kind::Key) throw;
                patch.insert(parent, last.key, *value); // a key the disk does not have yet
            }
        }
        // The text must say what the merge says, to the last value.
        if (Json::parse(patch.text()) == result.merged) return patch.text();
    } catch (const std::exception&) {
    }
    return result.merged.dump(2) + "\n";
}

DocumentMerge::Result DocumentMerge::merge(const Json& start, const Json& edited, const Json& disk,
                                           bool editorWins) {
    Result result;
    result.merged = disk;
    std::vector<Change> changes;
    Path path;
    differences(start, edited, path, changes);
    for (auto& [where, value, arrangement] : changes) {
        if (arrangement) {
            Path resolved;
            Json* target = find(result.merged, where, &resolved);
            const Json* from = find(start, where);
            if (!target || !from || !names(*target)) {
                result.conflicts.push_back(
                    {pathText(where), value, target ? std::optional<Json>(*target) : std::nullopt});
                if (!editorWins || !target) continue;
                *target = *value;
            } else {
                *target =
                    arranged(*from, *value, *target, pathText(where), editorWins, result.conflicts);
            }
            result.applied.emplace_back(resolved, *target);
            continue;
        }
        const std::optional<Json> before = valueAt(start, where);
        const std::optional<Json> now = valueAt(result.merged, where);
        if (now == value) continue; // the disk has it already
        if (now != before) {
            result.conflicts.push_back({pathText(where), value, now});
            if (!editorWins) continue;
        }
        // Into the disk's document: its parent must be there.
        Path parentPath(where.begin(), where.end() - 1);
        Path resolved;
        Json* parent = find(result.merged, parentPath, &resolved);
        if (!parent) {
            if (now == before) result.conflicts.push_back({pathText(where), value, now});
            continue;
        }
        const Step& last = where.back();
        if (last.kind == Step::Kind::Key && parent->is_object()) {
            resolved.push_back(last);
            if (value)
                (*parent)[last.key] = *value;
            else
                parent->erase(last.key);
        } else {
            Path full;
            Json* target = find(result.merged, where, &full);
            if (!target || !value) continue; // an array element is changed, never removed
            *target = *value;
            resolved = full;
        }
        result.applied.emplace_back(resolved, value);
    }
    return result;
}

} // namespace bw::host
