/*
 * Binds a label's fields to data columns and sets each row's values on the label's objects. The
 * constructor maps column names to positions and rejects a label that reads a column the header
 * lacks. apply() resolves each binding's templates with the row's values, then converts the result
 * to the property's type or builds a method's argument list, and sets it. applied_ holds, for each
 * binding, the values last set without error, so a binding whose values are unchanged is skipped.
 * Problems are collected per binding and returned, not thrown.
 */
#include "host/merge/LabelMerge.h"

#include "framework/base/CaseFold.h"
#include "framework/base/LiteralText.h"
#include "framework/base/NumberText.h"
#include "host/CommandError.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>

namespace bw::host {

namespace {

// `text` as a value of `type`, or nothing when it is not one.
std::optional<Variant> typedValue(const std::string& text, VariantType type) {
    switch (type) {
    case VariantType::Integer:
    case VariantType::Long:
    case VariantType::Single:
    case VariantType::Double: {
        // Every number type is first parsed as a double, then range-checked for the target type.
        const Result<double> number = parseNumber(text);
        if (!number) return std::nullopt;
        const double d = number.value();
        if (type == VariantType::Double) return Variant(d);
        if (type == VariantType::Single) {
            // A value beyond float's range is rejected and does not become infinity.
            if (std::fabs(d) > FLT_MAX) return std::nullopt;
            return Variant(static_cast<float>(d));
        }
        const double low = type == VariantType::Integer ? INT16_MIN : INT32_MIN;
        const double high = type == VariantType::Integer ? INT16_MAX : INT32_MAX;
        // Integer is 16-bit and Long 32-bit: "40000" fails for Integer and passes for Long, and
        // "2.5" fails for both.
        if (d != std::floor(d) || d < low || d > high) return std::nullopt;
        if (type == VariantType::Integer) return Variant(static_cast<std::int16_t>(d));
        return Variant(static_cast<std::int32_t>(d));
    }
    case VariantType::Boolean:
        // Case is ignored for "true" and "false"; "yes" is rejected.
        if (iequals(text, "true") || text == "1") return Variant(true);
        if (iequals(text, "false") || text == "0") return Variant(false);
        return std::nullopt;
    default:
        // Types that are neither numbers nor Boolean take the text unchanged.
        return Variant(text);
    }
}

std::string expectedFor(VariantType type) {
    switch (type) {
    case VariantType::Integer:
        return "a whole number from -32768 to 32767";
    case VariantType::Long:
        return "a whole number";
    case VariantType::Boolean:
        return "true or false";
    default:
        // Single and Double both end here.
        return "a number (with a decimal point)";
    }
}

} // namespace

LabelMerge::LabelMerge(LabelFile& label, const std::vector<std::string>& header)
    : label_(label), applied_(label.fields().size()) {
    // On duplicate names, emplace keeps the first position.
    for (std::size_t i = 0; i < header.size(); ++i) columns_.emplace(header[i], i);
    std::string missing;
    for (const FieldBinding& f : label.fields()) {
        // Each control is listed once, in the order it is first bound.
        if (std::find(controls_.begin(), controls_.end(), f.control) == controls_.end())
            controls_.push_back(f.control);
        for (const auto& value : f.values)
            if (const auto* field = std::get_if<FieldTemplate>(&value))
                for (const std::string& column : field->columns())
                    if (!columns_.contains(column))
                        missing += "\n  " + f.path + " reads column \"" + column + "\"";
    }
    // Every missing column is listed in a single error, together with the header's actual names.
    if (!missing.empty()) {
        std::string names;
        for (const std::string& h : header) names += (names.empty() ? "\"" : ", \"") + h + "\"";
        throw CommandError(ExitCode::CheckFailed,
                           label.path().string() + ": the data has no such column:" + missing +
                               "\nits columns are " + names + "; nothing printed");
    }
}

void LabelMerge::stopPreviewRedraws() {
    for (std::size_t index : controls_) {
        Object& object = label_.object(index);
        const std::vector<MemberInfo> members = object.members();
        // Only objects that expose a writable AutoRefresh property are changed; on the others the
        // property is not set.
        const bool has = std::any_of(members.begin(), members.end(), [](const MemberInfo& m) {
            return m.kind == MemberKind::Property && m.writable && iequals(m.name, "AutoRefresh");
        });
        if (has) object.setProperty("AutoRefresh", Variant(false));
    }
}

std::string LabelMerge::columnsOf(const FieldBinding& binding) const {
    std::string out;
    for (const auto& value : binding.values)
        if (const auto* field = std::get_if<FieldTemplate>(&value))
            for (const std::string& column : field->columns())
                out += (out.empty() ? "column \"" : ", \"") + column + "\"";
    return out;
}

std::vector<RowProblem> LabelMerge::apply(const std::vector<std::string>& row) {
    std::vector<RowProblem> problems;
    // The counters the last row moved carry into the templates this row resolves.
    label_.carryCounters();
    const std::vector<FieldBinding>& fields = label_.fields();
    for (std::size_t b = 0; b < fields.size(); ++b) {
        const FieldBinding& f = fields[b];
        // Only the "Text" property (case ignored) counts; its values go through literalText below.
        const bool text = f.kind == FieldBinding::Kind::Property && iequals(f.member, "Text");
        // In a GS1 element string "(" starts an AI: a value holding one would put data of its
        // own choosing into the symbol, under an AI the label never named.
        const bool elementString = text && (iequals(label_.className(f.control), "EanCode128") ||
                                            iequals(label_.className(f.control), "GS1Code2D"));
        std::string problem;
        std::vector<std::string> values;
        for (const auto& value : f.values) {
            const auto* field = std::get_if<FieldTemplate>(&value);
            if (!field) {
                // An empty slot keeps values aligned with f.values, and the call branch relies on
                // that index match.
                values.emplace_back();
                continue;
            }
            values.push_back(field->resolve([&](const std::string& column) {
                const std::string& v = row.at(columns_.at(column));
                if (elementString && v.find_first_of("()") != std::string::npos)
                    problem = "\"" + v + "\" holds a bracket, which would start an AI in " +
                              label_.name(f.control) +
                              "'s GS1 data; a value from data cannot hold \"(\" or \")\" there";
                if (text) return literalText(v);
                if (f.kind == FieldBinding::Kind::Call && v.find('^') != std::string::npos)
                    problem = "holds \"^\", which separates the values of " + f.member + "'s list";
                return v;
            }));
        }
        // An unchanged binding with no problem is not set again; for example, two rows with the
        // same gtin set the barcode only once.
        if (problem.empty() && values == applied_[b]) continue;
        // The slot is cleared before setting, so a binding that fails is set again on the next row
        // even if its values repeat.
        applied_[b].clear();
        Object& object = label_.object(f.control);
        try {
            if (problem.empty() && f.kind == FieldBinding::Kind::Property) {
                // A property takes only its first value.
                const std::optional<Variant> v = typedValue(values.front(), f.type);
                if (!v)
                    problem = "\"" + values.front() + "\" is not " + expectedFor(f.type) +
                              ", which " + f.member + " takes";
                else
                    object.setProperty(f.member, *v);
            } else if (problem.empty()) {
                std::vector<Variant> args;
                // Fixed values are passed as they are; template results are passed as text
                // Variants.
                for (std::size_t k = 0; k < f.values.size(); ++k)
                    args.push_back(std::holds_alternative<Variant>(f.values[k])
                                       ? std::get<Variant>(f.values[k])
                                       : Variant(values[k]));
                object.callMethod(f.member, args);
            }
        } catch (const std::exception& e) {
            // Any exception from the object becomes this binding's problem, and the remaining
            // bindings are still applied.
            problem = (f.kind == FieldBinding::Kind::Call ? f.member : "setting " + f.member) +
                      " failed: " + e.what();
        }
        if (!problem.empty()) {
            // The problem keeps the binding's control and the columns it reads, so a message can
            // name them.
            problems.push_back({f.control, columnsOf(f), problem});
            continue;
        }
        applied_[b] = std::move(values);
    }
    return problems;
}

} // namespace bw::host
