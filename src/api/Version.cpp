#include "bwctrls/bwctrls.h"

namespace bwctrls {

std::string_view version() {
    return BWCTRLS_VERSION_STRING;
}

} // namespace bwctrls
