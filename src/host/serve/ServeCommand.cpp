#include "host/serve/ServeCommand.h"

#include "framework/platform/UniqueFd.h"
#include "host/CommandError.h"
#include "host/labelfile/LabelFileError.h"
#include "host/serve/FolderWatch.h"
#include "host/serve/LabelServer.h"
#include "host/serve/LabelSession.h"
#include "host/serve/MainThreadQueue.h"
#include "host/serve/PageTabs.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace bw::host {

namespace {

// A private folder for the pictures the server draws, removed with its content.
class WorkFolder {
public:
    WorkFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "smmain-serve-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::system_error(errno, std::generic_category(), "cannot make " + pattern);
        path_ = pattern;
    }
    ~WorkFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// SIGINT and SIGTERM arrive as readable data on a descriptor instead of interrupting a thread;
// blocked before the server's threads start, so they inherit the mask.
class StopSignals {
public:
    StopSignals() {
        sigemptyset(&set_);
        sigaddset(&set_, SIGINT);
        sigaddset(&set_, SIGTERM);
        ::pthread_sigmask(SIG_BLOCK, &set_, &previous_);
        fd_ = UniqueFd(::signalfd(-1, &set_, SFD_CLOEXEC | SFD_NONBLOCK));
        if (!fd_) throw std::system_error(errno, std::generic_category(), "signalfd");
    }
    ~StopSignals() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    int fd() const { return fd_.get(); }
    // Takes the signal that came, so it is not delivered again once unblocked.
    void take() const {
        signalfd_siginfo info{};
        while (::read(fd_.get(), &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        }
    }

private:
    sigset_t set_{};
    sigset_t previous_{};
    UniqueFd fd_;
};

// The server's thread, stopped and joined on every path. Requests still waiting for the main
// thread fail first, so the server's threads can end.
class ListenerThread {
public:
    ListenerThread(LabelServer& server, MainThreadQueue& queue)
        : server_(server), queue_(queue), thread_([&server] { server.listen(); }) {}
    ~ListenerThread() {
        queue_.close();
        server_.stop();
        thread_.join();
    }
    ListenerThread(const ListenerThread&) = delete;
    ListenerThread& operator=(const ListenerThread&) = delete;

private:
    LabelServer& server_;
    MainThreadQueue& queue_;
    std::thread thread_;
};

} // namespace

ExitCode ServeCommand::run(const ServeOptions& options, std::ostream& out, std::ostream& err) {
    if (options.port < 0 || options.port > 65535)
        throw CommandError(ExitCode::Usage,
                           "--port must be from 0 to 65535, not " + std::to_string(options.port));
    // Before anything starts a thread (the library's print-server and font code may), so that
    // every thread has them blocked and they reach the loop below.
    const StopSignals stopSignals;
    const WorkFolder work;
    // The label must load before anything is served; each page then loads its own copy.
    try {
        LabelSession(options.file, work.path());
    } catch (const LabelFileError& e) {
        throw CommandError(ExitCode::BadLabelFile, e.what());
    }
    std::size_t pages = 0;
    PageTabs tabs([&] {
        // Each tab draws its pictures in a folder of its own.
        const std::filesystem::path folder = work.path() / std::to_string(++pages);
        std::filesystem::create_directory(folder);
        return std::make_unique<LabelSession>(options.file, folder);
    });
    std::optional<FolderWatch> watch;
    try {
        watch.emplace(options.file);
    } catch (const std::system_error& e) {
        throw CommandError(ExitCode::Failure, e.what());
    }

    MainThreadQueue queue;
    LabelServer server(tabs, queue);
    const int port = server.bind(options.port);
    if (port <= 0)
        throw CommandError(ExitCode::Usage,
                           "port " + std::to_string(options.port) +
                               " on 127.0.0.1 cannot be used (is it taken?); name another with "
                               "--port, or --port 0 for any free port");
    {
        const ListenerThread listener(server, queue);
        out << "serving " << options.file.string() << " at http://127.0.0.1:" << port
            << "/ (Ctrl+C ends)" << std::endl;

        server.publishState();
        std::array<pollfd, 3> fds{pollfd{queue.fd(), POLLIN, 0}, pollfd{watch->fd(), POLLIN, 0},
                                  pollfd{stopSignals.fd(), POLLIN, 0}};
        for (;;) {
            if (::poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR) continue;
                throw std::system_error(errno, std::generic_category(), "poll");
            }
            if (fds[2].revents) {
                stopSignals.take();
                break;
            }
            if (fds[1].revents && watch->fileChanged())
                tabs.forEach([](LabelSession& session) { session.fileEvent(); });
            if (fds[0].revents) queue.runPending();
            server.publishState();
        }
    }
    if (const std::size_t unsaved = tabs.unsavedTabs())
        err << "smmain: the changes made in " << (unsaved == 1 ? "a page" : "pages")
            << " since the last save were not saved\n";
    out << "stopped serving " << options.file.string() << "\n";
    return ExitCode::Ok;
}

} // namespace bw::host
