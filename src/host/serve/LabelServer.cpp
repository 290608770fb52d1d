/*
 * Serves the compiled-in page and a JSON interface to each tab's label session, for requests the
 * ConnectionGate has already read whole. answerWhole feeds each request's bytes to the HTTP
 * library through a RequestStream and returns the reply the library wrote, for the gate to send.
 * The library first runs gate(), which refuses a wrong Host header, an unsafe path, or a change or
 * drawing without a known token. Routes then work on the main thread through onMain, which
 * publishes every tab's state afterward, even after a failure, and turns exceptions into JSON
 * errors. bind must precede listen, since the Host check uses the bound port.
 */
#include "host/serve/LabelServer.h"

#include "framework/base/StrictJson.h"
#include "framework/gdi/FontCatalog.h"
#include "host/serve/ConnectionGate.h"
#include "host/serve/RequestError.h"
#include "host/serve/WebAssets.h"
#include "library/PropertyGuide.h"

#include <charconv>
#include <httplib.h>
#include <nlohmann/json.hpp>

namespace bw::host {

namespace {

using Json = nlohmann::ordered_json;

struct Asset {
    std::string_view path;
    std::string_view resource;
    const char* type;
};

// Everything the page is made of; no other path is served.
constexpr Asset assets[] = {
    {"/", "index.html", "text/html; charset=utf-8"},
    {"/app.js", "app.js", "text/javascript; charset=utf-8"},
    {"/style.css", "style.css", "text/css; charset=utf-8"},
};

// Copies the resource's bytes as they stand; the length is passed, so an embedded null byte does
// not cut the text short.
std::string text(std::span<const std::byte> bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A path that could mean a file elsewhere: a ".." segment, a backslash, an empty segment, or
// not starting at the root (an absolute URL). Such paths are refused before routing.
bool unsafePath(std::string_view path) {
    // Refused outright: a doubled slash would make an empty segment, and a path must begin at the
    // root.
    if (!path.starts_with('/') || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos || path.find("//") != std::string_view::npos)
        return true;
    // Walks the segments: at sits on a slash, and each segment runs to the next slash or the end.
    // For "/a/../b" the segments are "a", "..", "b", and ".." is refused; "/" alone gives one
    // empty segment, which passes.
    std::size_t at = 0;
    while (at < path.size()) {
        const std::size_t end = std::min(path.find('/', at + 1), path.size());
        const std::string_view segment = path.substr(at + 1, end - at - 1);
        if (segment == ".." || segment == ".") return true;
        at = end;
    }
    return false;
}

// Any method but GET, HEAD and OPTIONS counts as a change, so an unknown method needs the token as
// well.
bool changesState(const std::string& method) {
    return method != "GET" && method != "HEAD" && method != "OPTIONS";
}

// matches[1] holds the digits captured by the route's (\d+); a number too large for size_t makes
// from_chars fail, and it is answered 404 as an unknown control.
std::size_t indexOf(const httplib::Request& req) {
    const std::string digits = req.matches[1];
    std::size_t index = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (ec != std::errc() || end != digits.data() + digits.size())
        throw RequestError(404, "no control " + digits);
    return index;
}

// A malformed body is 400 with the parser's message, and valid JSON that is not an object, such as
// [] or 5, is 400 too, so handlers can look keys up directly.
Json body(const httplib::Request& req) {
    Json json;
    try {
        json = parseStrictJson(req.body);
    } catch (const StrictJsonError& e) {
        throw RequestError(400, "the request body: " + std::string(e.what()));
    }
    if (!json.is_object()) throw RequestError(400, "the request body is not a JSON object");
    return json;
}

// The number under `key` in a request body; nullopt when it is not there.
std::optional<double> optionalNumber(const Json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end()) return std::nullopt;
    // A key present with the wrong type, e.g. "left": "10", is a 400 rather than being treated as
    // absent.
    if (!it->is_number()) throw RequestError(400, std::string(key) + " is a number");
    return it->get<double>();
}

void answer(httplib::Response& res, int status, const Json& json) {
    res.status = status;
    res.set_content(json.dump(), "application/json");
}

void refuse(httplib::Response& res, int status, const std::string& message) {
    answer(res, status, Json{{"error", message}});
}

// One whole request, as the gate received it, read by the HTTP library; its answer is
// gathered here, for the gate to send.
class RequestStream final : public httplib::Stream {
public:
    // Keeps a reference to the gate's request, so it must not outlive it; answerWhole builds and
    // drops the stream within one call.
    RequestStream(const ConnectionGate::Request& request, int localPort)
        : request_(request), localPort_(localPort) {}

