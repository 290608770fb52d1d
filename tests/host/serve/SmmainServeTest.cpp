// smmain serve over HTTP, as the page and as a hostile page would use it: the label, its
// elements and their properties, changes through the elements' setters, the picture, saving
// under the print lock with everything the page did not change kept, the file changed on disk,
// and the refusals (another Host, no token, paths that reach for files, oversized bodies), each
// leaving the label file as it was.

#include "host/PngPicture.h"
#include "host/SmmainProcess.h"
#include "host/commands/CheckCommand.h"
#include "host/labelfile/LabelFileLock.h"
#include "host/serve/LabelSession.h"
#include "host/serve/RawHttp.h"
#include "support/FileText.h"
#include "support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <sys/stat.h>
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
        if (port != 0) {
            token = tokenOfPage();
            get("/api/label"); // the page's first request opens its tab
        }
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

    // Every request of the page names its tab by the token it was served with.
    HttpAnswer get(const std::string& target) {
        return rawHttp(port,
                       httpRequest(port, "GET", target, "",
                                   token.empty() ? "" : "X-Session-Token: " + token + "\r\n"));
    }
    HttpAnswer post(const std::string& target, const Json& body) {
        return rawHttp(port, httpRequest(port, "POST", target, body.dump(),
                                         "X-Session-Token: " + token + "\r\n"));
    }
    Json json(const HttpAnswer& answer) { return Json::parse(answer.body, nullptr, false); }
    // A property change with the token, its body sent in chunks of at most 64 KiB.
    std::string chunkedChange(const std::string& value) const {
        const std::string body = Json{{"name", "Text"}, {"value", value}}.dump();
        std::string r =
            "POST /api/elements/3/property HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
            "\r\nConnection: close\r\nX-Session-Token: " + token +
            "\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
        char size[16];
        for (std::size_t at = 0; at < body.size(); at += 0x10000) {
            const std::string chunk = body.substr(at, 0x10000);
            std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
            r += size + chunk + "\r\n";
        }
        return r + "0\r\n\r\n";
    }
    Json onDisk() { return Json::parse(fileText(label)); }

    // Waits until the print run the page started has ended; its last state.
    Json endedRun() {
        Json run;
        for (int i = 0; i < 200; ++i) {
            run = json(get("/api/print"));
            if (run["running"] == false) break;
            std::this_thread::sleep_for(50ms);
        }
        return run;
    }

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

    const HttpAnswer picture = get("/api/picture.png?dpi=96&token=" + token);
    EXPECT_EQ(picture.status, 200);
    // The library's ruler, drawn to the size asked; a length it cannot count is refused.
    const HttpAnswer ruler = get("/api/ruler.png?axis=v&length=3.81&width=22&height=288");
    EXPECT_EQ(ruler.status, 200);
    EXPECT_EQ(ruler.body.substr(1, 3), "PNG");
    EXPECT_EQ(get("/api/ruler.png?axis=h&length=400&width=600&height=22").status, 400);
    const std::filesystem::path png = dir.path() / "picture.png";
    std::ofstream(png, std::ios::binary) << picture.body;
    const PngPicture decoded(png);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.width(), 375); // 5618 twips at 96 dpi
    EXPECT_EQ(decoded.height(), 144);
    EXPECT_EQ(get("/api/picture.png?dpi=9000&token=" + token).status, 400);
}

TEST_F(SmmainServeTest, ChangesGoThroughTheElementAndASaveKeepsTheRest) {
    ASSERT_NE(port, 0) << fileText(dir.path() / ".smmain.err");
    const std::string before = get("/api/picture.png?dpi=96&token=" + token).body;

    const HttpAnswer set =
        post("/api/elements/3/property", {{"name", "text"}, {"value", "Lot [+]0099"}});
    ASSERT_EQ(set.status, 200) << set.body;
    EXPECT_EQ(json(set)["label"]["unsaved"], true);
    EXPECT_NE(get("/api/picture.png?dpi=96&token=" + token).body, before);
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
    // A text without counter tokens is written once, where the element keeps it.
    EXPECT_EQ(onDisk()["controls"][lotNumber]["properties"]["text"], "Lot 1");
    EXPECT_FALSE(onDisk()["controls"][lotNumber].contains("set"));

    // A file that no longer loads leaves the label as it was, and says why.
    const std::uint64_t savedRevision = json(get("/api/state"))["revision"];
    replaceFile(label, "{ not json");
    const Json broken = stateAfter(savedRevision);
    ASSERT_TRUE(broken.is_object());
    EXPECT_NE(broken["diskProblem"].get<std::string>().find("not valid JSON"), std::string::npos);
    EXPECT_EQ(json(get("/api/label"))["elements"].size(), 6u);
}

