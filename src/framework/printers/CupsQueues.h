#pragma once
// The print queues of the CUPS server: each queue with the facts its server reports over IPP
// (resolution, media with their printable areas, copies, custom sizes, orientation, the
// document formats it takes), and the submission of a finished document as one job.

#include "framework/gdi/PrintJob.h"
#include "framework/gdi/PrinterProfile.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

class CupsQueues {
public:
    // A profile of the same name that describes a queue whose server reports no media or
    // resolution (a raw queue); none: the built-in defaults.
    using Fallback = std::function<std::optional<PrinterProfile>(std::string_view)>;

    struct Listing {
        std::vector<PrinterProfile> queues;
        std::string problem; // the server could not be asked; empty when it answered
    };

    static Listing list(const Fallback& fallback);
    // Sends `document` to `queue` as one job: created, its one document streamed, finished.
    // A job the server refuses is cancelled, so nothing half-sent prints.
    static JobOutcome submit(std::string_view queue, const SpooledDocument& document);
    // What the server says of job `jobId`, asked until the job is completed, aborted or
    // cancelled or `limit` has passed: "sent: completed by the server", "sent, then aborted by
    // the server (...)", "sent: still pending after 10 s (printer-stopped)". Completed means the
    // server delivered the job to the printer, not that ink reached a label.
    static std::string follow(int jobId, std::chrono::milliseconds limit);
    // The server asked, as people write it ("localhost:631" or a socket path).
    static std::string serverName();
};

} // namespace bw
