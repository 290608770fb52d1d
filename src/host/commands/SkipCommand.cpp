#include "host/commands/SkipCommand.h"

#include "host/CommandError.h"
#include "host/labelfile/CounterReservation.h"
#include "host/labelfile/LockedLabelFile.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <system_error>

namespace bw::host {

ExitCode SkipCommand::run(const SkipOptions& options, std::ostream& out, std::ostream& err) {
    constexpr int largest = std::numeric_limits<std::int16_t>::max();
    // A count of 0 is not a request: it would still step every label counter once.
    if (options.quantity < 1 || options.quantity > largest)
        throw CommandError(ExitCode::Usage, "the labels to skip must be from 1 to " +
                                                std::to_string(largest) + ", not " +
                                                std::to_string(options.quantity));
    // Held until the counters are saved, so a run printing the file meanwhile waits.
    LockedLabelFile opened(options.file, err);
    try {
        CounterReservation::reserve(opened.label(), static_cast<std::int16_t>(options.quantity));
    } catch (const std::system_error& e) {
        throw CommandError(ExitCode::CountersUnsaved, e.what());
    }
    out << "skipped " << options.quantity << " label" << (options.quantity == 1 ? "" : "s")
        << ": the counters of " << options.file.string() << " were stepped\n";
    return ExitCode::Ok;
}

} // namespace bw::host
