#include "framework/platform/DataDirectory.h"

#include <mutex>

namespace bw {

namespace {

// Set once by the host program as it starts; read by every report of the error log.
struct RunDirectory {
    std::mutex mutex;
    std::string directory;
};

RunDirectory& runDirectory() {
    static RunDirectory r;
    return r;
}

std::string runDataDirectory() {
    RunDirectory& r = runDirectory();
    const std::lock_guard lock(r.mutex);
    return r.directory;
}

} // namespace

void setRunDataDirectory(std::string directory) {
    RunDirectory& r = runDirectory();
    const std::lock_guard lock(r.mutex);
    r.directory = std::move(directory);
}

std::string dataDirectory(const HostServices& host) {
    const Registry registry = host.registry();
    const auto key = registry.openKey(RegistryRoot::CurrentUser, dataDirectoryKey);
    if (!key) return runDataDirectory();
    const RegistryValue value = registry.queryValue(*key, "", 256);
    if (value.status != RegStatus::Success || value.type != RegType::Sz || value.length == 0)
        return runDataDirectory();
    // The returned length counts the terminator.
    return std::string(reinterpret_cast<const char*>(value.data.data()), value.length - 1);
}

} // namespace bw
