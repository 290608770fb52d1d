#include "host/labelfile/DocumentMerge.h"

#include "host/labelfile/JsonTextPatch.h"

#include <set>

namespace bw::host {

namespace {

using Json = DocumentMerge::Json;
using Path = DocumentMerge::Path;
using Step = DocumentMerge::Step;

// The names of an array's elements, when every one is an object with a name of its own.
std::optional<std::set<std::string>> names(const Json& array) {
    std::set<std::string> found;
    for (const Json& e : array) {
        if (!e.is_object()) return std::nullopt;
        const auto name = e.find("name");
        if (name == e.end() || !name->is_string()) return std::nullopt;
        if (!found.insert(name->get<std::string>()).second) return std::nullopt;
    }
    return found;
}

const Json* namedElement(const Json& array, const std::string& name) {
    for (const Json& e : array)
        if (e.is_object() && e.value("name", std::string()) == name) return &e;
    return nullptr;
}

// What changed from `from` to `to`, as paths and new values (nullopt: removed).
void differences(const Json& from, const Json& to, Path& path,
                 std::vector<std::pair<Path, std::optional<Json>>>& out) {
    if (from.is_object() && to.is_object()) {
        for (const auto& [key, value] : from.items()) {
            path.push_back({Step::Kind::Key, key, 0});
            const auto there = to.find(key);
            if (there == to.end())
                out.emplace_back(path, std::nullopt);
            else
                differences(value, *there, path, out);
            path.pop_back();
        }
        for (const auto& [key, value] : to.items())
            if (!from.contains(key)) {
                path.push_back({Step::Kind::Key, key, 0});
                out.emplace_back(path, value);
                path.pop_back();
            }
        return;
    }
    if (from.is_array() && to.is_array()) {
        const auto fromNames = names(from);
        if (fromNames && fromNames == names(to)) {
            for (const Json& e : from) {
                const std::string name = e["name"].get<std::string>();
                path.push_back({Step::Kind::Named, name, 0});
                differences(e, *namedElement(to, name), path, out);
                path.pop_back();
            }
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
    if (from != to) out.emplace_back(path, to);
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
    std::vector<std::pair<Path, std::optional<Json>>> changes;
    Path path;
    differences(start, edited, path, changes);
    for (auto& [where, value] : changes) {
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
