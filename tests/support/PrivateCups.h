#pragma once
// A private CUPS server for tests: its own configuration, spool and state in a temporary
// folder, listening on a free port of 127.0.0.1, started by the constructor and stopped by the
// destructor (and by the kernel should the test process die first). It never touches the
// machine's own server. Queues print to files in its folder, so a test reads what arrived.

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace bw::test {

class PrivateCups {
public:
    // Whether cupsd and lpadmin are installed here.
    static bool available();
    // Starts the server and points this process's CUPS calls at it; throws std::runtime_error
    // with the server's log when it does not come up.
    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // "127.0.0.1:PORT", for CUPS_SERVER.
    const std::string& server() const { return server_; }
    std::string environment() const { return "CUPS_SERVER=" + server_; }

    // A queue whose device is the file device(name); `ppd` is the driver description, none
    // for a raw queue. Throws when lpadmin fails.
    void addQueue(const std::string& name, const std::string& ppd = {});
    void removeQueue(const std::string& name);
    // Sets a queue's option as its administrator would (lpadmin -o), e.g. its default medium
    // through its driver's PageSize.
    void setOption(const std::string& name, const std::string& option, const std::string& value);
    // The queue stays but refuses every new job.
    void rejectJobs(const std::string& name);
    // The file a queue's device writes.
    std::filesystem::path device(const std::string& name) const;
    // Waits until no job of the server is pending or printing; false after `seconds`.
    bool waitIdle(double seconds = 20) const;
    // Attributes of a job as text ("copies" -> "3"), through IPP.
    std::string jobAttribute(int jobId, const std::string& name) const;
    // Stops the server now (to test a server that went away).
    void stop();
    // Freezes the server (it takes connections and never answers), and lets it go on.
    void freeze();
    void thaw();

private:
    std::filesystem::path root_;
    std::string server_;
    pid_t pid_ = -1;
    void run(const std::vector<std::string>& argv) const;
};

// A driver description of a printer with one resolution and a list of media, monochrome
// unless `colour`; a printer that takes `format` as it is ("application/pdf" or
// "application/vnd.cups-raster").
struct PpdMedia {
    std::string name;     // "A4", "w288h432"
    double width, height; // points
    double margin;        // points, on every side
};
std::string makePpd(const std::string& model, int dpi, const std::string& format,
                    const std::vector<PpdMedia>& media, bool customSizes, bool colour = false);

} // namespace bw::test
