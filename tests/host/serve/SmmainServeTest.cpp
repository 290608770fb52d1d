// smmain serve over HTTP, as the page and as a hostile page would use it: the label, its
// elements and their properties, changes through the elements' setters, the picture, saving
// under the print lock with everything the page did not change kept, the file changed on disk,
// and the refusals (another Host, no token, paths that reach for files, oversized bodies), each
// leaving the label file as it was.

#include "host/PngPicture.h"
#include "host/SmmainProcess.h"
#include "host/labelfile/LabelFileLock.h"
#include "host/serve/LabelSession.h"
#include "host/serve/RawHttp.h"
#include "support/FileText.h"
#include "support/TempDir.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

namespace bw::test {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

const std::filesystem::path example =
    std::filesystem::path(BW_SOURCE_DIR) / "examples" / "food-label.json";

constexpr std::size_t lotNumber = 3, gtin = 5;

// Replaces the file as editors do: a new file renamed over it.
void replaceFile(const std::filesystem::path& file, const std::string& text) {
    const std::filesystem::path temporary = file.string() + ".new";
    std::ofstream(temporary, std::ios::binary) << text;
    std::filesystem::rename(temporary, file);
}

class SmmainServeTest : public ::testing::Test {
protected:
    SmmainServeTest()
        : server(dir.path(), {"serve", label.string(), "--port", "0"},
                 {"BWCTRLS_REGISTRY=" + (dir.path() / "registry").string(),
                  "BWCTRLS_PRINTERS=" + (dir.path() / "printers.json").string()}) {
        std::filesystem::copy_file(example, label);
        original = fileText(label);
        server.start();
        // The server says where it listens once it does.
        const std::regex address(R"(http://127\.0\.0\.1:(\d+)/)");
        for (int i = 0; i < 600 && port == 0; ++i) {
            std::smatch m;
            const std::string out = fileText(dir.path() / ".smmain.out");
            if (std::regex_search(out, m, address))
                port = std::stoi(m[1]);
            else
                std::this_thread::sleep_for(50ms);
        }
        if (port != 0) token = tokenOfPage();
    }

    std::string tokenOfPage() {
        const HttpAnswer page = rawHttp(port, httpRequest(port, "GET", "/"));
        const std::smatch m = [&] {
            std::smatch found;
            static const std::regex meta(R"re(name="session-token" content="([0-9a-f]+)")re");
            std::regex_search(page.body, found, meta);
            return found;
        }();
        return m.size() > 1 ? std::string(m[1]) : std::string();
    }

    HttpAnswer get(const std::string& target) {
        return rawHttp(port, httpRequest(port, "GET", target));
    }
    HttpAnswer post(const std::string& target, const Json& body) {
        return rawHttp(port, httpRequest(port, "POST", target, body.dump(),
                                         "X-Session-Token: " + token + "\r\n"));
    }
    Json json(const HttpAnswer& answer) { return Json::parse(answer.body, nullptr, false); }
    Json onDisk() { return Json::parse(fileText(label)); }

    // Waits until the server's state has moved past `revision`.
    Json stateAfter(std::uint64_t revision) {
        for (int i = 0; i < 200; ++i) {
            const Json state = json(get("/api/state"));
            if (state.is_object() && state["revision"].get<std::uint64_t>() > revision)
                return state;
            std::this_thread::sleep_for(50ms);
        }
        return Json();
    }

