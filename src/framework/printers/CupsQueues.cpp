#include "framework/printers/CupsQueues.h"

#include "framework/base/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cups/cups.h>
#include <memory>
#include <span>
#include <string_view>
#include <thread>

namespace bw {

namespace {

struct HttpClose {
    void operator()(http_t* h) const { httpClose(h); }
};
using Http = std::unique_ptr<http_t, HttpClose>;

struct IppDelete {
    void operator()(ipp_t* i) const { ippDelete(i); }
};
using Ipp = std::unique_ptr<ipp_t, IppDelete>;

struct DestInfoFree {
    void operator()(cups_dinfo_t* i) const { cupsFreeDestInfo(i); }
};
using DestInfo = std::unique_ptr<cups_dinfo_t, DestInfoFree>;

struct DestFree {
    void operator()(cups_dest_t* d) const { cupsFreeDests(1, d); }
};
using Dest = std::unique_ptr<cups_dest_t, DestFree>;

class DestList {
public:
    explicit DestList(http_t* http) : count_(cupsGetDests2(http, &dests_)) {}
    ~DestList() { cupsFreeDests(count_, dests_); }
    DestList(const DestList&) = delete;
    DestList& operator=(const DestList&) = delete;
    std::span<cups_dest_t> all() const { return {dests_, static_cast<std::size_t>(count_)}; }

private:
    cups_dest_t* dests_ = nullptr;
    int count_;
};

constexpr int connectTimeoutMs = 10000;
constexpr int answerTimeoutSeconds = 10;

// A connection to the print server. A server that stops answering is given up on: after 10 s
// of waiting in all on this connection, every wait ends at its next second.
struct Connection {
    std::unique_ptr<int> stalledSeconds = std::make_unique<int>(0); // outlives the connection
    Http http;
    http_t* get() const { return http.get(); }
    explicit operator bool() const { return http != nullptr; }
};

int stillWaiting(http_t*, void* stalledSeconds) {
    return ++*static_cast<int*>(stalledSeconds) < answerTimeoutSeconds ? 1 : 0;
}

Connection connectToServer() {
    Connection c;
    c.http.reset(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              connectTimeoutMs, nullptr));
    if (c.http) httpSetTimeout(c.http.get(), 1.0, stillWaiting, c.stalledSeconds.get());
    return c;
}

std::string unreachable() {
    return "the print server at " + CupsQueues::serverName() + " cannot be reached";
}

// Why the last request on the connection failed, naming the server.
std::string noAnswer() {
    return "the print server at " + CupsQueues::serverName() + " did not answer (" +
           cupsLastErrorString() + ")";
}

// The paper codes of the sizes every driver knows; other media get stock codes from 257 on.
int paperCode(double widthMM, double heightMM, int& nextStockCode) {
    const auto near = [&](double w, double h) {
        return std::abs(widthMM - w) < 1.0 && std::abs(heightMM - h) < 1.0;
    };
    if (near(210.0, 297.0)) return DMPAPER_A4;
    if (near(215.9, 279.4)) return DMPAPER_LETTER;
    if (near(215.9, 355.6)) return DMPAPER_LEGAL;
    return nextStockCode++;
}

bool hasValue(ipp_attribute_t* attribute, std::string_view value) {
    for (int i = 0; attribute && i < ippGetCount(attribute); ++i)
        if (const char* s = ippGetString(attribute, i, nullptr); s && value == s) return true;
    return false;
}

int hundredthsToDots(int hundredthsMM, int dpi) {
    return roundToInt(hundredthsMM * dpi / 2540.0);
}

// The facts the queue's server reports; none when it reports no resolution or no media.
std::optional<PrinterProfile> queueFacts(http_t* http, cups_dest_t* dest, cups_dinfo_t* info) {
    PrinterProfile p;
    ipp_attribute_t* resolution = cupsFindDestDefault(http, dest, info, "printer-resolution");
    if (!resolution) resolution = cupsFindDestSupported(http, dest, info, "printer-resolution");
    if (!resolution || ippGetValueTag(resolution) != IPP_TAG_RESOLUTION) return std::nullopt;
    ipp_res_t units;
    int down = 0;
    int across = ippGetResolution(resolution, 0, &down, &units);
    if (units == IPP_RES_PER_CM) {
        across = roundToInt(across * 2.54);
        down = roundToInt(down * 2.54);
    }
    if (across <= 0 || down <= 0) return std::nullopt;
    p.dpiX = across;
    p.dpiY = down;

    const int mediaCount = cupsGetDestMediaCount(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT);
    if (mediaCount <= 0) return std::nullopt;
    // cupsGetDestMediaDefault ignores media-default; the attribute itself says it.
    std::string defaultMedia;
    if (ipp_attribute_t* m = cupsFindDestDefault(http, dest, info, "media"))
        if (const char* s = ippGetString(m, 0, nullptr)) defaultMedia = s;
    int nextStockCode = DMPAPER_USER + 1;
    double widest = 0;
    bool offsetSet = false;
    for (int i = 0; i < mediaCount; ++i) {
        cups_size_t size{};
        if (!cupsGetDestMediaByIndex(http, dest, info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size))
            continue;
        const double w = size.width / 100.0, h = size.length / 100.0;
        if (w <= 0 || h <= 0) continue;
        const int code = paperCode(w, h, nextStockCode);
        const bool isDefault =
            std::string_view(size.media).starts_with(defaultMedia) && !defaultMedia.empty();
        // A label file that names no paper prints on the queue's default medium.
        if (isDefault && p.defaultPaper == 0) p.defaultPaper = code;
        if (p.papers.contains(code)) continue;
        std::string media = size.media;
        if (media.ends_with("_borderless")) media.resize(media.size() - 11); // a variant name
        p.papers[code] = {w, h, hundredthsToDots(size.left, p.dpiX),
                          hundredthsToDots(size.top, p.dpiY), media};
        widest = std::max(widest, w);
        // The printer's own offset, for custom sizes, is the default medium's.
        if (!offsetSet || isDefault) {
            p.offsetX = hundredthsToDots(size.left, p.dpiX);
            p.offsetY = hundredthsToDots(size.top, p.dpiY);
            offsetSet = isDefault;
        }
    }
    if (p.papers.empty()) return std::nullopt;
    p.customSize = false;
    if (ipp_attribute_t* media = cupsFindDestSupported(http, dest, info, "media"))
        for (int i = 0; i < ippGetCount(media); ++i)
            if (const char* s = ippGetString(media, i, nullptr);
                s && std::string_view(s).starts_with("custom_min_"))
                p.customSize = true;
    // A printer whose widest medium is a label's width is a label printer: it gets its pages
    // as raster at its own resolution, so every bar is whole dots.
    p.format = widest <= 120.0 ? "cups-raster" : "cups";
    return p;
}

} // namespace

