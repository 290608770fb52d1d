#include "support/PrivateCups.h"

#include <chrono>
#include <csignal>
#include <cups/cups.h>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace bw::test {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* cupsd = "/usr/sbin/cupsd";
constexpr const char* lpadmin = "/usr/sbin/lpadmin";

// A port of 127.0.0.1 that nothing listens on now.
int freePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

bool accepts(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

void write(const fs::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

std::string read(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// fork and exec with the child ended when this process ends, whatever ends it.
pid_t spawn(const std::vector<std::string>& argv, const fs::path& log) {
    std::vector<std::string> args = argv;
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);
    if (!std::freopen(log.c_str(), "a", stdout) || !std::freopen(log.c_str(), "a", stderr))
        ::_exit(127);
    std::vector<char*> raw;
    for (std::string& a : args) raw.push_back(a.data());
    raw.push_back(nullptr);
    ::execv(raw[0], raw.data());
    ::_exit(127);
}

} // namespace

bool PrivateCups::available() {
    return ::access(cupsd, X_OK) == 0 && ::access(lpadmin, X_OK) == 0;
}

PrivateCups::PrivateCups() {
    std::string pattern = (fs::temp_directory_path() / "bwcups-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    root_ = pattern;
    for (const char* d :
         {"conf", "spool", "spool/tmp", "cache", "state", "log", "out", "bin/filter"})
        fs::create_directories(root_ / d);
    // The server's programs are the machine's, plus a filter that hands a document to the
    // device unchanged (with no filter at all, a file device receives nothing).
    for (const char* d : {"backend", "daemon", "notifier"})
        if (fs::exists(fs::path("/usr/lib/cups") / d))
            fs::create_directory_symlink(fs::path("/usr/lib/cups") / d, root_ / "bin" / d);
    write(root_ / "bin/filter/passthrough", "#!/bin/sh\nexec cat \"${6:--}\"\n");
    fs::permissions(root_ / "bin/filter/passthrough",
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec);
    // The server drops to user lp when run as root; its jobs write the device files.
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    for (const char* d : {"spool", "spool/tmp", "out"})
        fs::permissions(root_ / d, fs::perms::all | fs::perms::sticky_bit);
    const bool root = ::geteuid() == 0;

    const std::string configuration = R"(LogLevel warn
Browsing No
DefaultAuthType None
WebInterface No
PreserveJobFiles Yes
MaxJobs 0
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
)";
    const std::string r = root_.string();
    write(root_ / "conf/cups-files.conf",
          std::string(root ? "User lp\nGroup lp\n" : "") + "FileDevice Yes\nServerRoot " + r +
              "/conf\nRequestRoot " + r + "/spool\nCacheDir " + r + "/cache\nStateDir " + r +
              "/state\nTempDir " + r + "/spool/tmp\nErrorLog " + r + "/log/error_log\nAccessLog " +
              r + "/log/access_log\nPageLog " + r + "/log/page_log\nServerBin " + r +
              "/bin\nDataDir /usr/share/cups\n");
    // Another process may take the free port before the server binds it: a few tries.
    for (int attempt = 0; attempt < 3 && pid_ < 0; ++attempt) {
        const int port = freePort();
        server_ = "127.0.0.1:" + std::to_string(port);
        write(root_ / "conf/cupsd.conf", "Listen " + server_ + "\n" + configuration);
        pid_ = spawn({cupsd, "-f", "-c", r + "/conf/cupsd.conf", "-s", r + "/conf/cups-files.conf"},
                     root_ / "log/cupsd.out");
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (pid_ > 0 && !accepts(port)) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1; // ended: reaped already
            } else if (std::chrono::steady_clock::now() > deadline) {
                stop();
            }
            std::this_thread::sleep_for(20ms);
        }
    }
    if (pid_ < 0) {
        const std::string log = read(root_ / "log/cupsd.out") + read(root_ / "log/error_log");
        std::error_code ec;
        fs::remove_all(root_, ec);
        throw std::runtime_error("the private cupsd did not start:\n" + log);
    }
    cupsSetServer(server_.c_str());
}

PrivateCups::~PrivateCups() {
    stop();
    cupsSetServer(nullptr);
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
}

