#include "SplashLauncher.h"

#include "HostProcess.h"
#include "SdlVideo.h"
#include "SplashWindow.h"
#include "X11ErrorTolerance.h"

#include <SDL.h>
#include <filesystem>
#include <string>
#include <system_error>

namespace stockmark {

namespace {

#ifdef STOCKMARK_HOST_BESIDE
// Installed, the launcher starts the smmain installed beside it, by its full path: never a
// file of that name in whatever folder the user starts it from.
std::string hostPath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : (self.parent_path() / "smmain").string();
}
#else
// In the build folder, the host is ./smmain in the working folder.
std::string hostPath() {
    return "./smmain";
}
#endif

} // namespace

int SplashLauncher::run() {
    const X11ErrorTolerance tolerance;
    const SdlVideo video;
    if (!video.available()) return 0;
    auto window = SplashWindow::create();
    if (!window) return 0;
    window->show();
    const Clock::time_point start = Clock::now();
    if (const std::string host = hostPath(); !host.empty()) HostProcess::startDetached(host);
    showUntilDone(*window, start);
    return 0;
}

void SplashLauncher::showUntilDone(SplashWindow& window, Clock::time_point start) {
    using std::chrono::milliseconds;
    SDL_Event event;
    for (;;) {
        // Waiting events are handled before the time is looked at: the seven seconds are
        // checked only when the queue is empty, so a steady stream of events postpones the end.
        while (SDL_PollEvent(&event))
            if (window.handle(event) == SplashWindow::Outcome::Ended) return;
        const Clock::duration elapsed = Clock::now() - start;
        if (elapsed >= showTime) return;
        // Sleep until the next event or the end of the splash, rounded up so that the wait
        // never ends just short of it.
        const auto remaining = std::chrono::ceil<milliseconds>(showTime - elapsed);
        if (SDL_WaitEventTimeout(&event, static_cast<int>(remaining.count())) == 1 &&
            window.handle(event) == SplashWindow::Outcome::Ended)
            return;
    }
}

} // namespace stockmark
