#pragma once
// A label form without controls: played into slots, it leaves them empty. A run uses it to
// pass the slots of partly used stock (--first-label), and to close a head-to-head pair whose
// row ended half way, so a pair never holds two rows' labels.

#include "printing/LabelForm.h"

#include <stdexcept>

namespace bw::host {

class BlankLabelForm final : public LabelForm {
public:
    std::int32_t ControlCount() override { return 0; }
    LabelControl& Controls(std::int32_t index) override;
};

} // namespace bw::host
