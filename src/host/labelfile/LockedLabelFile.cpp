/*
 * Takes the file's lock before loading the label, so the load happens under the lock, and turns
 * either step's failure into a BadLabelFile CommandError with the same message.
 */
#include "host/labelfile/LockedLabelFile.h"

#include "host/CommandError.h"
#include "host/labelfile/LabelFileError.h"

#include <system_error>

namespace bw::host {

LockedLabelFile::LockedLabelFile(const std::filesystem::path& file, std::ostream& err,
                                 FieldMode fields) {
    try {
        lock_.emplace(file, [&] {
            err << "smmain: waiting for another smmain that prints " << file.string() << "\n";
        });
    } catch (const std::system_error& e) {
        throw CommandError(ExitCode::BadLabelFile, e.what());
    }
    // Reached only with the lock held; if the load throws, lock_ is already built and is released
    // as the constructor unwinds.
    try {
        label_.emplace(file, currentHost(), fields);
    } catch (const LabelFileError& e) {
        throw CommandError(ExitCode::BadLabelFile, e.what());
    }
}

} // namespace bw::host