    TempDir dir;
    std::filesystem::path label = dir.path() / "food-label.json";
    std::string original;
    SmmainProcess server;
    int port = 0;
    std::string token;
};

TEST_F(SmmainServeTest, ServesThePageTheLabelAndItsElements) {
    ASSERT_NE(port, 0) << fileText(dir.path() / ".smmain.err");
    ASSERT_EQ(token.size(), 32u);
    EXPECT_EQ(get("/app.js").status, 200);
    EXPECT_EQ(get("/style.css").status, 200);

    const Json summary = json(get("/api/label"));
    ASSERT_EQ(summary["elements"].size(), 6u);
    const Json& lot = summary["elements"][lotNumber];
    EXPECT_EQ(lot["name"], "LotNumber");
    EXPECT_EQ(lot["left"], 3100);
    EXPECT_EQ(lot["width"], 2398);
    // 99.1 x 38.1 mm in twips, 2 across and 7 down
    EXPECT_EQ(summary["label"]["width"], 5618);
    EXPECT_EQ(summary["label"]["height"], 2160);
    EXPECT_EQ(summary["sheet"]["across"], 2);
    EXPECT_EQ(summary["sheet"]["down"], 7);
    EXPECT_EQ(summary["unsaved"], false);

    const Json properties = json(get("/api/elements/3"));
    const auto text = std::find_if(properties["properties"].begin(), properties["properties"].end(),
                                   [](const Json& p) { return p["name"] == "Text"; });
    ASSERT_NE(text, properties["properties"].end());
    EXPECT_EQ((*text)["type"], "String");
    EXPECT_EQ((*text)["value"], "Lot [+]0041"); // the token text, counters and all
    EXPECT_EQ((*text)["writable"], true);

    EXPECT_EQ(get("/api/elements/6").status, 404);
    EXPECT_EQ(get("/api/elements/99999999999999999999999").status, 404);

    const HttpAnswer picture = get("/api/picture.png?dpi=96");
    EXPECT_EQ(picture.status, 200);
    const std::filesystem::path png = dir.path() / "picture.png";
    std::ofstream(png, std::ios::binary) << picture.body;
    const PngPicture decoded(png);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.width(), 375); // 5618 twips at 96 dpi
    EXPECT_EQ(decoded.height(), 144);
    EXPECT_EQ(get("/api/picture.png?dpi=9000").status, 400);
}

TEST_F(SmmainServeTest, ChangesGoThroughTheElementAndASaveKeepsTheRest) {
    ASSERT_NE(port, 0) << fileText(dir.path() / ".smmain.err");
    const std::string before = get("/api/picture.png?dpi=96").body;

    const HttpAnswer set =
        post("/api/elements/3/property", {{"name", "text"}, {"value", "Lot [+]0099"}});
    ASSERT_EQ(set.status, 200) << set.body;
    EXPECT_EQ(json(set)["label"]["unsaved"], true);
    EXPECT_NE(get("/api/picture.png?dpi=96").body, before);
    EXPECT_EQ(fileText(label), original); // nothing written before a save

    // The element's own refusal, word for word, and nothing changed.
    const HttpAnswer wide =
        post("/api/elements/3/property", {{"name", "PWidth"}, {"value", "wide"}});
    EXPECT_EQ(wide.status, 422);
    EXPECT_FALSE(json(wide)["error"].get<std::string>().empty());
    EXPECT_EQ(json(get("/api/label"))["elements"][lotNumber]["width"], 2398);
    // A code the barcode cannot encode would make a file that no longer loads.
    const HttpAnswer badCode =
        post("/api/elements/5/property", {{"name", "Text"}, {"value", "5012345678901"}});
    EXPECT_EQ(badCode.status, 422);
    EXPECT_NE(json(badCode)["error"].get<std::string>().find("check digit"), std::string::npos)
        << badCode.body;
    EXPECT_NE(json(get("/api/elements/5")).dump().find("\"5012345678900\""), std::string::npos);
    EXPECT_EQ(post("/api/elements/3/property", {{"name", "NoSuch"}, {"value", "1"}}).status, 404);
    const Json ingredients = json(get("/api/elements/1"));
    // Nor is a text no PDF417 symbol holds: the label would not load again.
    std::string data = "!-!*";
    for (int i = 0; i < 1200; ++i) data += "é";
    const HttpAnswer tooLong =
        post("/api/elements/1/property", {{"name", "Text"}, {"value", data}});
    EXPECT_EQ(tooLong.status, 422);
    EXPECT_NE(tooLong.body.find("PDF417"), std::string::npos) << tooLong.body;
    EXPECT_EQ(json(get("/api/elements/1")), ingredients);

    // 5 mm to the right, snapped to 0.1 mm: 3498 twips is 61.7 mm, 66.7 mm is 3781 twips.
    const HttpAnswer moved =
        post("/api/elements/5/place", {{"left", 3498 + 5 * 1440 / 25.4}, {"top", 540}});
    ASSERT_EQ(moved.status, 200) << moved.body;
    EXPECT_EQ(json(moved)["label"]["elements"][gtin]["left"], 3781);

    ASSERT_EQ(post("/api/save", Json{{"overNewer", false}}).status, 200);
    const Json saved = onDisk();
    const Json was = Json::parse(original);
    EXPECT_EQ(saved["controls"][lotNumber]["set"]["Text"], "Lot [+]0099");
    EXPECT_EQ(saved["controls"][gtin]["properties"]["PLeft"], 3781);
    EXPECT_EQ(saved["controls"][gtin]["properties"]["code"], "5012345678900");
    for (std::size_t i : {0, 1, 2, 4}) EXPECT_EQ(saved["controls"][i], was["controls"][i]) << i;
    EXPECT_EQ(saved["page"], was["page"]);
    EXPECT_EQ(saved["description"], was["description"]);
    EXPECT_EQ(json(get("/api/state"))["unsaved"], false);
}

