#pragma once
// smmain ruler: draws a designer's ruler (HRuler or VRuler) as the designer shows it, to a PNG
// picture. Rulers take no part in printing, so this is the only way to see one here.

#include "host/ExitCode.h"

#include <filesystem>
#include <ostream>
#include <string>

namespace bw::host {

struct RulerOptions {
    std::string axis; // "h" or "v"
    double length = 1;
    int width = 600; // the control's size in pixels (15 twips each)
    int height = 40;
    std::filesystem::path output;
};

class RulerCommand {
public:
    // Throws CommandError: Usage for a length or size the ruler does not take, OutputFailed
    // when the picture cannot be written.
    static ExitCode run(const RulerOptions& options, std::ostream& out);
};

} // namespace bw::host
