#pragma once
// smmain serve: the label file as a local web page, where a person sees the label as it
// prints, picks an element, changes its properties, moves it, and saves the file. Serves on
// 127.0.0.1 until interrupted (Ctrl+C or SIGTERM).

#include "host/ExitCode.h"

#include <filesystem>
#include <ostream>

namespace bw::host {

struct ServeOptions {
    std::filesystem::path file;
    int port = 8765; // 0: any free port
};

class ServeCommand {
public:
    // Throws CommandError for a file it cannot load or a port it cannot take.
    static ExitCode run(const ServeOptions& options, std::ostream& out, std::ostream& err);
};

} // namespace bw::host