TEST_F(SmmainServeTest, TheFileChangedOnDiskIsLoadedOrAskedAbout) {
    ASSERT_NE(port, 0) << fileText(dir.path() / ".smmain.err");
    // No unsaved change: the page gets the file as it is now.
    Json edited = Json::parse(original);
    edited["controls"][lotNumber]["set"]["Text"] = "Lot [+]0500";
    const std::uint64_t revision = json(get("/api/state"))["revision"];
    replaceFile(label, edited.dump(2));
    ASSERT_TRUE(stateAfter(revision).is_object());
    const Json text = json(get("/api/elements/3"));
    EXPECT_NE(text.dump().find("Lot [+]0500"), std::string::npos);

    // An unsaved change, then another program saves: a save is refused until asked for.
    ASSERT_EQ(post("/api/elements/3/property", {{"name", "Text"}, {"value", "Lot 1"}}).status, 200);
    const std::uint64_t unsavedRevision = json(get("/api/state"))["revision"];
    edited["controls"][lotNumber]["set"]["Text"] = "Lot [+]0600";
    const std::string theirs = edited.dump(2);
    replaceFile(label, theirs);
    const Json state = stateAfter(unsavedRevision);
    ASSERT_TRUE(state.is_object());
    EXPECT_EQ(state["newerOnDisk"], true);
    const HttpAnswer refused = post("/api/save", Json{{"overNewer", false}});
    EXPECT_EQ(refused.status, 409);
    EXPECT_EQ(fileText(label), theirs);
    ASSERT_EQ(post("/api/save", Json{{"overNewer", true}}).status, 200);
    EXPECT_EQ(onDisk()["controls"][lotNumber]["set"]["Text"], "Lot 1");

    // A file that no longer loads leaves the label as it was, and says why.
    const std::uint64_t savedRevision = json(get("/api/state"))["revision"];
    replaceFile(label, "{ not json");
    const Json broken = stateAfter(savedRevision);
    ASSERT_TRUE(broken.is_object());
    EXPECT_NE(broken["diskProblem"].get<std::string>().find("not valid JSON"), std::string::npos);
    EXPECT_EQ(json(get("/api/label"))["elements"].size(), 6u);
}

TEST_F(SmmainServeTest, ASaveWhileTheFileIsPrintedIsRefusedNotKeptWaiting) {
    ASSERT_NE(port, 0) << fileText(dir.path() / ".smmain.err");
    ASSERT_EQ(post("/api/elements/3/property", {{"name", "Text"}, {"value", "Lot 7"}}).status, 200);
    {
        const host::LabelFileLock printing(label, {}); // as smmain print holds it
        const HttpAnswer busy = post("/api/save", Json{{"overNewer", false}});
        EXPECT_EQ(busy.status, 423) << busy.body;
        EXPECT_EQ(json(get("/api/state"))["unsaved"], true);
        EXPECT_EQ(fileText(label), original);
    }
    ASSERT_EQ(post("/api/save", Json{{"overNewer", false}}).status, 200);
    EXPECT_EQ(onDisk()["controls"][lotNumber]["set"]["Text"], "Lot 7");
}