    bool is_readable() const override { return true; }
    bool is_writable() const override { return true; }
    // Hands the request bytes out in order from at_, as many as fit in size; once all are given it
    // returns 0.
    ssize_t read(char* ptr, size_t size) override {
        const std::size_t n = std::min(size, request_.bytes.size() - at_);
        std::copy_n(request_.bytes.data() + at_, n, ptr);
        at_ += n;
        return static_cast<ssize_t>(n);
    }
    // Collects everything the library writes, status line, headers and body, into one string;
    // every write is reported as complete.
    ssize_t write(const char* ptr, size_t size) override {
        answer_.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = request_.clientAddress;
        port = request_.clientPort;
    }
    // There is no real socket here: the local address is given as loopback with the bound port,
    // and socket() below answers INVALID_SOCKET.
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = localPort_;
    }
    socket_t socket() const override { return INVALID_SOCKET; }
    std::string takeAnswer() { return std::move(answer_); }

private:
    const ConnectionGate::Request& request_;
    std::size_t at_ = 0;
    int localPort_;
    std::string answer_;
};

// The library's routing and answering, for requests the gate has read whole.
class Routes final : public httplib::Server {
public:
    // Runs the library's whole handling of one request against a stream instead of a socket:
    // parsing, the pre-routing gate, routing and the written reply; the return value and closed
    // flag go unused.
    std::string answer(const ConnectionGate::Request& request, int localPort) {
        RequestStream stream(request, localPort);
        bool closed = false;
        process_request(stream, true, closed, nullptr);
        return stream.takeAnswer();
    }
};

constexpr std::string_view picturePath = "/api/picture.png";
constexpr std::string_view rulerPath = "/api/ruler.png";

// A prefix test, so a query after either path still counts; the gate is handed this test as well,
// and gate() below requires a token for it.
bool drawing(std::string_view path) {
    return path.starts_with(picturePath) || path.starts_with(rulerPath);
}
// The page reloads when it reads this: its token is not one of a page open here.
constexpr const char* tokenRefusal =
    "the request does not carry the token of a page open here (was smmain serve restarted?)";

} // namespace

// Owns the library routes and the gate; their callbacks and handlers capture this, so the object
// must not move, which holding it through a unique_ptr ensures.
class LabelServer::Impl {
public:
    Impl(PageTabs& tabs, MainThreadQueue& queue)
        : tabs_(tabs), queue_(queue),
          gate_(
              gateLimits(), [this](const ConnectionGate::Request& r) { return answerWhole(r); },
              [](std::string_view target) { return drawing(target); }) {
        // The library's own body limit matches the gate's, from the same constant, so neither
        // accepts a body the other would refuse.
        server_.set_payload_max_length(largestBody);
        // Added to every answer: no-store so the browser never reuses an old state or picture,
        // nosniff, and DENY with frame-ancestors 'none' against framing by other sites; blob: lets
        // the page show images held in blobs.
        server_.set_default_headers(
            {{"Cache-Control", "no-store"},
             {"X-Content-Type-Options", "nosniff"},
             {"X-Frame-Options", "DENY"},
             {"Content-Security-Policy", "default-src 'self'; img-src 'self' blob:; "
                                         "frame-ancestors 'none'"}});
        // Runs gate() before any route is looked up; when it answers Handled, no route runs.
        server_.set_pre_routing_handler(
            [this](const httplib::Request& req, httplib::Response& res) { return gate(req, res); });
        routes();
    }

    // Stores the bound port for the Host check; while port_ is -1, as before bind or after a
    // failed one, no Host matches and every request is refused.
    int bind(int port) { return port_ = gate_.bind(port); }
    void listen() { gate_.run(); }
    void stop() { gate_.stop(); }
    void publishState() { tabs_.publish(); }

private:
    using HandlerResponse = httplib::Server::HandlerResponse;

    static ConnectionGate::Limits gateLimits() {
        ConnectionGate::Limits limits;
        limits.largestBody = largestBody;
        return limits;
    }

    // Called by the gate on its worker threads, where port_ is read, so bind has to finish before
    // listen starts them.
    std::string answerWhole(const ConnectionGate::Request& request) {
        return server_.answer(request, port_);
    }