// Each tab edits its own copy: another tab neither sees nor saves its unsaved edits, and a
// closed tab's edits are gone with it.
TEST_F(SmmainServeTest, EachTabKeepsItsOwnUnsavedEdits) {
    ASSERT_NE(port, 0) << fileText(dir.path() / ".smmain.err");
    const std::string first = token;
    ASSERT_EQ(post("/api/elements/0/property", {{"name", "Text"}, {"value", "Muesli"}}).status,
              200);
    token = tokenOfPage();
    ASSERT_NE(token, first);
    EXPECT_EQ(json(get("/api/label"))["unsaved"], false);
    EXPECT_EQ(json(get("/api/elements/0")).dump().find("Muesli"), std::string::npos);
    ASSERT_EQ(post("/api/elements/4/property", {{"name", "Text"}, {"value", "Keep dry"}}).status,
              200);
    ASSERT_EQ(post("/api/save", Json::object()).status, 200);
    EXPECT_EQ(onDisk()["controls"][0]["properties"]["text"],
              Json::parse(original)["controls"][0]["properties"]["text"]);

    // The first tab closes: its token opens nothing any more, and its edit was never saved.
    token = first;
    ASSERT_EQ(post("/api/close", Json::object()).status, 200);
    EXPECT_EQ(post("/api/elements/0/property", {{"name", "Text"}, {"value", "x"}}).status, 403);
    EXPECT_EQ(fileText(label).find("Muesli"), std::string::npos);
}

// The designer's edits: elements added, copied, reordered and removed, every step undoable,
// and an EAN's number written once, where the file keeps it.
TEST_F(SmmainServeTest, ElementsAreAddedCopiedReorderedRemovedAndUndone) {
    ASSERT_NE(port, 0) << fileText(dir.path() / ".smmain.err");
    const std::size_t count = Json::parse(original)["controls"].size();
    EXPECT_EQ(post("/api/elements", {{"class", "LabelPrinter"}, {"left", 0}, {"top", 0}}).status,
              422);
    const HttpAnswer added =
        post("/api/elements", {{"class", "EANCode"}, {"left", 567}, {"top", 283}});
    ASSERT_EQ(added.status, 200) << added.body;
    const Json element = json(added)["element"];
    EXPECT_EQ(element["name"], "EANCode1");
    const std::string ean = "/api/elements/" + std::to_string(count);
    ASSERT_EQ(post(ean + "/property", {{"name", "Text"}, {"value", "4006381333931"}}).status, 200);
    ASSERT_EQ(post(ean + "/duplicate", Json::object()).status, 200);
    ASSERT_EQ(post(ean + "/order", {{"to", 0}}).status, 200);
    Json summary = json(get("/api/label"));
    ASSERT_EQ(summary["elements"].size(), count + 2);
    EXPECT_EQ(summary["elements"][0]["name"], "EANCode1");
    EXPECT_EQ(summary["elements"][count + 1]["name"], "EANCode2");
    EXPECT_EQ(summary["elements"][count + 1]["left"], 567 + 113);

    // Undo the order and the copy, redo the copy.
    for (int i = 0; i < 2; ++i) ASSERT_EQ(post("/api/undo", Json::object()).status, 200);
    EXPECT_EQ(json(get("/api/label"))["elements"].size(), count + 1);
    ASSERT_EQ(post("/api/redo", Json::object()).status, 200);
    summary = json(get("/api/label"));
    EXPECT_EQ(summary["elements"].size(), count + 2);
    EXPECT_EQ(summary["elements"][count]["name"], "EANCode1");
    EXPECT_EQ(summary["canRedo"], true);
    ASSERT_EQ(post("/api/elements/" + std::to_string(count + 1) + "/remove", Json::object()).status,
              200);
    EXPECT_EQ(json(get("/api/state"))["canRedo"], false);

    ASSERT_EQ(post("/api/save", Json::object()).status, 200);
    const Json saved = onDisk()["controls"][count];
    EXPECT_EQ(saved["class"], "EANCode");
    EXPECT_EQ(saved["properties"]["code"], "4006381333931");
    EXPECT_FALSE(saved.contains("set")) << saved.dump();
    EXPECT_EQ(onDisk()["controls"].size(), count + 1);

    // Everything undone back to the file as loaded: nothing left unsaved against the start.
    while (post("/api/undo", Json::object()).status == 200) {
    }
    EXPECT_EQ(json(get("/api/label"))["elements"].size(), count);
}

