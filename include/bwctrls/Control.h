#pragma once
// An element or the print engine, reached by the names of its properties and methods (letter
// case ignored), as a label file names them. Made by class name, or taken from a Label, whose
// control it then changes: the Label must outlive it. Wrong use (an unknown member, a value
// the member refuses, a code a barcode cannot encode: the barcode keeps its code) throws Error.

#include "bwctrls/Value.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bwctrls {

class Control {
public:
    // A new object of the class (e.g. "AutoText", "EANCode", "LabelPrinter"); an unknown name
    // throws Error(ErrorKind::Usage).
    static Control create(std::string_view className);

    ~Control();
    Control(Control&&) noexcept;
    Control& operator=(Control&&) noexcept;

    std::string className() const;
    // The readable and writable properties, and the methods, by name.
    std::vector<std::string> properties() const;
    std::vector<std::string> methods() const;

    Value get(std::string_view property) const;
    void set(std::string_view property, const Value& value);
    Value call(std::string_view method, const std::vector<Value>& args = {});

    struct Impl;
    explicit Control(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> impl_;
};

// The class names Control::create takes.
std::vector<std::string> classNames();

} // namespace bwctrls
