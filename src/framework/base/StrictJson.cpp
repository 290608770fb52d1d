#include "framework/base/StrictJson.h"

#include "framework/base/CaseFold.h"

#include <cctype>
#include <optional>
#include <set>
#include <vector>

namespace bw {

namespace {

using Json = nlohmann::ordered_json;

bool isIdentifier(std::string_view key) {
    if (key.empty()) return false;
    for (const char c : key)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

// "[json.exception.parse_error.101] parse error at line 3, ..." without its bracketed prefix.
std::string withoutPrefix(const std::string& what) {
    const std::size_t end = what.find("] ");
    return end == std::string::npos ? what : what.substr(end + 2);
}

// Builds the document as nlohmann's own DOM builder does, but keeps the path of the value
// being read, counts the depth and remembers each object's keys.
class StrictBuilder {
public:
    explicit StrictBuilder(const StrictJsonOptions& options) : options_(options) {}

    bool null() { return add(Json(nullptr)); }
    bool boolean(bool v) { return add(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return add(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return add(Json(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return add(Json(v)); }
    bool string(Json::string_t& v) { return add(Json(std::move(v))); }
    bool binary(Json::binary_t&) { return refuse(path(), "binary values are not JSON"); }

    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(Json::string_t& k) {
        Frame& f = frames_.back();
        std::string compared = f.caseFolded ? asciiLowered(k) : k;
        if (!f.keys.insert(std::move(compared)).second)
            return refuse(jsonChildPath(path(), k),
                          f.caseFolded ? "this key is given twice (letter case aside) in one "
                                         "object; give it once"
                                       : "this key is given twice in one object; give it once");
        f.key = std::move(k);
        f.hasKey = true;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        return refuse(path(), "not valid JSON: " + withoutPrefix(e.what()));
    }

    Json take() { return std::move(root_); }
    const std::optional<StrictJsonError>& error() const { return error_; }

private:
    struct Frame {
        Json* value = nullptr;
        std::string key; // an object's current key
        bool hasKey = false;
        bool caseFolded = false;
        std::set<std::string> keys;
    };

    // The path of the value being read: each container's key or index, the innermost one's
    // next index when it is an array (its open children are already in their parents).
    std::string path() const {
        std::string p = "$";
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            const bool innermost = i + 1 == frames_.size();
            if (f.value->is_object()) {
                if (f.hasKey) p = jsonChildPath(p, f.key);
            } else {
                p += "[" + std::to_string(f.value->size() - (innermost ? 0 : 1)) + "]";
            }
        }
        return p;
    }

    bool add(Json&& value) {
        if (frames_.empty()) {
            root_ = std::move(value);
            return true;
        }
        Frame& f = frames_.back();
        if (f.value->is_array()) {
            f.value->push_back(std::move(value));
        } else {
            (*f.value)[f.key] = std::move(value);
            f.hasKey = false;
        }
        return true;
    }

    bool open(Json&& container) {
        const std::string at = path();
        if (frames_.size() >= options_.maxDepth)
            return refuse(at, "arrays and objects are nested more than " +
                                  std::to_string(options_.maxDepth) + " deep");
        const bool object = container.is_object();
        // The parent keeps its key until the container closes, so paths inside it name it.
        Json* slot = nullptr;
        if (frames_.empty()) {
            root_ = std::move(container);
            slot = &root_;
        } else if (frames_.back().value->is_array()) {
            frames_.back().value->push_back(std::move(container));
            slot = &frames_.back().value->back();
        } else {
            Frame& f = frames_.back();
            slot = &(*f.value)[f.key];
            *slot = std::move(container);
        }
        Frame frame;
        frame.value = slot;
        frame.caseFolded = object && options_.caseFoldedKeys && options_.caseFoldedKeys(at);
        frames_.push_back(std::move(frame));
        return true;
    }

    bool close() {
        frames_.pop_back();
        if (!frames_.empty() && frames_.back().value->is_object()) frames_.back().hasKey = false;
        return true;
    }

    bool refuse(std::string at, std::string problem) {
        if (!error_) error_.emplace(std::move(at), std::move(problem));
        return false;
    }

    const StrictJsonOptions& options_;
    Json root_;
    std::vector<Frame> frames_;
    std::optional<StrictJsonError> error_;
};

} // namespace

std::string jsonChildPath(const std::string& path, std::string_view key) {
    if (isIdentifier(key)) return path + "." + std::string(key);
    return path + "[" + Json(std::string(key)).dump() + "]";
}

Json parseStrictJson(std::string_view text, const StrictJsonOptions& options) {
    StrictBuilder builder(options);
    const bool ok = Json::sax_parse(text.begin(), text.end(), &builder,
                                    nlohmann::detail::input_format_t::json, true, false);
    if (builder.error()) throw *builder.error();
    if (!ok) throw StrictJsonError("$", "not valid JSON");
    return builder.take();
}

} // namespace bw
