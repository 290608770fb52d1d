#pragma once
// The one JSON reader of the library and the host. Stricter than JSON itself, because a
// label that prints one of two values for a key, or a reader that runs out of stack, is worse
// than a refusal:
// - a key given twice in one object is refused (compared without regard to case in the
//   objects the caller names as case-folded, such as property bags, which treat
//   "FontMaximum" and "fontmaximum" as one key);
// - arrays and objects nested deeper than `maxDepth` are refused before they are built, so
//   no input, however deep, reaches a recursive walk;
// - a number too large for a double is refused.
// Every refusal names the JSON path of the value where reading stopped ("$" is the whole
// text, "$.controls[2].properties.FontMaximum" one value).

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace bw {

class StrictJsonError : public std::runtime_error {
public:
    StrictJsonError(std::string path, std::string problem)
        : std::runtime_error(path + ": " + problem), path_(std::move(path)),
          problem_(std::move(problem)) {}

    const std::string& path() const { return path_; }
    const std::string& problem() const { return problem_; }

private:
    std::string path_;
    std::string problem_;
};

struct StrictJsonOptions {
    static constexpr std::size_t defaultMaxDepth = 64;
    // Arrays and objects inside one another; the whole text's own object or array is 1.
    std::size_t maxDepth = defaultMaxDepth;
    // Given an object's JSON path, whether its keys compare without regard to case.
    std::function<bool(const std::string& objectPath)> caseFoldedKeys;
};

// Throws StrictJsonError.
nlohmann::ordered_json parseStrictJson(std::string_view text,
                                       const StrictJsonOptions& options = {});

// ".key" or "[\"odd key\"]" appended to `path`, as the paths of StrictJsonError read.
std::string jsonChildPath(const std::string& path, std::string_view key);

} // namespace bw
