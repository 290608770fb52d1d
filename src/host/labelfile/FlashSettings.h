#pragma once
// The flash settings object the engine's SetFlashMode reads by name, made from a label file's
// "flash" section: fa(k, 1) and fa(k, 2) are slot k's offsets, and SlicePoint, FlashWidth,
// leftoffset and flashheight the section's values, all in the page's unit.

#include "framework/component/Object.h"
#include "host/labelfile/LabelPage.h"

namespace bw::host {

class FlashSettings final : public Object {
public:
    explicit FlashSettings(LabelFlash flash) : flash_(std::move(flash)) {}

    std::string_view className() const override { return "FlashSettings"; }
    Variant getProperty(std::string_view name) override;
    void setProperty(std::string_view name, const Variant& value) override;
    Variant callMethod(std::string_view name, std::span<Variant> args) override;
    std::vector<MemberInfo> members() const override;

private:
    LabelFlash flash_;
};

} // namespace bw::host