std::string CupsQueues::serverName() {
    const std::string server = cupsServer();
    if (!server.empty() && server.front() == '/') return server;
    return server.find(':') == std::string::npos ? server + ":" + std::to_string(ippPort())
                                                 : server;
}

CupsQueues::Listing CupsQueues::list(const Fallback& fallback) {
    Listing listing;
    const Connection http = connectToServer();
    if (!http) {
        listing.problem = unreachable();
        return listing;
    }
    const DestList dests(http.get());
    if (dests.all().empty() && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE &&
        cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND) {
        listing.problem = noAnswer();
        return listing;
    }
    for (cups_dest_t& dest : dests.all()) {
        const DestInfo info(cupsCopyDestInfo(http.get(), &dest));
        std::optional<PrinterProfile> facts =
            info ? queueFacts(http.get(), &dest, info.get()) : std::nullopt;
        PrinterProfile p;
        if (facts) {
            p = std::move(*facts);
            p.factsFrom = "queue";
        } else if (auto file = fallback(dest.name)) {
            p = std::move(*file);
            p.format = p.format == "png" ? "cups-raster" : "cups";
            p.factsFrom = "printers file";
        } else {
            p = PrinterProfile::builtinPdf();
            p.format = "cups";
            p.factsFrom = "built-in defaults";
        }
        p.name = dest.name;
        p.port = dest.name;
        // A printers-file entry describes the whole printer; otherwise the queue's own limits.
        if (info && p.factsFrom != "printers file") {
            if (ipp_attribute_t* copies =
                    cupsFindDestSupported(http.get(), &dest, info.get(), CUPS_COPIES);
                copies && ippGetValueTag(copies) == IPP_TAG_RANGE) {
                int upper = 0;
                ippGetRange(copies, 0, &upper);
                if (upper > 0) p.maxCopies = std::min(upper, 32767);
            }
            if (ipp_attribute_t* o =
                    cupsFindDestDefault(http.get(), &dest, info.get(), CUPS_ORIENTATION);
                o && ippGetValueTag(o) == IPP_TAG_ENUM)
                p.orientation = ippGetInteger(o, 0) == IPP_ORIENT_LANDSCAPE ? 2 : 1;
            ipp_attribute_t* colour =
                cupsFindDestSupported(http.get(), &dest, info.get(), CUPS_PRINT_COLOR_MODE);
            p.monochrome = !hasValue(colour, "color");
        }
        if (info) {
            // A queue that takes no PDF gets raster, whatever its size.
            ipp_attribute_t* formats =
                cupsFindDestSupported(http.get(), &dest, info.get(), "document-format");
            if (formats && !hasValue(formats, "application/pdf") &&
                hasValue(formats, "application/vnd.cups-raster"))
                p.format = "cups-raster";
        }
        listing.queues.push_back(std::move(p));
    }
    return listing;
}