TEST_F(SmmainServeTest, RefusesRequestsThatDoNotComeFromItsPage) {
    ASSERT_NE(port, 0) << fileText(dir.path() / ".smmain.err");
    const std::string change = Json{{"name", "Text"}, {"value", "Lot 666"}}.dump();
    const std::string withToken = "X-Session-Token: " + token + "\r\n";
    const std::string ownHost = "127.0.0.1:" + std::to_string(port);
    struct Case {
        const char* what;
        std::string request;
        int status;
    };
    const Case cases[] = {
        {"another host (DNS rebinding)",
         httpRequest(port, "GET", "/api/label", "", "", "attacker.example:" + std::to_string(port)),
         403},
        {"another host, with the token",
         httpRequest(port, "POST", "/api/elements/3/property", change, withToken,
                     "attacker.example"),
         403},
        {"no Host at all", "GET /api/label HTTP/1.1\r\nConnection: close\r\n\r\n", 403},
        {"a change without the token",
         httpRequest(port, "POST", "/api/elements/3/property", change), 403},
        {"a change with another token",
         httpRequest(port, "POST", "/api/elements/3/property", change,
                     "X-Session-Token: 0123456789abcdef0123456789abcdef\r\n"),
         403},
        {"a save without the token", httpRequest(port, "POST", "/api/save", "{}"), 403},
        {"..", httpRequest(port, "GET", "/../food-label.json"), 400},
        {".. further in", httpRequest(port, "GET", "/api/../../food-label.json"), 400},
        {"encoded ..", httpRequest(port, "GET", "/%2e%2e/%2E%2E/etc/passwd"), 400},
        {"encoded slashes", httpRequest(port, "GET", "/..%2f..%2fetc%2fpasswd"), 400},
        {"an absolute path", httpRequest(port, "GET", "//etc/passwd"), 400},
        {"an absolute URL", httpRequest(port, "GET", "http://" + ownHost + "/etc/passwd"), 400},
        {"a file name", httpRequest(port, "GET", "/food-label.json"), 404},
        {"a file of the system", httpRequest(port, "GET", "/etc/passwd"), 404},
        {"a body over the limit",
         httpRequest(port, "POST", "/api/elements/3/property",
                     R"({"name":"Text","value":")" + std::string(100 * 1024, 'x') + "\"}",
                     withToken),
         413},
    };
    for (const Case& c : cases) {
        const HttpAnswer answer = rawHttp(port, c.request);
        EXPECT_EQ(answer.status, c.status) << c.what << "\n" << answer.head;
        EXPECT_EQ(answer.body.find("root:"), std::string::npos) << c.what;
    }
    EXPECT_EQ(json(get("/api/state"))["unsaved"], false);
    EXPECT_EQ(post("/api/save", Json{{"overNewer", true}}).status, 200);
    EXPECT_EQ(fileText(label), original);
}

TEST(LabelSessionTest, SnapsPositionsToTenthsOfAMillimetre) {
    struct Case {
        double twips;
        std::int32_t snapped;
    };
    const Case cases[] = {
        // clang-format off
        {0, 0},
        {5.0, 6},        // 0.088 mm -> 0.1 mm = 5.67 twips
        {2.8, 0},        // 0.049 mm -> 0
        {3781.46, 3781}, // 66.7008 mm -> 66.7 mm = 3781.42
        {3784, 3781},    // 66.7456 mm -> 66.7 mm
        {3785, 3787},    // 66.7632 mm -> 66.8 mm = 3787.09
        {3498, 3498},    // 61.7008 mm -> 61.7 mm = 3497.95
        {-283.46, -283}, // -5.0 mm = -283.46
        {1440, 1440},    // 25.4 mm
        // clang-format on
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::LabelSession::snapTwips(c.twips), c.snapped) << c.twips;
}

} // namespace
} // namespace bw::test