// A panel's values come from a form: they become its SetNutrients call, and values the panel
// refuses are refused in its words, leaving the label as it was.
TEST_F(SmmainServeTest, APanelsNutrientsAreItsSetNutrientsCall) {
    ASSERT_NE(port, 0) << fileText(dir.path() / ".smmain.err");
    const HttpAnswer added = post("/api/elements", {{"class", "NutriBox"}});
    ASSERT_EQ(added.status, 200) << added.body;
    const std::string panel =
        "/api/elements/" + json(added)["element"]["index"].dump() + "/nutrients";
    const Json empty = json(get(panel));
    EXPECT_EQ(empty["values"], Json::object());
    EXPECT_EQ(empty["keys"][0], (Json{{"name", "energy_kj"}, {"unit", "kJ"}}));
    EXPECT_EQ(json(get("/api/elements/0/nutrients"))["error"], "AutoText takes no nutrient values");

    Json values{{"fat", 16.2},  {"saturates", 3.1}, {"carbohydrate", 61.5}, {"sugars", 18.4},
                {"fibre", 7.6}, {"protein", 9.8},   {"salt", 0.25}};
    ASSERT_EQ(post(panel, {{"values", values}}).status, 200);
    EXPECT_EQ(json(get(panel))["values"], values);
    values["sugars"] = 70;
    const HttpAnswer refused = post(panel, {{"values", values}});
    EXPECT_EQ(refused.status, 422);
    EXPECT_NE(json(refused)["error"].get<std::string>().find("$.sugars"), std::string::npos)
        << refused.body;
    EXPECT_EQ(json(get(panel))["values"]["sugars"], 18.4);

    ASSERT_EQ(post("/api/save", Json::object()).status, 200);
    const Json call = onDisk()["controls"].back()["calls"][0];
    EXPECT_EQ(call["method"], "SetNutrients");
    EXPECT_EQ(Json::parse(call["args"][0].get<std::string>())["fat"], 16.2);
}

// A run from the page is smmain print on the file as saved: its counters move on disk, the page
// loads them, and it reads what the run said.
TEST_F(SmmainServeTest, APrintRunFromThePageIsTheCommandsOwn) {
    ASSERT_NE(port, 0) << fileText(dir.path() / ".smmain.err");
    const Json printers = json(get("/api/printers"));
    ASSERT_FALSE(printers["printers"].empty());
    ASSERT_EQ(post("/api/elements/0/property", {{"name", "Text"}, {"value", "Muesli"}}).status,
              200);
    EXPECT_EQ(post("/api/print", {{"quantity", 3}}).status, 409); // unsaved changes
    ASSERT_EQ(post("/api/undo", Json::object()).status, 200);
    EXPECT_EQ(post("/api/print", {{"quantity", 0}}).status, 422);
    const HttpAnswer started = post("/api/print", {{"printer", "PDF"}, {"quantity", 3}});
    ASSERT_EQ(started.status, 200) << started.body;
    const Json run = endedRun();
    EXPECT_EQ(run["exitCode"], 0) << run.dump();
    EXPECT_NE(run["output"].get<std::string>().find("printed 3 labels"), std::string::npos)
        << run.dump();
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "food-label.pdf"));
    EXPECT_EQ(onDisk()["controls"][lotNumber]["set"]["Text"], "Lot [+]0042");
}

