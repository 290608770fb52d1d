#include "host/commands/BlankLabelForm.h"

#include <string>

namespace bw::host {

LabelControl& BlankLabelForm::Controls(std::int32_t index) {
    throw std::out_of_range("a blank label has no control " + std::to_string(index));
}

} // namespace bw::host
