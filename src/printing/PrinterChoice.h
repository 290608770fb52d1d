#pragma once
// Choosing a printer through the host's printer dialog: the printer the user picks becomes
// the current one, the printer the elements measure on and the engine prints to.

#include "framework/platform/HostServices.h"

#include <string_view>

namespace bw {

// Shows the dialog; true when the user chose an installed printer, which is now current.
// Cancel, or a name no installed printer has, leaves the current printer as it was.
bool choosePrinter(HostServices& host, std::string_view title);

} // namespace bw