// The row picker: the pictures show the label as a row of product data beside it fills it; the
// label the page edits keeps its templates, and only data files of its folder are read.
TEST_F(SmmainServeTest, PicturesShowTheLabelAsARowFillsIt) {
    ASSERT_NE(port, 0) << fileText(dir.path() / ".smmain.err");
    std::ofstream(dir.path() / "products.csv") << "name;weight\nMuesli;500 g\nPorridge;1 kg\n";
    ASSERT_EQ(post("/api/elements/0/property", {{"name", "Text"}, {"value", "${name}"}}).status,
              200);
    const Json none = json(get("/api/data"));
    EXPECT_EQ(none["files"], Json::array({"products.csv"}));
    const std::string asWritten = get("/api/picture.png?dpi=96").body;

    const HttpAnswer first = post("/api/data", {{"file", "products.csv"}, {"row", 1}});
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(json(first)["rows"], 2);
    EXPECT_EQ(json(first)["columns"], Json::array({"name", "weight"}));
    EXPECT_EQ(json(first)["values"], Json::array({"Muesli", "500 g"}));
    const std::string muesli = get("/api/picture.png?dpi=96").body;
    ASSERT_EQ(post("/api/data", {{"file", "products.csv"}, {"row", 2}}).status, 200);
    const std::string porridge = get("/api/picture.png?dpi=96").body;
    EXPECT_NE(muesli, asWritten);
    EXPECT_NE(muesli, porridge);
    const std::string edited = json(get("/api/elements/0")).dump();
    EXPECT_EQ(edited.find("Muesli"), std::string::npos);
    EXPECT_NE(edited.find("${name}"), std::string::npos);

    EXPECT_EQ(post("/api/data", {{"file", "products.csv"}, {"row", 3}}).status, 422);
    ::mkfifo((dir.path() / "pipe.csv").c_str(), 0600);
    for (const char* name : {"../products.csv", "pipe.csv", "food-label.json", "none.csv"})
        EXPECT_EQ(post("/api/data", {{"file", name}, {"row", 1}}).status, 422) << name;
    ASSERT_EQ(post("/api/data", {{"file", ""}}).status, 200);
    EXPECT_EQ(get("/api/picture.png?dpi=96").body, asWritten);
}

// A stock picked by name lays out the sheet; the change is undoable and saved as the name.
TEST_F(SmmainServeTest, AStockByNameLaysOutTheSheet) {
    ASSERT_NE(port, 0) << fileText(dir.path() / ".smmain.err");
    const Json stocks = json(get("/api/stocks"));
    EXPECT_EQ(stocks["stock"], "");
    EXPECT_GT(stocks["stocks"].size(), 10u);
    EXPECT_EQ(post("/api/stock", {{"stock", "A4 99x99"}}).status, 422);
    const HttpAnswer used = post("/api/stock", {{"stock", "a4 3x8"}});
    ASSERT_EQ(used.status, 200) << used.body;
    const Json sheet = json(used)["label"]["sheet"];
    EXPECT_EQ(sheet["across"], 3);
    EXPECT_EQ(sheet["down"], 8);
    ASSERT_EQ(post("/api/save", Json::object()).status, 200);
    EXPECT_EQ(onDisk()["page"]["stock"], "A4 3x8");
    EXPECT_FALSE(onDisk()["page"].contains("across"));
    EXPECT_EQ(onDisk()["page"]["printer"], "PDF");
    ASSERT_EQ(post("/api/undo", Json::object()).status, 200);
    EXPECT_EQ(json(get("/api/label"))["sheet"]["across"], 2);
}

// An empty file is a new label: one label on A4 to start from, its sheet set in the page, and
// the first save writes it whole.
TEST_F(SmmainServeTest, AnEmptyFileStartsANewLabel) {
    ASSERT_NE(port, 0) << fileText(dir.path() / ".smmain.err");
    std::ofstream(label, std::ios::trunc).close();
    token = tokenOfPage();
    const Json fresh = json(get("/api/label"));
    EXPECT_EQ(fresh["elements"].size(), 0u);
    EXPECT_EQ(fresh["unsaved"], true);
    EXPECT_EQ(fresh["page"]["labelWidth"], 100);
    EXPECT_EQ(post("/api/page", {{"key", "acrosss"}, {"value", 2}}).status, 422);
    EXPECT_EQ(post("/api/page", {{"key", "across"}, {"value", -2}}).status, 422);
    for (const auto& [key, value] : {std::pair<const char*, Json>{"across", 2},
                                     {"labelWidth", 95},
                                     {"hPitch", 97},
                                     {"firstLeft", 5}}) {
        const HttpAnswer set = post("/api/page", {{"key", key}, {"value", value}});
        ASSERT_EQ(set.status, 200) << key << ": " << set.body;
    }
    EXPECT_EQ(json(get("/api/label"))["sheet"]["across"], 2);
    ASSERT_EQ(post("/api/elements", {{"class", "AutoText"}}).status, 200);
    ASSERT_EQ(post("/api/save", Json::object()).status, 200);
    const Json saved = onDisk();
    EXPECT_EQ(saved["format"], "bwctrls-label");
    EXPECT_EQ(saved["page"]["across"], 2);
    EXPECT_EQ(saved["page"]["hPitch"], 97);
    EXPECT_EQ(saved["controls"].size(), 1u);
}

