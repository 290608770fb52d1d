#include "printing/LabelLayers.h"

#include "framework/errorlog/Guarded.h"

#include <algorithm>
#include <utility>

namespace bw {

namespace {

constexpr std::uint32_t cannotTell = 0;

} // namespace

LabelLayers::LabelLayers(LabelForm& form, HostServices& host) : host_(host) {
    const std::int32_t count = form.ControlCount();
    for (std::int32_t i = 0; i < count; ++i) {
        LabelControl& control = form.Controls(i);
        if (control.Tag() != printableTag) continue;
        const bool changes = guarded(host_, "LabelPrinter:DrawingStamp", true, [&] {
            return control.GetHasImpressionIncr() || control.oref().DrawingStamp() == cannotTell;
        });
        if (changes || layers_.empty() || !layers_.back().steady)
            layers_.push_back(Layer{{}, !changes, {}, {}});
        layers_.back().controls.push_back(&control);
    }
}

std::vector<std::uint32_t> LabelLayers::stampsOf(const std::vector<LabelControl*>& controls) {
    std::vector<std::uint32_t> stamps;
    stamps.reserve(controls.size());
    for (LabelControl* control : controls)
        stamps.push_back(guarded(host_, "LabelPrinter:DrawingStamp", cannotTell,
                                 [&] { return control->oref().DrawingStamp(); }));
    return stamps;
}

void LabelLayers::recordStale(const Recorder& record) {
    for (Layer& layer : layers_) {
        if (!layer.steady) continue;
        std::vector<std::uint32_t> before = stampsOf(layer.controls);
        if (layer.recording.recording() && before == layer.stamps) continue;
        layer.recording = record(layer.controls);
        // An element that moves its stamp while it draws, or cannot tell it, is recorded anew
        // for the next label too.
        std::vector<std::uint32_t> after = stampsOf(layer.controls);
        const bool held = after == before && std::ranges::find(after, cannotTell) == after.end();
        layer.stamps = held ? std::move(after) : std::vector<std::uint32_t>{};
    }
}

} // namespace bw
