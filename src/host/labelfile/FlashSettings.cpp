/*
 * Exposes a LabelFlash by name to late-bound calls: four read-only number properties and the
 * method fa. Names are matched without regard to case, and any other name raises unknownMember.
 */
#include "host/labelfile/FlashSettings.h"

#include "framework/base/CaseFold.h"
#include "framework/base/HostError.h"

namespace bw::host {

namespace {

constexpr std::int32_t unknownMember = 438;
constexpr std::int32_t subscriptOutOfRange = 9;

} // namespace

Variant FlashSettings::getProperty(std::string_view name) {
    if (iequals(name, "SlicePoint")) return Variant(flash_.SlicePoint);
    if (iequals(name, "FlashWidth")) return Variant(flash_.FlashWidth);
    if (iequals(name, "leftoffset")) return Variant(flash_.leftoffset);
    if (iequals(name, "flashheight")) return Variant(flash_.flashheight);
    throw HostError(unknownMember,
                    "Object doesn't support this property or method: " + std::string(name));
}

// Every property is read-only, so any name, known or not, is refused with the same error.
void FlashSettings::setProperty(std::string_view name, const Variant&) {
    throw HostError(unknownMember,
                    "Object doesn't support this property or method: " + std::string(name));
}

Variant FlashSettings::callMethod(std::string_view name, std::span<Variant> args) {
    if (!iequals(name, "fa") || args.size() != 2)
        throw HostError(unknownMember,
                        "Object doesn't support this property or method: " + std::string(name));
    const std::int32_t k = args[0].toLong().value();
    const std::int32_t coordinate = args[1].toLong().value();
    // k counts offsets from 1, and coordinate 1 picks x, 2 picks y. fa(2, 1) reads offsets[1].x,
    // while fa(0, 1) or fa(1, 3) raise subscriptOutOfRange.
    if (k < 1 || static_cast<std::size_t>(k) > flash_.offsets.size() || coordinate < 1 ||
        coordinate > 2)
        throw HostError(subscriptOutOfRange, "Subscript out of range: fa(" + std::to_string(k) +
                                                 ", " + std::to_string(coordinate) + ")");
    const auto& [x, y] = flash_.offsets[static_cast<std::size_t>(k - 1)];
    return Variant(coordinate == 1 ? x : y);
}

// Lists the four properties as Single with a 0.0f default, then fa with its two parameter names.
// These are the same names getProperty and callMethod accept.
std::vector<MemberInfo> FlashSettings::members() const {
    std::vector<MemberInfo> list;
    for (const char* name : {"SlicePoint", "FlashWidth", "leftoffset", "flashheight"})
        list.push_back(
            {name, MemberKind::Property, VariantType::Single, Variant(0.0f), true, false, {}});
    list.push_back({"fa",
                    MemberKind::Method,
                    VariantType::Single,
                    Variant(),
                    false,
                    false,
                    {"k", "coordinate"}});
    return list;
}

} // namespace bw::host