    // The page's token: in the header, or (for the pictures an <img> asks for, which cannot
    // send headers) as the query parameter "token".
    static std::string tokenOf(const httplib::Request& req) {
        // Only a GET may fall back to the query, so a POST cannot carry the token in its URL; for
        // GET /api/picture.png?token=abc with no header the token is abc, and a header wins over
        // the query.
        std::string token = req.get_header_value(tokenHeader);
        if (token.empty() && req.method == "GET") token = req.get_param_value("token");
        return token;
    }
    bool carriesToken(const httplib::Request& req) const { return tabs_.knows(tokenOf(req)); }

    // The refusals every request passes first.
    HandlerResponse gate(const httplib::Request& req, httplib::Response& res) const {
        const std::string host = req.get_header_value("Host");
        const std::string port = std::to_string(port_);
        if (host != "127.0.0.1:" + port && host != "localhost:" + port) {
            refuse(res, 403, "this server answers only requests for 127.0.0.1:" + port);
            return HandlerResponse::Handled;
        }
        if (unsafePath(req.path)) {
            refuse(res, 400, "no such path");
            return HandlerResponse::Handled;
        }
        // Drawing costs the main thread: no other page may have the editor draw.
        if ((changesState(req.method) || drawing(req.path)) && !carriesToken(req)) {
            refuse(res, 403, tokenRefusal);
            return HandlerResponse::Handled;
        }
        // Unhandled lets the library route the request; tokenless GETs of the page, its assets and
        // the JSON readers get this far.
        return HandlerResponse::Unhandled;
    }

    // Runs `work` on the main thread; a refusal becomes its status and message.
    void onMain(httplib::Response& res, const std::function<void()>& work) {
        // Everything is captured by reference, which relies on queue_.call returning only after
        // the work has run on the main thread.
        try {
            // The state is published before the answer goes, so a poll after it sees the change.
            queue_.call([&] {
                try {
                    work();
                } catch (...) {
                    // A failed request publishes too, so the polled state follows whatever the
                    // work left before it threw; the exception then goes on unchanged.
                    publishState();
                    throw;
                }
                publishState();
            });
        } catch (const RequestError& e) {
            // A RequestError keeps its own status, e.g. 404 from indexOf; anything else is a 500
            // with its message.
            refuse(res, e.status(), e.what());
        } catch (const std::exception& e) {
            refuse(res, 500, e.what());
        }
    }

    // The 200 answer is written only once make returns; if make throws, onMain writes the refusal
    // instead.
    void json(httplib::Response& res, const std::function<Json()>& make) {
        onMain(res, [&] { answer(res, 200, make()); });
    }

