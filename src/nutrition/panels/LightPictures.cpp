#include "nutrition/panels/LightPictures.h"

#include "framework/platform/Resources.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace bw {

bool installLightPicture(const std::string& file, std::string_view bitmap) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(file);
    if (fs::exists(target, ec)) return true;
    const std::span<const std::byte> bytes = resources::resourceByName(bitmap);
    if (bytes.empty()) return false;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // Written aside and renamed, so that a second process never reads half a picture.
    fs::path temporary = target;
    temporary += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, target, ec);
    if (ec) fs::remove(temporary, ec);
    return fs::exists(target, ec);
}

} // namespace bw
