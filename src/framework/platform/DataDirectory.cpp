#include "framework/platform/DataDirectory.h"

namespace bw {

std::string dataDirectory(const HostServices& host) {
    const Registry registry = host.registry();
    const auto key = registry.openKey(RegistryRoot::CurrentUser, dataDirectoryKey);
    if (!key) return {};
    const RegistryValue value = registry.queryValue(*key, "", 256);
    if (value.status != RegStatus::Success || value.type != RegType::Sz || value.length == 0)
        return {};
    // The returned length counts the terminator.
    return std::string(reinterpret_cast<const char*>(value.data.data()), value.length - 1);
}

} // namespace bw