// With a data file chosen, a run from the page prints its rows, as smmain print --data does.
TEST_F(SmmainServeTest, APrintRunFromThePageTakesTheChosenRows) {
    ASSERT_NE(port, 0) << fileText(dir.path() / ".smmain.err");
    std::ofstream(dir.path() / "products.csv") << "name\nMuesli\nPorridge\nBran\n";
    ASSERT_EQ(post("/api/elements/0/property", {{"name", "Text"}, {"value", "${name}"}}).status,
              200);
    ASSERT_EQ(post("/api/save", Json::object()).status, 200);
    EXPECT_EQ(post("/api/print", {{"quantity", 1}, {"rows", "2-3"}}).status, 422); // no data
    ASSERT_EQ(post("/api/data", {{"file", "products.csv"}, {"row", 1}}).status, 200);
    ASSERT_EQ(post("/api/print", {{"quantity", 2}, {"rows", "2-3"}}).status, 200);
    const Json run = endedRun();
    EXPECT_EQ(run["exitCode"], 0) << run.dump();
    EXPECT_NE(run["output"].get<std::string>().find("printed 4 labels"), std::string::npos)
        << run.dump();
}

// A label whose numbers and calls read data fields opens in the page: those values are held
// as written and saved back untouched, the page's own edits go in, and a row fills the picture.
TEST_F(SmmainServeTest, ALabelReadingDataFieldsIsEditedAsATemplate) {
    ASSERT_NE(port, 0) << fileText(dir.path() / ".smmain.err");
    const std::filesystem::path examples = std::filesystem::path(BW_SOURCE_DIR) / "examples";
    std::filesystem::copy_file(examples / "products.csv", dir.path() / "products.csv");
    replaceFile(label, fileText(examples / "products.json"));
    const Json before = onDisk();
    token = tokenOfPage();
    const HttpAnswer opened = get("/api/label");
    ASSERT_EQ(opened.status, 200) << opened.body;
    const Json summary = json(opened);
    ASSERT_EQ(summary["elements"].size(), before["controls"].size());

    // Moved, and saved: only the place changes, every field stays a field.
    const Json first = summary["elements"][0];
    ASSERT_EQ(
        post("/api/elements/0/place",
             {{"left", first["left"].get<int>() + 57}, {"top", first["top"]}, {"exact", true}})
            .status,
        200);
    ASSERT_EQ(post("/api/save", Json::object()).status, 200);
    Json after = onDisk();
    EXPECT_EQ(after["controls"][0]["properties"]["PLeft"],
              before["controls"][0]["properties"]["PLeft"].get<int>() + 57);
    // The moved element's properties are written as it keeps them; the rest is as it was.
    after["controls"][0]["properties"] = before["controls"][0]["properties"];
    EXPECT_EQ(after, before);
    const SmmainResult printed =
        SmmainProcess(dir.path(),
                      {"print", label.string(), "--data", "products.csv", "--rows", "1-2", "-o",
                       (dir.path() / "rows.pdf").string()},
                      {"BWCTRLS_REGISTRY=" + (dir.path() / "registry").string()})
            .run();
    EXPECT_EQ(printed.exitCode, 0) << printed.err;

    // A row fills the picture; the label as written shows its fields.
    const std::string asWritten = get("/api/picture.png?dpi=96").body;
    ASSERT_EQ(post("/api/data", {{"file", "products.csv"}, {"row", 3}}).status, 200);
    EXPECT_NE(get("/api/picture.png?dpi=96").body, asWritten);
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
    EXPECT_EQ(onDisk()["controls"][lotNumber]["properties"]["text"], "Lot 7");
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
        {"a chunked body over the limit", chunkedChange(std::string(2 * 1024 * 1024, 'x')), 413},
        {"a thousand header lines",
         httpRequest(port, "GET", "/api/state", "",
                     [] {
                         std::string lines;
                         for (int i = 0; i < 1000; ++i)
                             lines += "X-Line-" + std::to_string(i) + ": 1\r\n";
                         return lines;
                     }()),
         431},
        {"a picture without the token", httpRequest(port, "GET", "/api/picture.png?dpi=96"), 403},
        {"a ruler without the token", httpRequest(port, "GET", "/api/ruler.png?axis=h"), 403},
        {"a picture finer than a screen needs",
         httpRequest(port, "GET", "/api/picture.png?dpi=2400", "", withToken), 400},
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

// A print run between the page's load and its save advances the lot on disk: the save puts in
// the page's change and keeps the run's counter, even when saving over the newer file.
TEST_F(SmmainServeTest, ASaveKeepsTheCountersOfARunSinceTheLoad) {
    ASSERT_NE(port, 0) << fileText(dir.path() / ".smmain.err");
    ASSERT_EQ(post("/api/elements/0/property", {{"name", "Text"}, {"value", "Muesli"}}).status,
              200);
    const std::string lotBefore = onDisk()["controls"][lotNumber]["set"]["Text"];
    const SmmainResult run =
        SmmainProcess(dir.path(), {"print", label.filename().string(), "-n", "3", "-o", "run.pdf"},
                      {"BWCTRLS_REGISTRY=" + (dir.path() / "registry").string(),
                       "BWCTRLS_PRINTERS=" + (dir.path() / "printers.json").string()})
            .run();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string lotAfterRun = onDisk()["controls"][lotNumber]["set"]["Text"];
    ASSERT_NE(lotAfterRun, lotBefore);

    const std::string afterRun = fileText(label);
    const HttpAnswer saved = post("/api/save", Json{{"overNewer", true}});
    ASSERT_EQ(saved.status, 200) << saved.body;
    EXPECT_EQ(onDisk()["controls"][lotNumber]["set"]["Text"], lotAfterRun);
    EXPECT_EQ(onDisk()["controls"][0]["properties"]["text"], "Muesli");
    // Only the lines of what changed differ: the file keeps its own layout.
    const auto lines = [](const std::string& text) {
        std::vector<std::string> all;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) all.push_back(line);
        std::sort(all.begin(), all.end());
        return all;
    };
    const std::vector<std::string> before = lines(afterRun), after = lines(fileText(label));
    std::vector<std::string> added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                        std::back_inserter(added));
    // The product's text, its "set", and what its element saves anew with it (the fitted font
    // size, TextHeight) in the lines that held them; none of the other 90 lines.
    EXPECT_LE(added.size(), 6u) << fileText(label);
    EXPECT_LE(after.size(), before.size() + 1);
    // The page goes on from the file as saved: the next save keeps the counter too.
    ASSERT_EQ(post("/api/elements/0/property", {{"name", "Text"}, {"value", "Oats"}}).status, 200);
    ASSERT_EQ(post("/api/save", Json{{"overNewer", false}}).status, 200);
    EXPECT_EQ(onDisk()["controls"][lotNumber]["set"]["Text"], lotAfterRun);
}

