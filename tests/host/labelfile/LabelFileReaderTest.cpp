// The label-file reader's size cap and a missing file; odd files (pipes, devices, folders) are
// tested through smmain, where a hang would show.

#include "host/labelfile/LabelFileReader.h"

#include "host/labelfile/LabelFileError.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace bw::host {
namespace {

TEST(LabelFileReader, ReadsUpToTheCapAndRefusesMore) {
    const test::TempDir dir;
    const std::filesystem::path file = dir.path() / "label.json";
    std::ofstream(file) << "{}";
    EXPECT_EQ(LabelFileReader::read(file), "{}");

    // Sparse: no disk space is used for the zeros.
    std::filesystem::resize_file(file, LabelFileReader::largestFile);
    EXPECT_EQ(LabelFileReader::read(file).size(), LabelFileReader::largestFile);
    std::filesystem::resize_file(file, LabelFileReader::largestFile + 1);
    try {
        LabelFileReader::read(file);
        ADD_FAILURE() << "a file past the cap was read";
    } catch (const LabelFileError& e) {
        EXPECT_NE(e.problem().find("larger than a label file may be (16 MiB)"), std::string::npos)
            << e.what();
    }

    EXPECT_EQ(LabelFileReader::readIfPresent(dir.path() / "gone.json"), std::nullopt);
    EXPECT_THROW(LabelFileReader::read(dir.path() / "gone.json"), LabelFileError);
}

} // namespace
} // namespace bw::host
