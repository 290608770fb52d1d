#include "host/labelfile/CounterSaver.h"

#include "framework/base/CaseFold.h"
#include "host/labelfile/AtomicFile.h"
#include "host/labelfile/JsonTextPatch.h"

namespace bw::host {

namespace {

using Json = LabelFile::Json;

// The value of `object`'s key that matches `key` in any letter case, or null.
const Json* findKey(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    for (const auto& [k, v] : object.items())
        if (iequals(k, key)) return &v;
    return nullptr;
}

} // namespace

CounterSaver::CounterSaver(LabelFile& file)
    : file_(file), loaded_(Json::parse(file.loadedText())), handedOver_(file.loadedText()),
      requested_(file.controlCount(), false) {
    before_.reserve(file.controlCount());
    for (std::size_t i = 0; i < file.controlCount(); ++i) {
        // Only a control whose file sets its Text has one to compare (a panel has none).
        const Json& entry = loaded_["controls"][i];
        const auto set = entry.find("set");
        const bool setsText = set != entry.end() && findKey(*set, "Text");
        before_.push_back({file.savedProperties(i), setsText ? file.savedText(i) : std::string()});
    }
}

void CounterSaver::request(std::size_t index) {
    ++requests_;
    if (index >= requested_.size()) return;
    requested_[index] = true;
    pending_ = true;
}

void CounterSaver::patchControl(JsonTextPatch& patch, std::size_t index) const {
    const Json& entry = loaded_["controls"][index];
    const Before& before = before_[index];
    const JsonTextPatch::Path at{std::string("controls"), index};

    // The strings the run changed, under the key the file spells them with; fonts fitted to
    // the label and every other kept value stay as the file has them.
    // A control filled from data changes its kept values row by row; the file keeps its
    // templates, so only its Text's counters are saved.
    if (const auto properties = entry.find("properties");
        properties != entry.end() && properties->is_object() && !file_.hasFields(index)) {
        const Json now = file_.savedProperties(index);
        for (const auto& [key, value] : properties->items()) {
            const Json* was = findKey(before.properties, key);
            const Json* is = findKey(now, key);
            if (!was || !is || !was->is_string() || !is->is_string() || *was == *is) continue;
            JsonTextPatch::Path path = at;
            path.emplace_back(std::string("properties"));
            path.emplace_back(key);
            patch.replace(path, *is);
        }
    }
    if (const auto set = entry.find("set");
        set != entry.end() && set->is_object() && findKey(*set, "Text")) {
        const std::string text = file_.savedText(index);
        if (text == before.text) return;
        for (const auto& [key, value] : set->items())
            if (iequals(key, "Text")) {
                JsonTextPatch::Path path = at;
                path.emplace_back(std::string("set"));
                path.emplace_back(key);
                patch.replace(path, text);
            }
    }
}

std::string CounterSaver::savedText() const {
    JsonTextPatch patch(file_.loadedText());
    for (std::size_t i = 0; i < requested_.size(); ++i)
        if (requested_[i]) patchControl(patch, i);
    return patch.text();
}

void CounterSaver::commit() {
    if (!pending_) return;
    AtomicFile::write(file_.path(), savedText());
    written_ = true;
    pending_ = false;
}

void CounterSaver::rollback() {
    if (!written_) return;
    AtomicFile::write(file_.path(), handedOver_);
    written_ = false;
}

void CounterSaver::checkpoint() {
    handedOver_ = savedText();
    written_ = false;
}

} // namespace bw::host