TEST_F(SmmainServeTest, ADeletedFileIsMadeAgainAndAReadOnlyOneIsRefused) {
    ASSERT_NE(port, 0) << fileText(dir.path() / ".smmain.err");
    ASSERT_EQ(post("/api/elements/0/property", {{"name", "Text"}, {"value", "Muesli"}}).status,
              200);
    std::filesystem::remove(label);
    const HttpAnswer made = post("/api/save", Json{{"overNewer", false}});
    ASSERT_EQ(made.status, 200) << made.body;
    EXPECT_EQ(onDisk()["controls"][0]["properties"]["text"], "Muesli");

    ASSERT_EQ(post("/api/elements/0/property", {{"name", "Text"}, {"value", "Oats"}}).status, 200);
    std::filesystem::permissions(label, std::filesystem::perms::owner_read |
                                            std::filesystem::perms::group_read |
                                            std::filesystem::perms::others_read);
    const std::string before = fileText(label);
    const HttpAnswer refused = post("/api/save", Json{{"overNewer", true}});
    EXPECT_EQ(refused.status, 422);
    EXPECT_NE(json(refused)["error"].get<std::string>().find("is read-only"), std::string::npos)
        << refused.body;
    EXPECT_EQ(fileText(label), before);
}

// Clients that send their requests a line at a time hold a connection each, never the server:
// the page's requests are answered meanwhile, and SIGTERM ends it at once.
TEST_F(SmmainServeTest, SlowClientsHoldUpNeitherThePageNorTheEnd) {
    ASSERT_NE(port, 0) << fileText(dir.path() / ".smmain.err");
    // A chunked body within the limit is taken.
    EXPECT_EQ(rawHttp(port, chunkedChange("Lot 8")).status, 200);
    std::vector<int> slow;
    for (int i = 0; i < 8; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        const std::string start =
            "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
            "\r\nX-Slow: 1\r\n";
        ASSERT_GT(::send(fd, start.data(), start.size(), MSG_NOSIGNAL), 0);
        slow.push_back(fd);
    }
    for (int i = 0; i < 3; ++i) {
        const HttpAnswer ninth = get("/api/state");
        EXPECT_EQ(ninth.status, 200);
        for (const int fd : slow) ::send(fd, "X-More: 1\r\n", 11, MSG_NOSIGNAL);
    }
    server.signal(SIGTERM);
    // Far longer than stopping takes: the limit only keeps a hang from hanging the test.
    const SmmainResult r = server.waitAtMost(std::chrono::seconds(20));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("stopped serving"), std::string::npos) << r.out;
    for (const int fd : slow) ::close(fd);
}

