#pragma once
// A finished document on its way to a print queue, and what became of it. The drawing surface
// spools a queue's document to a file and hands it to the submitter the printer context was
// given; it knows nothing of the print system behind it.

#include <filesystem>
#include <functional>
#include <string>

namespace bw {

struct SpooledDocument {
    std::filesystem::path file;
    std::string mimeType; // "application/pdf" or "application/vnd.cups-raster"
    std::string title;
    int copies = 1;      // the whole document this many times
    std::string media{}; // the queue's name of the paper; empty for a custom size
};

struct JobOutcome {
    bool submitted = false;
    int jobId = 0;
    std::string message; // why it was not submitted
};

using JobSubmitter = std::function<JobOutcome(const SpooledDocument&)>;

} // namespace bw
