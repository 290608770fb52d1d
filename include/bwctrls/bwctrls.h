#pragma once
// The public interface of the BWCTRLS library: label files, their controls, printing,
// preview and check, and elements and the print engine made by class name.

#include "bwctrls/Control.h"
#include "bwctrls/Error.h"
#include "bwctrls/Label.h"
#include "bwctrls/Value.h"
#include "bwctrls/Version.h"

#include <string_view>

namespace bwctrls {

// The version of the library the program runs with, e.g. "0.1.0".
std::string_view version();

} // namespace bwctrls