    void routes() {
        // Each handler holds a reference into the static assets table, which lives as long as the
        // program.
        for (const Asset& asset : assets)
            server_.Get(std::string(asset.path),
                        [this, &asset](const httplib::Request&, httplib::Response& res) {
                            std::string content = text(web::resourceByName(asset.resource));
                            // Each load of "/" asks tabs_ for a token and writes it into the page;
                            // app.js and style.css carry none.
                            if (asset.path == "/") substituteToken(content, tabs_.issue());
                            res.set_content(content, asset.type);
                        });

        server_.Get("/api/label", [this](const httplib::Request& req, httplib::Response& res) {
            json(res, [&] { return session(req).summary(); });
        });
        // Answered on the worker from the last published state, without the main thread; gate()
        // lets GETs through without a token test, so the token is checked here.
        server_.Get("/api/state", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string token = tokenOf(req);
            if (!tabs_.knows(token)) {
                refuse(res, 403, tokenRefusal);
                return;
            }
            std::string state = tabs_.state(token);
            // A tab whose first request has not reached the main thread yet has no state.
            res.set_content(state.empty() ? "{}" : state, "application/json");
        });
        // Ends the calling tab's session on the main thread and answers with an empty object.
        server_.Post("/api/close", [this](const httplib::Request& req, httplib::Response& res) {
            onMain(res, [&] {
                tabs_.close(tokenOf(req));
                answer(res, 200, Json::object());
            });
        });
        server_.Get(R"(/api/elements/(\d+))",
                    [this](const httplib::Request& req, httplib::Response& res) {
                        json(res, [&] { return session(req).properties(indexOf(req)); });
                    });
        // name must be a string; value may be any JSON and is passed to setProperty as given. The
        // answer is the label summary with the element's properties afterward.
        server_.Post(R"(/api/elements/(\d+)/property)",
                     [this](const httplib::Request& req, httplib::Response& res) {
                         json(res, [&] {
                             const std::size_t index = indexOf(req);
                             const Json b = body(req);
                             const auto name = b.find("name");
                             const auto value = b.find("value");
                             if (name == b.end() || !name->is_string() || value == b.end())
                                 throw RequestError(400, "name and value are needed");
                             session(req).setProperty(index, name->get<std::string>(), *value);
                             return changedAnswer(req, index);
                         });
                     });
        // left and top are required; width and height are optional, nullopt when absent. exact is
        // true only for a real JSON true: "exact": "yes" counts as false, not as an error.
        server_.Post(R"(/api/elements/(\d+)/place)", [this](const httplib::Request& req,
                                                            httplib::Response& res) {
            json(res, [&] {
                const std::size_t index = indexOf(req);
                const Json b = body(req);
                const auto number = [&](const char* key) { return optionalNumber(b, key); };
                const auto left = number("left");
                const auto top = number("top");
                if (!left || !top) throw RequestError(400, "left and top are needed");
                const auto exact = b.find("exact");
                session(req).place(index, *left, *top, number("width"), number("height"),
                                   exact != b.end() && exact->is_boolean() && exact->get<bool>());
                return changedAnswer(req, index);
            });
        });
        server_.Get(
            std::string(picturePath), [this](const httplib::Request& req, httplib::Response& res) {
                // dpi defaults to 192; a value from_chars cannot start on, e.g. dpi=abc, or one
                // out of int's range becomes 0, while a trailing rest is ignored, so dpi=300x
                // draws at 300.
                int dpi = 192;
                if (req.has_param("dpi")) {
                    const std::string v = req.get_param_value("dpi");
                    if (std::from_chars(v.data(), v.data() + v.size(), dpi).ec != std::errc())
                        dpi = 0;
                }
                onMain(res, [&] { res.set_content(session(req).picture(dpi), "image/png"); });
            });
        // The library's own ruler, as the designer shows it along the label.
        server_.Get(
            std::string(rulerPath), [this](const httplib::Request& req, httplib::Response& res) {
                // A missing key falls back; a present value must be a whole number text, so
                // length=2.5 passes but length=2.5mm is a 400. It is called inside the main-thread
                // work, so its RequestError reaches onMain's catch.
                const auto number = [&](const char* key, double fallback) {
                    if (!req.has_param(key)) return fallback;
                    const std::string v = req.get_param_value(key);
                    double n = 0;
                    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
                    if (ec != std::errc() || end != v.data() + v.size())
                        throw RequestError(400, std::string(key) + " is a number");
                    return n;
                };
                onMain(res, [&] {
                    // Any axis other than "v", absent included, draws across; width and height are
                    // cut to int, e.g. 600.9 gives 600.
                    const bool across = req.get_param_value("axis") != "v";
                    res.set_content(session(req).ruler(across, number("length", 1),
                                                       static_cast<int>(number("width", 600)),
                                                       static_cast<int>(number("height", 24))),
                                    "image/png");
                });
            });
        server_.Post("/api/save", [this](const httplib::Request& req, httplib::Response& res) {
            onMain(res, [&] {
                const Json b = body(req);
                // overNewer defaults to false when absent and is handed to save as is.
                const bool overNewer = b.value("overNewer", false);
                LabelSession& tab = session(req);
                const LabelSession::SaveResult saved = tab.save(overNewer);
                // A refused save is a 409 listing each conflicting value's path with the page's
                // and the disk's version, null where one has none, plus the tab's state.
                if (!saved.saved) {
                    Json refusal{{"error", tab.file().string() +
                                               " was changed on disk after it was opened here, "
                                               "by another editor or by a print run, in values "
                                               "this page changed too"}};
                    Json conflicts = Json::array();
                    for (const DocumentMerge::Conflict& c : saved.conflicts)
                        conflicts.push_back({{"value", c.path},
                                             {"page", c.editor.value_or(nullptr)},
                                             {"disk", c.disk.value_or(nullptr)}});
                    refusal["conflicts"] = std::move(conflicts);
                    refusal["state"] = tab.state();
                    answer(res, 409, refusal);
                    // Returns early so the 200 summary below does not replace the 409.
                    return;
                }
                answer(res, 200, tab.summary());
            });
        });
        // The designer: the classes it can place, the fonts it offers, and its edits of the
        // label's elements, each undoable.
        server_.Get("/api/classes", [this](const httplib::Request&, httplib::Response& res) {
            json(res, [&] { return Json{{"elements", PropertyGuide::elementClasses()}}; });
        });
        server_.Get("/api/fonts", [this](const httplib::Request&, httplib::Response& res) {
            json(res, [&] { return Json{{"families", FontCatalog::instance().families()}}; });
        });
        server_.Post("/api/elements", [this](const httplib::Request& req, httplib::Response& res) {
            json(res, [&] {
                const Json b = body(req);
                const auto className = b.find("class");
                if (className == b.end() || !className->is_string())
                    throw RequestError(400, "class is needed");
                // Without a place, the element goes to the first free spot.
                const auto number = [&](const char* key) { return optionalNumber(b, key); };
                // left and top are each optional, absent ones passed as nullopt; the answer
                // describes the element at the index add returns.
                const std::size_t index =
                    session(req).add(className->get<std::string>(), number("left"), number("top"));
                return changedAnswer(req, index);
            });
        });
        server_.Post(R"(/api/elements/(\d+)/duplicate)", [this](const httplib::Request& req,
                                                                httplib::Response& res) {
            // The answer describes the element at the index duplicate returns, rather than the one
            // in the path.
            json(res, [&] { return changedAnswer(req, session(req).duplicate(indexOf(req))); });
        });
        server_.Post(R"(/api/elements/(\d+)/name)",
                     [this](const httplib::Request& req, httplib::Response& res) {
                         json(res, [&] {
                             const Json b = body(req);
                             const auto name = b.find("name");
                             if (name == b.end() || !name->is_string())
                                 throw RequestError(400, "name is the element's new name");
                             const std::size_t index = indexOf(req);
                             session(req).rename(index, name->get<std::string>());
                             return changedAnswer(req, index);
                         });
                     });
        server_.Post(R"(/api/elements/(\d+)/remove)",
                     [this](const httplib::Request& req, httplib::Response& res) {
                         json(res, [&] {
                             // The answer leaves out the element, since after removal its index
                             // may name another element or none.
                             session(req).remove(indexOf(req));
                             return Json{{"label", session(req).summary()}};
                         });
                     });
        server_.Post(R"(/api/elements/(\d+)/order)",
                     [this](const httplib::Request& req, httplib::Response& res) {
                         json(res, [&] {
                             const Json b = body(req);
                             const auto to = b.find("to");
                             if (to == b.end() || !to->is_number_unsigned())
                                 throw RequestError(400, "to is the element's new place, from 0");
                             // to must be a non-negative integer; the answer describes the element
                             // at its new place, e.g. moving 0 to 2 answers with properties(2).
                             const std::size_t place = to->get<std::size_t>();
                             session(req).reorder(indexOf(req), place);
                             return changedAnswer(req, place);
                         });
                     });
        server_.Get(R"(/api/elements/(\d+)/nutrients)",
                    [this](const httplib::Request& req, httplib::Response& res) {
                        json(res, [&] { return session(req).nutrients(indexOf(req)); });
                    });
        server_.Post(R"(/api/elements/(\d+)/nutrients)",
                     [this](const httplib::Request& req, httplib::Response& res) {
                         json(res, [&] {
                             const Json b = body(req);
                             const auto values = b.find("values");
                             if (values == b.end()) throw RequestError(400, "values are needed");
                             const std::size_t index = indexOf(req);
                             session(req).setNutrients(index, *values);
                             // Beyond the usual label and element, the answer adds the element's
                             // nutrients after the change.
                             Json out = changedAnswer(req, index);
                             out["nutrients"] = session(req).nutrients(index);
                             return out;
                         });
                     });
        // Product data for the previews: a file beside the label and one of its rows.
        server_.Get("/api/data", [this](const httplib::Request& req, httplib::Response& res) {
            json(res, [&] { return session(req).data(); });
        });
        server_.Post("/api/data", [this](const httplib::Request& req, httplib::Response& res) {
            json(res, [&] {
                const Json b = body(req);
                const auto file = b.find("file");
                const auto row = b.find("row");
                // file must be a string, empty for none; row is optional and passed as 0 when
                // absent.
                if (file == b.end() || !file->is_string())
                    throw RequestError(400, "file is a data file's name, or empty for none");
                if (row != b.end() && !row->is_number_unsigned())
                    throw RequestError(400, "row is a row's number, from 1 (0: none)");
                session(req).previewData(file->get<std::string>(),
                                         row == b.end() ? 0 : row->get<std::uint64_t>());
                return session(req).data();
            });
        });
        // The label stocks, and the label's sheet made one of them.
        server_.Get("/api/stocks", [this](const httplib::Request& req, httplib::Response& res) {
            json(res, [&] { return session(req).stocks(); });
        });
        server_.Post("/api/page", [this](const httplib::Request& req, httplib::Response& res) {
            json(res, [&] {
                const Json b = body(req);
                const auto key = b.find("key");
                const auto value = b.find("value");
                if (key == b.end() || !key->is_string() || value == b.end())
                    throw RequestError(400, "key and value are needed");
                session(req).setPage(key->get<std::string>(), *value);
                return Json{{"label", session(req).summary()}};
            });
        });
        server_.Post("/api/stock", [this](const httplib::Request& req, httplib::Response& res) {
            json(res, [&] {
                const Json b = body(req);
                const auto name = b.find("stock");
                if (name == b.end() || !name->is_string())
                    throw RequestError(400, "stock is a stock's name");
                session(req).useStock(name->get<std::string>());
                return Json{{"label", session(req).summary()}};
            });
        });
        // Printing the file as saved, through smmain print itself.
        server_.Get("/api/printers", [this](const httplib::Request&, httplib::Response& res) {
            json(res, [&] { return LabelSession::printers(); });
        });
        server_.Post("/api/print", [this](const httplib::Request& req, httplib::Response& res) {
            json(res, [&] {
                const Json b = body(req);
                const auto printer = b.find("printer");
                const auto quantity = b.find("quantity");
                // quantity must be a JSON integer, so 2.0 or "2" is a 400; an integer outside 1 to
                // 32767, e.g. 0 or 40000, is a 422.
                if (quantity == b.end() || !quantity->is_number_integer())
                    throw RequestError(400, "quantity is a whole number of labels");
                if (printer != b.end() && !printer->is_string())
                    throw RequestError(400, "printer is a printer's name");
                const std::int64_t count = quantity->get<std::int64_t>();
                if (count < 1 || count > 32767)
                    throw RequestError(422, "a run prints 1 to 32767 labels");
                const auto rows = b.find("rows");
                if (rows != b.end() && !rows->is_string())
                    throw RequestError(400, "rows is a range of rows, \"A-B\"");
                // An absent printer or rows goes to print as an empty string; the count fits in
                // int after the range check. The answer is the printing status.
                session(req).print(printer == b.end() ? std::string() : printer->get<std::string>(),
                                   static_cast<int>(count),
                                   rows == b.end() ? std::string() : rows->get<std::string>());
                return session(req).printing();
            });
        });
        server_.Get("/api/print", [this](const httplib::Request& req, httplib::Response& res) {
            json(res, [&] { return session(req).printing(); });
        });
        server_.Post("/api/undo", [this](const httplib::Request& req, httplib::Response& res) {
            json(res, [&] {
                // Undo, redo and reload each answer with the label's summary as it is afterward;
                // reload's is the summary itself, not wrapped under "label".
                session(req).undo();
                return Json{{"label", session(req).summary()}};
            });
        });
        server_.Post("/api/redo", [this](const httplib::Request& req, httplib::Response& res) {
            json(res, [&] {
                session(req).redo();
                return Json{{"label", session(req).summary()}};
            });
        });
        server_.Post("/api/reload", [this](const httplib::Request& req, httplib::Response& res) {
            json(res, [&] {
                session(req).reload();
                return session(req).summary();
            });
        });
    }

    // The main thread: the session of the tab the request comes from.
    LabelSession& session(const httplib::Request& req) { return tabs_.session(tokenOf(req)); }

    Json changedAnswer(const httplib::Request& req, std::size_t index) {
        return Json{{"label", session(req).summary()}, {"element", session(req).properties(index)}};
    }

    // Only the first {{SESSION_TOKEN}} is replaced; a page without it is sent unchanged.
    static void substituteToken(std::string& page, const std::string& token) {
        const std::string placeholder = "{{SESSION_TOKEN}}";
        if (const std::size_t at = page.find(placeholder); at != std::string::npos)
            page.replace(at, placeholder.size(), token);
    }

    PageTabs& tabs_;
    MainThreadQueue& queue_;
    int port_ = -1;
    // server_ is declared before gate_, so it is built first and destroyed last; the gate's answer
    // callback uses it.
    Routes server_;
    ConnectionGate gate_;
};

LabelServer::LabelServer(PageTabs& tabs, MainThreadQueue& queue)
    : impl_(std::make_unique<Impl>(tabs, queue)) {}

LabelServer::~LabelServer() = default;

int LabelServer::bind(int port) {
    return impl_->bind(port);
}

void LabelServer::listen() {
    impl_->listen();
}

void LabelServer::stop() {
    impl_->stop();
}

void LabelServer::publishState() {
    impl_->publishState();
}

} // namespace bw::host
