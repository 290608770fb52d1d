// An editor's changes carried over to the document as it is on disk now: what only one side
// changed keeps that side's value, a value both changed differently is a conflict naming both.

#include "host/labelfile/DocumentMerge.h"

#include <gtest/gtest.h>

namespace bw::host {
namespace {

using Json = DocumentMerge::Json;

const Json start = Json::parse(R"({
  "page": {"across": 2},
  "controls": [
    {"name": "Product", "properties": {"text": "Granola", "PLeft": 120}},
    {"name": "Lot", "set": {"Text": "Lot [+]0071"}, "properties": {"PLeft": 3100}}
  ]})");

TEST(DocumentMerge, KeepsWhatOnlyOneSideChangedAndNamesWhatBothDid) {
    Json edited = start;
    edited["controls"][0]["properties"]["text"] = "Muesli";
    edited["controls"][1]["properties"].erase("PLeft");
    edited["controls"][1]["properties"]["PTop"] = 90;
    Json disk = start;
    disk["controls"][1]["set"]["Text"] = "Lot [+]32838"; // a print run's counter
    disk["page"]["across"] = 3;

    const DocumentMerge::Result r = DocumentMerge::merge(start, edited, disk, false);
    EXPECT_TRUE(r.conflicts.empty());
    EXPECT_EQ(r.merged["controls"][0]["properties"]["text"], "Muesli");
    EXPECT_EQ(r.merged["controls"][1]["set"]["Text"], "Lot [+]32838");
    EXPECT_EQ(r.merged["page"]["across"], 3);
    EXPECT_FALSE(r.merged["controls"][1]["properties"].contains("PLeft"));
    EXPECT_EQ(r.merged["controls"][1]["properties"]["PTop"], 90);
    EXPECT_EQ(r.applied.size(), 3u);

    // Both changed the product's text: the disk's stays unless the editor's is asked for.
    disk["controls"][0]["properties"]["text"] = "Granola Deluxe";
    const DocumentMerge::Result kept = DocumentMerge::merge(start, edited, disk, false);
    ASSERT_EQ(kept.conflicts.size(), 1u);
    EXPECT_EQ(kept.conflicts[0].path, "$.controls[Product].properties.text");
    EXPECT_EQ(kept.conflicts[0].editor, Json("Muesli"));
    EXPECT_EQ(kept.conflicts[0].disk, Json("Granola Deluxe"));
    EXPECT_EQ(kept.merged["controls"][0]["properties"]["text"], "Granola Deluxe");
    const DocumentMerge::Result over = DocumentMerge::merge(start, edited, disk, true);
    EXPECT_EQ(over.merged["controls"][0]["properties"]["text"], "Muesli");
    EXPECT_EQ(over.merged["controls"][1]["set"]["Text"], "Lot [+]32838");

    // The same change on both sides is none.
    disk["controls"][0]["properties"]["text"] = "Muesli";
    EXPECT_TRUE(DocumentMerge::merge(start, edited, disk, false).conflicts.empty());
}

TEST(DocumentMerge, FindsControlsByNameWhereverTheDiskHasThem) {
    Json edited = start;
    edited["controls"][1]["properties"]["PLeft"] = 3300;
    Json disk = start;
    std::swap(disk["controls"][0], disk["controls"][1]);
    const DocumentMerge::Result moved = DocumentMerge::merge(start, edited, disk, false);
    EXPECT_TRUE(moved.conflicts.empty());
    EXPECT_EQ(moved.merged["controls"][0]["properties"]["PLeft"], 3300);
    EXPECT_EQ(moved.merged["controls"][1]["properties"]["PLeft"], 120);
    ASSERT_EQ(moved.applied.size(), 1u);
    EXPECT_EQ(DocumentMerge::pathText(moved.applied[0].first), "$.controls[0].properties.PLeft");

    // A control the disk no longer has cannot take the change: a conflict, whoever wins.
    disk["controls"].erase(0);
    for (const bool editorWins : {false, true}) {
        const DocumentMerge::Result gone = DocumentMerge::merge(start, edited, disk, editorWins);
        ASSERT_EQ(gone.conflicts.size(), 1u);
        EXPECT_EQ(gone.conflicts[0].disk, std::nullopt);
        EXPECT_EQ(gone.merged, disk);
    }
}

// A designer adds, removes and reorders controls while a print run moves a counter and another
// program adds a control: the editor's arrangement, the disk's values.
TEST(DocumentMerge, AddedRemovedAndMovedControlsKeepTheDisksCounters) {
    Json edited = start;
    edited["controls"].push_back({{"name", "Price"}, {"properties", {{"text", "2.99"}}}});
    std::swap(edited["controls"][1], edited["controls"][2]); // Product, Price, Lot
    Json disk = start;
    disk["controls"][1]["set"]["Text"] = "Lot [+]32838";
    disk["controls"].push_back({{"name", "Logo"}});

    const std::string diskText = disk.dump(2) + "\n";
    const DocumentMerge::Result r = DocumentMerge::merge(start, edited, disk, false);
    EXPECT_TRUE(r.conflicts.empty());
    ASSERT_EQ(r.merged["controls"].size(), 4u);
    EXPECT_EQ(r.merged["controls"][0]["name"], "Product");
    EXPECT_EQ(r.merged["controls"][1]["name"], "Price");
    EXPECT_EQ(r.merged["controls"][2]["set"]["Text"], "Lot [+]32838");
    EXPECT_EQ(r.merged["controls"][3]["name"], "Logo");
    EXPECT_EQ(Json::parse(DocumentMerge::patchedText(diskText, r)), r.merged);

    // Removing the control whose counter a run moved meanwhile is a conflict: the run's
    // counter stays unless the editor's removal is asked for.
    Json removed = start;
    removed["controls"].erase(1);
    const DocumentMerge::Result kept = DocumentMerge::merge(start, removed, disk, false);
    ASSERT_EQ(kept.conflicts.size(), 1u);
    EXPECT_EQ(kept.conflicts[0].path, "$.controls[Lot]");
    EXPECT_EQ(kept.merged["controls"].size(), 3u);
    EXPECT_EQ(DocumentMerge::merge(start, removed, disk, true).merged["controls"].size(), 2u);
    // Removed where the disk did not change it: gone, no conflict.
    const DocumentMerge::Result plain = DocumentMerge::merge(start, removed, start, false);
    EXPECT_TRUE(plain.conflicts.empty());
    EXPECT_EQ(plain.merged["controls"].size(), 1u);
}

} // namespace
} // namespace bw::host
