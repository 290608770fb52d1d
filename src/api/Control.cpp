#include "bwctrls/Control.h"

#include "api/ControlImpl.h"
#include "api/ErrorTranslation.h"
#include "api/ValueConversion.h"
#include "barcodes/elements/BarcodeElement.h"
#include "bwctrls/Error.h"
#include "host/labelfile/MemberValues.h"
#include "library/ClassFactory.h"

namespace bwctrls {

namespace {

using bw::api::ErrorTranslation;
using bw::api::ValueConversion;

std::vector<std::string> memberNames(const bw::Object& object, bw::MemberKind kind) {
    std::vector<std::string> names;
    for (const bw::MemberInfo& m : object.members())
        if (m.kind == kind) names.push_back(m.name);
    return names;
}

// What keeps a barcode from printing a symbol after a change; empty when nothing does.
std::string barcodeProblem(const bw::Object& object) {
    const auto* barcode = dynamic_cast<const bw::BarcodeElement*>(&object);
    if (!barcode || barcode->CodeStatus() == 0) return {};
    return barcode->codeError() + " (CodeStatus " + std::to_string(barcode->CodeStatus()) + ")";
}

// Puts a refused value back as it was, as far as the element lets it.
void restore(bw::Object& object, const std::string& property, const bw::Variant& before) noexcept {
    try {
        object.setProperty(property, before);
    } catch (const std::exception&) {
    }
}

} // namespace

Control::Control(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Control::~Control() = default;
Control::Control(Control&&) noexcept = default;
Control& Control::operator=(Control&&) noexcept = default;

Control Control::create(std::string_view className) {
    auto impl = std::make_unique<Impl>();
    try {
        impl->owned = bw::ClassFactory::create(std::string(bw::ClassFactory::prefix) +
                                               std::string(className));
    } catch (...) {
        ErrorTranslation::rethrow();
    }
    if (!impl->owned)
        throw Error(ErrorKind::Usage, "no class \"" + std::string(className) +
                                          "\"; the classes are those classNames() lists");
    impl->object = impl->owned.get();
    return Control(std::move(impl));
}

std::string Control::className() const {
    return std::string(impl_->object->className());
}

std::vector<std::string> Control::properties() const {
    return memberNames(*impl_->object, bw::MemberKind::Property);
}

std::vector<std::string> Control::methods() const {
    return memberNames(*impl_->object, bw::MemberKind::Method);
}

Value Control::get(std::string_view property) const {
    try {
        return ValueConversion::toValue(impl_->object->getProperty(property));
    } catch (...) {
        ErrorTranslation::rethrow();
    }
}

void Control::set(std::string_view property, const Value& value) {
    bw::Object& object = *impl_->object;
    const std::vector<bw::MemberInfo> members = object.members();
    const bw::MemberInfo* member = bw::host::findProperty(members, property);
    if (!member)
        throw Error(ErrorKind::Usage, std::string(object.className()) + " has no property \"" +
                                          std::string(property) + "\"");
    const bw::Variant given = ValueConversion::toVariant(value);
    bw::Variant before;
    try {
        if (member->readable) before = object.getProperty(member->name);
        object.setProperty(member->name, given);
    } catch (...) {
        ErrorTranslation::rethrow();
    }
    // A barcode whose code no longer encodes would print no symbol: refused where it is set.
    if (const std::string problem = barcodeProblem(object); !problem.empty()) {
        if (member->readable) restore(object, member->name, before);
        throw Error(ErrorKind::Usage, problem);
    }
    if (impl_->record) impl_->record(false, member->name, {given});
}

Value Control::call(std::string_view method, const std::vector<Value>& args) {
    bw::Object& object = *impl_->object;
    const std::vector<bw::MemberInfo> members = object.members();
    const bw::MemberInfo* member = bw::host::findMethod(members, method);
    if (!member)
        throw Error(ErrorKind::Usage, std::string(object.className()) + " has no method \"" +
                                          std::string(method) + "\"");
    std::vector<bw::Variant> given;
    for (const Value& v : args) given.push_back(ValueConversion::toVariant(v));
    std::vector<bw::Variant> passed = given;
    Value result;
    try {
        result = ValueConversion::toValue(object.callMethod(member->name, passed));
    } catch (...) {
        ErrorTranslation::rethrow();
    }
    if (const std::string problem = barcodeProblem(object); !problem.empty())
        throw Error(ErrorKind::Usage, problem);
    if (impl_->record) impl_->record(true, member->name, given);
    return result;
}

std::vector<std::string> classNames() {
    return bw::ClassFactory::classes();
}

} // namespace bwctrls
