// Counter saves: requests are remembered and written back in one durable write; a rollback
// puts the file back byte for byte.

#include "host/labelfile/CounterSaver.h"

#include "host/labelfile/CounterReservation.h"
#include "host/labelfile/LabelFile.h"
#include "support/FileText.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace bw::host {
namespace {

using test::fileText;

TEST(CounterSaverTest, ManyRequestsAreWrittenOnceAtCommitAndCanBeRolledBack) {
    test::TempDir dir;
    test::RecordingHost host;
    // The data directory points into the temporary folder, so nothing outside it is read or
    // written.
    host.setDataDirectory(dir.withSeparator());
    const std::filesystem::path file = dir.path() / "label.json";
    // The test works on a copy, so the example in the source tree is never changed.
    std::filesystem::copy_file(std::filesystem::path(BW_SOURCE_DIR) / "examples/food-label.json",
                               file);
    const std::string original = fileText(file);

    LabelFile label(file, host);
    CounterSaver saver(label);
    // Each "PlsSaveMe" event an element raises becomes one save request for that element's index.
    // The saver only counts requests; the file is written at commit.
    label.setEventListener([&](std::size_t index, std::string_view event) {
        if (event == "PlsSaveMe") saver.request(index);
    });
    // Three increments raise three requests, but nothing reaches the file until commit.
    for (int i = 0; i < 3; ++i) label.object(3).callMethod("DoLabelIncrement", {});
    EXPECT_EQ(saver.requests(), 3u);
    EXPECT_TRUE(saver.pending());
    EXPECT_EQ(fileText(file), original) << "nothing is written before the commit";

    saver.commit();
    EXPECT_FALSE(saver.pending());
    const auto saved = nlohmann::json::parse(fileText(file));
    // "Lot [+]0041" advanced three times gives 0044. Both the stored template and the rendered
    // text are written back.
    EXPECT_EQ(saved["controls"][3]["set"]["Text"], "Lot [+]0044");
    EXPECT_EQ(saved["controls"][3]["properties"]["text"], "Lot 0044");
    // Reloading shows that the committed file reads back with the advanced counter.
    LabelFile reloaded(file, host);
    EXPECT_EQ(reloaded.object(3).getProperty("Text").toString().value(), "Lot [+]0044");

    // Rollback after a commit restores the original bytes, not just the original values.
    saver.rollback();
    EXPECT_EQ(fileText(file), original);
}

TEST(CounterSaverTest, ReservationSavesTheCountersARunWillEndWith) {
    test::TempDir dir;
    test::RecordingHost host;
    host.setDataDirectory(dir.withSeparator());
    const std::filesystem::path file = dir.path() / "label.json";
    auto j = nlohmann::ordered_json::parse(
        fileText(std::filesystem::path(BW_SOURCE_DIR) / "examples/food-label.json"));
    j["controls"][3]["set"]["Text"] = "Lot [+]0041 No.[++]000001 Box [++0]07";
    std::ofstream(file) << j.dump(2);

    // The label is const, and the counters reserve() saves are read back from the file on disk.
    const LabelFile label(file, host);
    CounterReservation::reserve(label, 3);
    // Three impressions, one label step, the resettable counter back where it started.
    const auto saved = nlohmann::json::parse(fileText(file));
    // With three impressions, the [++] counter goes from 000001 to 000004, and [+]0041 moves one
    // step to 0042.
    EXPECT_EQ(saved["controls"][3]["set"]["Text"], "Lot [+]0042 No.[++]000004 Box [++0]07");
    // The label being printed is not touched, and the design view setting is kept.
    EXPECT_EQ(saved["controls"][3]["properties"].count("AutoRefresh"), 0u);
    LabelFile reloaded(file, host);
    // AutoRefresh still reads true after reloading, because the reservation added no AutoRefresh
    // key to the saved properties.
    EXPECT_TRUE(reloaded.element(3).AutoRefresh());
}

} // namespace
} // namespace bw::host
