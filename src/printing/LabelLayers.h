#pragma once
// A label whose elements change from impression to impression (a serial number), split into
// layers in the form's collection order: runs of consecutive elements whose drawing holds
// are recorded once and played into every slot, as an identical label's recording is, and
// each changing element is drawn straight onto every slot. Each layer lands above the ones
// before it, so overlapping elements stack as in a recording of the whole label.

#include "framework/platform/HostServices.h"
#include "printing/LabelForm.h"
#include "printing/LabelRecording.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace bw {

class LabelLayers {
public:
    // One run of steady elements with its recording, or one changing element.
    struct Layer {
        std::vector<LabelControl*> controls;
        bool steady = false;
        LabelRecording recording;
        std::vector<std::uint32_t> stamps; // the steady elements' stamps after recording
    };

    // Splits the printable controls of `form` (tagged "P"). An element changes when it has a
    // counter stepped per impression or cannot tell its drawing stamp (0, or a failing query,
    // which is logged).
    LabelLayers(LabelForm& form, HostServices& host);

    std::vector<Layer>& layers() { return layers_; }

    // Records every steady layer that has no recording yet or one of whose elements has moved
    // its stamp since. `record` draws the layer's elements onto a new recording surface.
    using Recorder = std::function<LabelRecording(const std::vector<LabelControl*>& controls)>;
    void recordStale(const Recorder& record);

private:
    std::vector<std::uint32_t> stampsOf(const std::vector<LabelControl*>& controls);

    HostServices& host_;
    std::vector<Layer> layers_;
};

} // namespace bw