std::string CupsQueues::follow(int jobId, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    const Connection http = connectToServer();
    if (!http) return "sent; " + unreachable() + " to say what became of the job";
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/jobs/%d", jobId);
    static const char* const wanted[] = {"job-state", "job-state-reasons"};
    int state = IPP_JSTATE_PENDING;
    std::string reasons;
    for (;;) {
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                     cupsUser());
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2,
                      nullptr, wanted);
        const Ipp response(cupsDoRequest(http.get(), request, "/"));
        if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE)
            return "sent; " + noAnswer() + " when asked what became of the job";
        if (ipp_attribute_t* a = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM))
            state = ippGetInteger(a, 0);
        reasons.clear();
        if (ipp_attribute_t* a =
                ippFindAttribute(response.get(), "job-state-reasons", IPP_TAG_KEYWORD))
            for (int i = 0; i < ippGetCount(a); ++i)
                if (const char* r = ippGetString(a, i, nullptr); r && std::string_view(r) != "none")
                    reasons += (reasons.empty() ? "" : ", ") + std::string(r);
        if (state >= IPP_JSTATE_CANCELED || std::chrono::steady_clock::now() >= end) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const std::string why = reasons.empty() ? std::string() : " (" + reasons + ")";
    switch (state) {
    case IPP_JSTATE_COMPLETED:
        return "sent: completed by the server";
    case IPP_JSTATE_ABORTED:
        return "sent, then aborted by the server" + why;
    case IPP_JSTATE_CANCELED:
        return "sent, then cancelled" + why;
    case IPP_JSTATE_HELD:
        return "sent: held" + why;
    default: {
        const char* name = state == IPP_JSTATE_PROCESSING ? "printing"
                           : state == IPP_JSTATE_STOPPED  ? "stopped"
                                                          : "pending";
        return "sent: still " + std::string(name) + " after " +
               std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit).count()) +
               " s" + why;
    }
    }
}

JobOutcome CupsQueues::submit(std::string_view queue, const SpooledDocument& document) {
    JobOutcome outcome;
    const Connection http = connectToServer();
    if (!http) {
        outcome.message = unreachable();
        return outcome;
    }
    const std::string name(queue);
    const Dest dest(cupsGetNamedDest(http.get(), name.c_str(), nullptr));
    if (!dest) {
        outcome.message = "the print server at " + serverName() + " has no queue " + name;
        return outcome;
    }
    const DestInfo info(cupsCopyDestInfo(http.get(), dest.get()));
    const auto refused = [&](const std::string& what) {
        outcome.message =
            "the print queue " + name + " refused the job (" + what + "): " + cupsLastErrorString();
        return outcome;
    };
    if (!info) return refused("no printer information");

    int count = 0;
    cups_option_t* options = nullptr;
    // The labels' positions are measured on the page: never scaled to fit the printable area.
    if (cupsCheckDestSupported(http.get(), dest.get(), info.get(), "print-scaling", "none"))
        count = cupsAddOption("print-scaling", "none", count, &options);
    if (!document.media.empty() && cupsCheckDestSupported(http.get(), dest.get(), info.get(),
                                                          CUPS_MEDIA, document.media.c_str()))
        count = cupsAddOption(CUPS_MEDIA, document.media.c_str(), count, &options);
    if (document.copies > 1)
        count =
            cupsAddOption(CUPS_COPIES, std::to_string(document.copies).c_str(), count, &options);
    int jobId = 0;
    const ipp_status_t created = cupsCreateDestJob(http.get(), dest.get(), info.get(), &jobId,
                                                   document.title.c_str(), count, options);
    cupsFreeOptions(count, options);
    if (created > IPP_STATUS_OK_EVENTS_COMPLETE || jobId <= 0) return refused("create job");

    std::FILE* in = std::fopen(document.file.c_str(), "rb");
    bool sent = in != nullptr;
    if (sent)
        sent =
            cupsStartDestDocument(http.get(), dest.get(), info.get(), jobId, document.title.c_str(),
                                  document.mimeType.c_str(), 0, nullptr, 1) == HTTP_STATUS_CONTINUE;
    if (sent) {
        char buffer[65536];
        std::size_t n;
        while (sent && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            sent = cupsWriteRequestData(http.get(), buffer, n) == HTTP_STATUS_CONTINUE;
        sent = sent && !std::ferror(in);
        // Finishing also reads the server's answer to a document cut short.
        sent = cupsFinishDestDocument(http.get(), dest.get(), info.get()) <=
                   IPP_STATUS_OK_EVENTS_COMPLETE &&
               sent;
    }
    if (in) std::fclose(in);
    if (!sent) {
        const std::string why = cupsLastErrorString();
        cupsCancelDestJob(http.get(), dest.get(), jobId);
        outcome.message = "the print queue " + name + " refused the document: " + why;
        return outcome;
    }
    outcome.submitted = true;
    outcome.jobId = jobId;
    return outcome;
}

} // namespace bw