// The page shows smmain check's findings beside the element they concern, in check's words:
// an element without a size, one of a negative size, a PDF417 symbol taller than its box, and
// the sheet's own (a stock the page contradicts) under the label.
TEST(LabelSessionTest, EachElementShowsTheLinesCheckWritesForIt) {
    const TempDir dir;
    const std::filesystem::path file = dir.path() / "label.json";
    const auto text = [](const std::string& name, Json properties) {
        Json p = {{"PLeft", 100}, {"PTop", 100}, {"PWidth", 2000}, {"PHeight", 1000}};
        p.update(properties);
        return Json{{"name", name}, {"class", "AutoText"}, {"tag", "P"}, {"properties", p}};
    };
    Json symbol = text("Symbol", {{"PWidth", 3000},
                                  {"PHeight", 600},
                                  {"FontMaximum", 60},
                                  {"Font",
                                   {{"Name", "BW Bars"},
                                    {"Size", 3},
                                    {"Bold", false},
                                    {"Italic", false},
                                    {"Underline", false},
                                    {"Strikethrough", false},
                                    {"Charset", 0}}}});
    std::string accents = "!-!*";
    for (int i = 0; i < 300; ++i) accents += "é";
    symbol["set"] = {{"Text", accents}};
    const Json label = {{"format", "bwctrls-label"},
                        {"version", 1},
                        {"page", {{"printer", "PDF"}, {"stock", "a4 24 up"}, {"across", 2}}},
                        {"controls",
                         {text("Flat", {{"PHeight", 0}, {"text", "Lot 41"}}),
                          text("Back", {{"PWidth", -500}, {"text", "Back"}}), symbol}}};
    std::ofstream(file) << label.dump(2);

    std::ostringstream report;
    host::CheckOptions options;
    options.file = file;
    host::CheckCommand::run(options, report);
    // Each line of the report, by whom it concerns.
    std::map<std::string, Json> lines;
    static const std::regex checked(R"re(^(OK|WARN|FAIL) +("([^"]*)"|label|page): (.*)$)re");
    std::istringstream in(report.str());
    for (std::string line; std::getline(in, line);)
        if (std::smatch m; std::regex_match(line, m, checked))
            lines[m[3].matched ? m[3].str() : "label"].push_back(
                {{"verdict", m[1].str()}, {"text", m[4].str()}});

    host::LabelSession session(file, dir.path());
    const Json summary = session.summary();
    for (const Json& e : summary["elements"]) {
        SCOPED_TRACE(e["name"].get<std::string>());
        EXPECT_EQ(e["findings"], lines[e["name"]]);
    }
    EXPECT_EQ(summary["findings"], lines["label"]);

    const auto shown = [&](std::size_t index) {
        return summary["elements"][index]["findings"].dump();
    };
    using ::testing::HasSubstr;
    EXPECT_THAT(shown(0), HasSubstr(R"("verdict":"FAIL","text":"size: PHeight is 0 twips)"));
    EXPECT_THAT(shown(1),
                HasSubstr(R"("verdict":"FAIL","text":"size: PWidth is -500 twips, expecting 0)"));
    EXPECT_THAT(shown(2), HasSubstr(R"("verdict":"FAIL","text":"size: the symbol is )"));
    EXPECT_THAT(summary["findings"].dump(), HasSubstr(R"("verdict":"WARN","text":"stock: )"));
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
