#include "host/ExitCode.h"

namespace bw::host {

std::span<const ExitCodeText> exitCodeTexts() {
    static constexpr ExitCodeText texts[] = {
        {ExitCode::Ok, "done"},
        {ExitCode::Failure, "an unexpected failure (the message says what)"},
        {ExitCode::Usage, "wrong command line, quantity out of range or unknown class"},
        {ExitCode::BadLabelFile, "the label file cannot be read or is not valid"},
        {ExitCode::NoSuchPrinter,
         "no printer of that name is installed, or the trigger port cannot be opened"},
        {ExitCode::OutputFailed, "the output could not be written; counters left as they were"},
        {ExitCode::CountersUnsaved,
         "the counters could not be saved; nothing was handed to the printer"},
        {ExitCode::RunStopped, "the run stopped before a label an element could not print; the "
                               "labels before it printed and their counters saved"},
        {ExitCode::CheckFailed,
         "an element fails a check at this printer (smmain check says why); nothing printed"},
    };
    return texts;
}

} // namespace bw::host