void PrivateCups::freeze() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGSTOP);
    // kill() returns before the server has stopped; on a loaded machine it could still answer
    // a request sent right after. Wait until the kernel shows it stopped ('T').
    const std::string statPath = "/proc/" + std::to_string(pid_) + "/stat";
    for (int i = 0; i < 500; ++i) {
        std::ifstream stat(statPath);
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        if (close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'T')
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void PrivateCups::thaw() {
    if (pid_ > 0) ::kill(pid_, SIGCONT);
}

void PrivateCups::stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::kill(pid_, SIGCONT); // a frozen server ends too
    int status = 0;
    for (int i = 0; i < 250 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(20ms);
    if (::waitpid(pid_, &status, WNOHANG) == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
}

void PrivateCups::run(const std::vector<std::string>& argv) const {
    const pid_t pid = spawn(argv, root_ / "log/lpadmin.out");
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("lpadmin failed:\n" + read(root_ / "log/lpadmin.out"));
}

fs::path PrivateCups::device(const std::string& name) const {
    return root_ / "out" / (name + ".out");
}

void PrivateCups::addQueue(const std::string& name, const std::string& ppd) {
    std::vector<std::string> argv{lpadmin, "-h", server_, "-p",
                                  name,    "-E", "-v",    "file://" + device(name).string()};
    if (ppd.empty()) {
        argv.insert(argv.end(), {"-m", "raw"});
    } else {
        const fs::path file = root_ / (name + ".ppd");
        write(file, ppd);
        argv.insert(argv.end(), {"-P", file.string()});
    }
    run(argv);
}

void PrivateCups::removeQueue(const std::string& name) {
    run({lpadmin, "-h", server_, "-x", name});
}

void PrivateCups::setOption(const std::string& name, const std::string& option,
                            const std::string& value) {
    run({lpadmin, "-h", server_, "-p", name, "-o", option + "=" + value});
}

void PrivateCups::rejectJobs(const std::string& name) {
    run({"/usr/sbin/cupsreject", "-h", server_, name});
}

bool PrivateCups::waitIdle(double seconds) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        cups_job_t* jobs = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
        cupsFreeJobs(n, jobs);
        if (n == 0) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

std::string PrivateCups::jobAttribute(int jobId, const std::string& name) const {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string uri = "ipp://" + server_ + "/jobs/" + std::to_string(jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    std::string text;
    if (ipp_attribute_t* a =
            response ? ippFindAttribute(response, name.c_str(), IPP_TAG_ZERO) : nullptr) {
        char buffer[1024];
        ippAttributeString(a, buffer, sizeof buffer);
        text = buffer;
    }
    ippDelete(response);
    return text;
}

std::string makePpd(const std::string& model, int dpi, const std::string& format,
                    const std::vector<PpdMedia>& media, bool customSizes, bool colour) {
    std::ostringstream p;
    const auto points = [](double v) { return std::to_string(static_cast<int>(v + 0.5)); };
    p << "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
      << "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"TEST.PPD\"\n"
      << "*Manufacturer: \"Test\"\n*Product: \"(" << model << ")\"\n*ModelName: \"" << model
      << "\"\n*ShortNickName: \"" << model << "\"\n*NickName: \"" << model << "\"\n"
      << "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: "
      << (colour ? "True\n*DefaultColorSpace: RGB\n" : "False\n*DefaultColorSpace: Gray\n")
      << "*FileSystem: False\n*Throughput: \"1\"\n"
      << "*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n*cupsVersion: 2.4\n"
      << "*cupsModelNumber: 0\n*cupsManualCopies: False\n*cupsFilter: \"" << format
      << " 0 passthrough\"\n";
    const std::string first = media.front().name;
    p << "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n"
      << "*DefaultPageSize: " << first << "\n";
    for (const PpdMedia& m : media)
        p << "*PageSize " << m.name << "/" << m.name << ": \"<</PageSize[" << points(m.width) << " "
          << points(m.height) << "]/ImagingBBox null>>setpagedevice\"\n";
    p << "*CloseUI: *PageSize\n*OpenUI *PageRegion: PickOne\n"
      << "*OrderDependency: 10 AnySetup *PageRegion\n*DefaultPageRegion: " << first << "\n";
    for (const PpdMedia& m : media)
        p << "*PageRegion " << m.name << "/" << m.name << ": \"<</PageSize[" << points(m.width)
          << " " << points(m.height) << "]/ImagingBBox null>>setpagedevice\"\n";
    p << "*CloseUI: *PageRegion\n*DefaultImageableArea: " << first << "\n";
    for (const PpdMedia& m : media)
        p << "*ImageableArea " << m.name << "/" << m.name << ": \"" << points(m.margin) << " "
          << points(m.margin) << " " << points(m.width - m.margin) << " "
          << points(m.height - m.margin) << "\"\n";
    p << "*DefaultPaperDimension: " << first << "\n";
    for (const PpdMedia& m : media)
        p << "*PaperDimension " << m.name << "/" << m.name << ": \"" << points(m.width) << " "
          << points(m.height) << "\"\n";
    if (customSizes)
        p << "*VariablePaperSize: True\n*MaxMediaWidth: \"288\"\n*MaxMediaHeight: \"3600\"\n"
          << "*HWMargins: 0 0 0 0\n*CustomPageSize True: \"pop pop pop <</PageSize[5 -2 roll]"
          << "/ImagingBBox null>>setpagedevice\"\n"
          << "*ParamCustomPageSize Width: 1 points 36 288\n"
          << "*ParamCustomPageSize Height: 2 points 36 3600\n"
          << "*ParamCustomPageSize WidthOffset: 3 points 0 0\n"
          << "*ParamCustomPageSize HeightOffset: 4 points 0 0\n"
          << "*ParamCustomPageSize Orientation: 5 int 0 0\n";
    p << "*OpenUI *Resolution/Resolution: PickOne\n*OrderDependency: 10 AnySetup *Resolution\n"
      << "*DefaultResolution: " << dpi << "dpi\n*Resolution " << dpi << "dpi/" << dpi
      << " DPI: \"<</HWResolution[" << dpi << " " << dpi << "]>>setpagedevice\"\n"
      << "*CloseUI: *Resolution\n*DefaultFont: Courier\n"
      << "*Font Courier: Standard \"(1.05)\" Standard ROM\n";
    return p.str();
}

} // namespace bw::test
