#pragma once
// A string of a label file that takes values from product data: "${column}" stands for the
// column's value in the row being printed, "$${" is a literal "${". A template is read only
// when a run is given data, so a label file without data prints its strings as written.
//
// Counters written in a template keep counting from row to row: withCounters() carries the
// counters of the text an element holds now back into the template, so the label file keeps
// its fields and only its counters move. A counter runs to the next space or line break, so
// one that would run into a field's value is refused when the template is read.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bw::host {

class FieldTemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FieldTemplate {
public:
    struct Part {
        std::string text; // the literal text, or the column's name
        bool field = false;
    };
    using Lookup = std::function<std::string(const std::string& column)>;

    // Whether `raw` holds a field or a "$${": a string that is read as a template.
    static bool isTemplate(std::string_view raw);
    // Throws FieldTemplateError for a "${" without its "}", an empty name, or a counter that
    // runs into a field.
    explicit FieldTemplate(std::string raw);

    const std::string& raw() const { return raw_; }
    const std::vector<Part>& parts() const { return parts_; }
    bool hasFields() const;
    // The columns it names, each once, in order.
    std::vector<std::string> columns() const;
    // The text with each field's value from `lookup`.
    std::string resolve(const Lookup& lookup) const;
    // The raw template with the counters of `text` (the template resolved, its counters
    // advanced since); the template as it is when `text` has another number of counters.
    std::string withCounters(std::string_view text) const;

private:
    struct Span {
        std::size_t begin = 0;
        std::size_t end = 0;
    };

    std::string raw_;
    std::vector<Part> parts_;
    std::vector<Span> counters_; // in raw_
};

} // namespace bw::host
