#pragma once
// Runs the smmain program the way a user does: arguments, a working folder, extra environment,
// and its exit code, standard output and standard error afterwards. start() leaves it running
// so a test can kill it.

#include "support/FileText.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bw::test {

struct SmmainResult {
    int exitCode = -1; // -1: ended by a signal
    int signal = 0;
    std::string out;
    std::string err;
    long peakMemoryKiB = 0; // the most memory it held at once (resident)
};

class SmmainProcess {
public:
    // Output goes to files in `folder`, which is also the working folder.
    SmmainProcess(std::filesystem::path folder, std::vector<std::string> args,
                  std::vector<std::string> environment = {})
        : folder_(std::move(folder)), args_(std::move(args)), env_(std::move(environment)) {}

    // Standard input is a pipe that gives `text`, then ends.
    void pipeToStandardInput(std::string text) { input_ = std::move(text); }
    // Writes past `bytes` fail as on a full disk (the signal that would end it is ignored).
    void limitFileSize(rlim_t bytes) { fileSizeLimit_ = bytes; }
    ~SmmainProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    SmmainProcess(const SmmainProcess&) = delete;
    SmmainProcess& operator=(const SmmainProcess&) = delete;

    void start() {
        const std::string outFile = (folder_ / ".smmain.out").string();
        const std::string errFile = (folder_ / ".smmain.err").string();
        dataHome_ = "XDG_DATA_HOME=" + (folder_ / ".data").string();
        std::vector<std::string> argv{BW_SMMAIN};
        argv.insert(argv.end(), args_.begin(), args_.end());
        // The text goes into the pipe before the child starts (it fits the pipe's buffer), so
        // the child reads from a real pipe and the test never writes to a closed one.
        int pipeEnds[2] = {-1, -1};
        if (input_) {
            if (input_->size() > 60000 || ::pipe(pipeEnds) != 0) return;
            for (std::size_t at = 0; at < input_->size();) {
                const ssize_t n = ::write(pipeEnds[1], input_->data() + at, input_->size() - at);
                if (n <= 0) break;
                at += static_cast<std::size_t>(n);
            }
            ::close(pipeEnds[1]);
        }
        pid_ = ::fork();
        if (pid_ != 0) {
            if (input_) ::close(pipeEnds[0]);
            return;
        }
        if (input_ && ::dup2(pipeEnds[0], STDIN_FILENO) < 0) ::_exit(127);
        // The child: only async-signal-safe calls until exec.
        if (::chdir(folder_.c_str()) != 0) ::_exit(127);
        if (!std::freopen(outFile.c_str(), "w", stdout) ||
            !std::freopen(errFile.c_str(), "w", stderr))
            ::_exit(127);
        // Its data home is the folder's own unless the test names one.
        ::putenv(const_cast<char*>(dataHome_.c_str()));
        for (const std::string& e : env_) ::putenv(const_cast<char*>(e.c_str()));
        if (fileSizeLimit_ != 0) {
            const rlimit limit{fileSizeLimit_, fileSizeLimit_};
            ::signal(SIGXFSZ, SIG_IGN);
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
        }
        std::vector<char*> raw;
        for (std::string& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        ::execv(raw[0], raw.data());
        ::_exit(127);
    }

    void kill() { ::kill(pid_, SIGKILL); }
    void signal(int number) { ::kill(pid_, number); }

    // As wait(), but a run still going after `limit` is killed (signal SIGKILL in the result),
    // so a test of something that must not hang fails instead of hanging itself.
    SmmainResult waitAtMost(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        int status = 0;
        rusage usage{};
        while (::wait4(pid_, &status, WNOHANG, &usage) == 0) {
            if (std::chrono::steady_clock::now() >= end) {
                ::kill(pid_, SIGKILL);
                ::wait4(pid_, &status, 0, &usage);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return ended(status, usage);
    }

    SmmainResult wait() {
        int status = 0;
        rusage usage{};
        ::wait4(pid_, &status, 0, &usage);
        return ended(status, usage);
    }

    SmmainResult run() {
        start();
        return wait();
    }

private:
    SmmainResult ended(int status, const rusage& usage) {
        pid_ = -1;
        SmmainResult r;
        if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
        r.out = fileText(folder_ / ".smmain.out");
        r.err = fileText(folder_ / ".smmain.err");
        r.peakMemoryKiB = usage.ru_maxrss;
        return r;
    }

    std::filesystem::path folder_;
    std::vector<std::string> args_;
    std::vector<std::string> env_;
    std::string dataHome_;
    rlim_t fileSizeLimit_ = 0;
    std::optional<std::string> input_;
    pid_t pid_ = -1;
};

} // namespace bw::test
