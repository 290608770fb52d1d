// The front-of-pack example as a user prints it: every lozenge in its light colour on the
// rendered label, every value printed, and the label files that must not print as they stand.

#include "host/SmmainProcess.h"
#include "support/FileText.h"
#include "support/TempDir.h"

#include <cairo.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace bw::test {
namespace {

const std::filesystem::path example =
    std::filesystem::path(BW_SOURCE_DIR) / "examples" / "front-of-pack.json";

struct Rgb {
    int r, g, b;
};

// The colour of one pixel of a PNG file.
Rgb pixelOf(const std::filesystem::path& png, int x, int y) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    Rgb out{-1, -1, -1};
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        std::uint32_t px;
        std::memcpy(&px,
                    cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4,
                    4);
        out = {static_cast<int>((px >> 16) & 0xFF), static_cast<int>((px >> 8) & 0xFF),
               static_cast<int>(px & 0xFF)};
    }
    cairo_surface_destroy(s);
    return out;
}

class FrontOfPackLabelTest : public ::testing::Test {
protected:
    SmmainResult smmain(std::vector<std::string> args) {
        return SmmainProcess(dir.path(), std::move(args),
                             {"BWCTRLS_REGISTRY=" + (dir.path() / "registry").string()})
            .run();
    }
    SmmainResult print(const nlohmann::json& label) {
        std::ofstream(dir.path() / "label.json") << label.dump(2);
        return smmain({"print", (dir.path() / "label.json").string(), "-n", "1", "-o", "out.pdf"});
    }
    TempDir dir;
};

TEST_F(FrontOfPackLabelTest, EveryLozengeShowsItsLightOnAFreshInstallation) {
    const SmmainResult r = smmain({"preview", example.string(), "-o", "front.png", "--dpi", "144"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("Could not load"), std::string::npos) << r.err;
    // The panel stands at (120, 900) twips; lozenge i is 1188 twips wide from 150 + i x 1188
    // and its foot, below the percentage, lies 2250 twips down the panel.
    const Rgb lights[] = {
        {255, 255, 255}, {244, 174, 45}, {244, 36, 53}, {144, 211, 7}, {144, 211, 7}};
    for (int i = 0; i < 5; ++i) {
        const int x = (150 + i * 1188 + 594) / 10; // 144 dpi: 10 twips a pixel
        const int y = (900 + 2250) / 10;
        const Rgb got = pixelOf(dir.path() / "front.png", x, y);
        EXPECT_NEAR(got.r, lights[i].r, 8) << "lozenge " << i;
        EXPECT_NEAR(got.g, lights[i].g, 8) << "lozenge " << i;
        EXPECT_NEAR(got.b, lights[i].b, 8) << "lozenge " << i;
    }
}

TEST_F(FrontOfPackLabelTest, ComputedLightsShowOnTheRenderedLabel) {
    const auto computed = example.parent_path() / "granola-front-fop.json";
    const SmmainResult r =
        smmain({"preview", computed.string(), "-o", "front.png", "--dpi", "144"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
    // Per 100 g: fat 16.2 g, saturates 3.1 g, sugars 18.4 g amber; salt 0.25 g green.
    const Rgb lights[] = {
        {255, 255, 255}, {244, 174, 45}, {244, 174, 45}, {244, 174, 45}, {144, 211, 7}};
    for (int i = 0; i < 5; ++i) {
        const Rgb got =
            pixelOf(dir.path() / "front.png", (150 + i * 1188 + 594) / 10, (900 + 2250) / 10);
        EXPECT_NEAR(got.r, lights[i].r, 8) << "lozenge " << i;
        EXPECT_NEAR(got.g, lights[i].g, 8) << "lozenge " << i;
        EXPECT_NEAR(got.b, lights[i].b, 8) << "lozenge " << i;
    }
    nlohmann::json bad = nlohmann::json::parse(fileText(computed));
    bad["controls"][1]["calls"][0]["args"][0] = R"({"fat": 16.2, "salt": "low"})";
    const SmmainResult refused = print(bad);
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_NE(refused.err.find("$.controls[1].calls[0]: SetNutrients failed: SetNutrients: "
                               "$.salt: expected a number"),
              std::string::npos)
        << refused.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.pdf"));
}

TEST_F(FrontOfPackLabelTest, PrintsEveryValueAndRefusesBadCallsByTheirPath) {
    const nlohmann::json front = nlohmann::json::parse(fileText(example));
    SmmainResult r = print(front);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
    const std::string command = "pdftotext -layout '" + (dir.path() / "out.pdf").string() + "' '" +
                                (dir.path() / "out.txt").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string text = fileText(dir.path() / "out.txt");
    for (const char* word : {"Each 45g serving contains", "812kJ", "193kcal", "7.7g", "HIGH", "16%",
                             "of an adult's reference intake"})
        EXPECT_NE(text.find(word), std::string::npos) << word << " in:\n" << text;

    struct Case {
        std::size_t call;
        const char* args;
        const char* expected;
    } cases[] = {
        {6, "0^1^2^3^4", "$.controls[1].calls[6]: SetColorCodes failed: Subscript out of range"},
        {3, "^7.7g", "$.controls[1].calls[3]: SetValues failed: SetValues needs 5 parts"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(dir.path() / "out.pdf");
        nlohmann::json bad = front;
        bad["controls"][1]["calls"][c.call]["args"][0] = c.args;
        r = print(bad);
        EXPECT_EQ(r.exitCode, 3) << c.expected;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.pdf"));
    }

    nlohmann::json unlit = front;
    unlit["controls"][1]["calls"].erase(6);
    r = print(unlit);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(
        r.err.find("$.controls[1]: RDI \"DailyAmounts\" has no SetNutrients or SetColorCodes call"),
        std::string::npos)
        << r.err;
}

} // namespace
} // namespace bw::test
