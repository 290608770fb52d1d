/*
 * Tests the RDI panel in two layers. The free function layOutRdi turns a panel size, a flag, an
 * orientation and a colour-word flag into an RdiLayout summary and fills an RdiFrames set, and is
 * checked against worked numbers. The panel object is driven through a fixture that prints to a
 * tracing twip page and reads back the strings drawn. The fixture's recording host uses a
 * temporary directory as its data directory, so light pictures and the error log land there, and
 * message boxes and font dialogs are captured for inspection. Caret-list setters are checked to
 * refuse bad input whole and keep their earlier values.
 */
#include "nutrition/panels/RDI.h"

#include "framework/base/HostError.h"
#include "framework/base/Rounding.h"
#include "framework/component/ChangeRecorder.h"
#include "framework/gdi/TraceLog.h"
#include "support/FileText.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"
#include "support/TwipContext.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace bw;
using ::testing::HasSubstr;

namespace {

class RDITest : public ::testing::Test {
protected:
    RDITest() {
        // The data directory is set before the panel is created, so the panel never sees the host
        // without one.
        host.setDataDirectory(data.withSeparator());
        panel = std::make_unique<RDI>(host);
        // Only the first slot of the site is filled, with the change recorder; the other two stay
        // null.
        panel->setSite({&changes, nullptr, nullptr});
    }
    // Sets both print dimensions; the layout tests pass the same numbers straight to layOutRdi.
    void size(int w, int h) {
        panel->setPWidth(w);
        panel->setPHeight(h);
    }
    // Every TextOut of a print, as "text" in call order.
    std::vector<std::string> printedTexts() {
        // Each call prints to a fresh tracing page, so the trace read below holds this print's
        // calls only.
        const auto page = test::TwipContext::trace();
        panel->LPrint(page);
        std::vector<std::string> out;
        for (const TraceCall& c : gdi::GetTrace(page)->named("TextOut"))
            out.push_back(c.text.substr(0, c.text.rfind('|')));
        return out;
    }
    // Snapshot of every lozenge's displayed image path, compared before and after a refused setter
    // to prove nothing moved.
    std::array<std::string, lozengeCount> pictures() {
        std::array<std::string, lozengeCount> out;
        for (std::size_t i = 0; i < lozengeCount; ++i) out[i] = panel->Lozenge(i).DisplayImage();
        return out;
    }
    // Light pictures are looked up and installed under RDIGraphics inside the fixture's data
    // directory.
    std::string file(std::string_view name) {
        return data.withSeparator() + "RDIGraphics/" + std::string(name);
    }

    // Members are destroyed in reverse order, so the panel goes first, before the change recorder
    // and host it was given, and the temporary directory goes last.
    test::TempDir data;
    test::RecordingHost host;
    ChangeRecorder changes;
    std::unique_ptr<RDI> panel;
};

// EXPECT_FLOAT_EQ allows a few units in the last place, so float geometry such as 0.15 x 1188 can
// be compared with the printed decimal literals.
void expectFrame(const RdiFrame& f, float left, float top, float width, float height,
                 std::string_view what) {
    EXPECT_FLOAT_EQ(f.left, left) << what;
    EXPECT_FLOAT_EQ(f.top, top) << what;
    EXPECT_FLOAT_EQ(f.width, width) << what;
    EXPECT_FLOAT_EQ(f.height, height) << what;
}

} // namespace

TEST(RDIGeometry, WorkedExampleInNormalOrientation) {
    RdiFrames f;
    const RdiLayout l = layOutRdi({6000, 2940, true, orientations::Normal, true}, f);
    // l.o of 30 comes off each side: 6000 - 60 leaves the inner width 5940 and 2940 - 60 the inner
    // height 2880.
    EXPECT_EQ(l.o, 30);
    EXPECT_EQ(l.iw, 5940);
    EXPECT_EQ(l.ih, 2880);
    EXPECT_EQ(l.lozengeLength, 1920);
    // The pitch is the inner width shared by five lozenges, 5940 / 5 = 1188, so lozenge 4 starts
    // at 30 + 4 x 1188 = 4782.
    EXPECT_EQ(l.lozengePitch, 1188);
    // Rows start 30 below the header, which runs from 30 to 390.
    EXPECT_EQ(l.rowStart, 420);
    expectFrame(f.header, 30, 30, 5940, 360, "header");
    expectFrame(f.footer, 30, 2400, 5940, 480, "footer");
    expectFrame(f.lozenge[0], 30, 420, 1188, 1920, "lozenge 0");
    expectFrame(f.lozenge[4], 4782, 420, 1188, 1920, "lozenge 4");
    // Across, inside the rounded outline: 0.15 P from it at the ends, 0.1 P in the middle.
    expectFrame(f.title[0], 208.2f, 612, 831.6f, 288, "title 0");
    // Down the lozenge the parts are fractions of L = 1920 from row start 420: title at 0.1 L
    // (612) for 0.15 L (288), value at 0.25 L (900) for 0.28 L (537.6), colour word 0.1 L (192)
    // under it, percent at 0.66 L (1687.2) for 0.25 L (480).
    expectFrame(f.value[0], 148.8f, 900, 950.4f, 537.6f, "value 0");
    expectFrame(f.colorText[0], 148.8f, 1437.6f, 950.4f, 192, "colour word 0");
    expectFrame(f.percent[0], 208.2f, 1687.2f, 831.6f, 480, "percent 0");
    // The energy block covers value and colour word together: 537.6 + 192 = 729.6, which is 0.38
    // L.
    expectFrame(f.energyValues, 148.8f, 900, 950.4f, 729.6f, "energy values");
}

TEST(RDIGeometry, HiddenColourWordsGiveTheValuesTheirPlaceAndKeepThePercentage) {
    RdiFrames f;
    layOutRdi({6000, 2940, true, orientations::Normal, false}, f);
    // With the colour words hidden the value takes their 0.1 L as well, reaching the same 0.38 L
    // as the energy block, while the colour-word frame collapses to nothing.
    EXPECT_FLOAT_EQ(f.value[2].height, 0.38f * 1920);
    EXPECT_EQ(f.colorText[2].width, 0);
    EXPECT_EQ(f.colorText[2].height, 0);
    // 0.66 L to 0.91 L from the lozenge's start.
    EXPECT_NEAR(f.percent[2].top - 420, 0.66 * 1920, 0.01);
    EXPECT_NEAR(f.percent[2].top + f.percent[2].height - 420, 0.91 * 1920, 0.01);
}

TEST(RDIGeometry, EveryOrientationKeepsTheLozengesInsideThePanel) {
    struct Case {
        std::int16_t orientation;
        float w, h;
    } cases[] = {{orientations::Normal, 6000, 2940},
                 {orientations::UpSideDown, 6000, 2940},
                 {orientations::down, 2940, 6000},
                 {orientations::Up, 2940, 6000}};
    // Sideways cases swap width and height, so each case has the same reading length and the
    // lozenge length stays 1920.
    for (const Case& c : cases) {
        RdiFrames f;
        const RdiLayout l = layOutRdi({c.w, c.h, true, c.orientation, true}, f);
        ASSERT_TRUE(l.placed) << c.orientation;
        EXPECT_EQ(l.lozengeLength, 1920) << c.orientation;
        for (std::size_t i = 0; i < lozengeCount; ++i) {
            const RdiFrame& z = f.lozenge[i];
            EXPECT_GE(z.left, 30) << c.orientation << " lozenge " << i;
            EXPECT_GE(z.top, 30) << c.orientation << " lozenge " << i;
            EXPECT_LE(z.left + z.width, c.w - 30) << c.orientation << " lozenge " << i;
            EXPECT_LE(z.top + z.height, c.h - 30) << c.orientation << " lozenge " << i;
            // Every text frame must sit inside its lozenge; the 0.01 slack absorbs float rounding
            // in sums like left plus width.
            for (const RdiFrame* r : {&f.title[i], &f.value[i], &f.colorText[i], &f.percent[i]}) {
                EXPECT_GE(r->left, z.left) << c.orientation;
                EXPECT_GE(r->top, z.top) << c.orientation;
                EXPECT_LE(r->left + r->width, z.left + z.width + 0.01f) << c.orientation;
                EXPECT_LE(r->top + r->height, z.top + z.height + 0.01f) << c.orientation;
            }
        }
        // The energy lines cover the energy value and its colour word.
        const RdiFrame& e = f.energyValues;
        const RdiFrame& v = f.value[0];
        const RdiFrame& w = f.colorText[0];
        // Only the top-left corner is compared: the energy frame starts at whichever of the value
        // and colour word comes first.
        EXPECT_FLOAT_EQ(std::min(v.left, w.left), e.left) << c.orientation;
        EXPECT_FLOAT_EQ(std::min(v.top, w.top), e.top) << c.orientation;
    }
    // Lozenge 0 is at the right when upside down, at the bottom when turned up.
    RdiFrames f;
    // The same RdiFrames is reused; each call rewrites lozenge 0's frame, so each check reads that
    // call's result.
    layOutRdi({6000, 2940, true, orientations::UpSideDown, true}, f);
    EXPECT_FLOAT_EQ(f.lozenge[0].left, 4782);
    layOutRdi({2940, 6000, true, orientations::Up, true}, f);
    EXPECT_GT(f.lozenge[0].top, f.lozenge[4].top);
}

TEST(RDIGeometry, OrientationsFourAndFiveSizeTurnedAndPlaceNothing) {
    RdiFrames f;
    // Marker positions 77 and 88 that no layout would produce, so any write to them shows up.
    f.title[1].left = 77;
    f.title[1].top = 88;
    for (std::int16_t o : {std::int16_t{4}, std::int16_t{5}}) {
        const RdiLayout l = layOutRdi({2940, 6000, true, o, true}, f);
        EXPECT_FALSE(l.placed);
        EXPECT_EQ(l.lozengeLength, 1920);
        // 288 is 0.15 x 1920, the title's extent along the lozenge, landing in width because the
        // panel is sized turned.
        EXPECT_FLOAT_EQ(f.title[1].width, 288); // along the lozenge, turned
        EXPECT_EQ(f.title[1].left, 77);
        EXPECT_EQ(f.title[1].top, 88);
    }
    // 60 wide less 2 x 30 leaves an inner width of 0, so the layout reports itself empty.
    EXPECT_TRUE(layOutRdi({60, 500, true, 0, true}, f).empty); // inner width 0
}

TEST_F(RDITest, WorkedExamplePrintsAtWholeTwipsAndNeverTheEnergyColourWord) {
    size(6000, 2940);
    panel->SetColorTexts("LOW^MED^HIGH^LOW^LOW");
    panel->SetValues("first^3.0g^1.3g^5.0g^0.2g");
    const auto texts = printedTexts();
    // Printed positions are whole twips: 1687.2 becomes 1687, 208.2 becomes 208 and 729.6 becomes
    // 730.
    EXPECT_EQ(panel->Percent(0).PTop(), 1687);
    EXPECT_EQ(panel->Percent(0).PLeft(), 208); // 0.15 P inside the outline
    EXPECT_EQ(panel->Lozenge(4).PLeft(), 4782);
    EXPECT_EQ(panel->EnergyValues().PHeight(), 730);
    // No drawn string still holds a caret, so the list was split before printing.
    EXPECT_THAT(texts, ::testing::Not(::testing::Contains("LOW^")));
    // LOW is given to lozenges 0, 3 and 4; only two are drawn because lozenge 0's word is never
    // printed.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "LOW"), 2); // FAT's and SALT's, not ENERGY's
    // The energy value prints before the energy lines, in the same place.
    const auto value = std::find(texts.begin(), texts.end(), "first");
    const auto kj = std::find(texts.begin(), texts.end(), "0kj");
    ASSERT_NE(value, texts.end());
    ASSERT_NE(kj, texts.end());
    EXPECT_LT(value, kj);
}

TEST_F(RDITest, ColourCodesAreAppliedWholeOrNotAtAll) {
    size(6000, 2940);
    printedTexts();
    const auto before = pictures();
    // By default lozenge 0's percent cell is white and the other four carry code 3's colour,
    // matching the codes 0, 3, 3, 3, 3 checked below.
    EXPECT_EQ(panel->Percent(0).BackColor(), 0xFFFFFF);
    for (std::size_t i = 1; i < lozengeCount; ++i)
        EXPECT_EQ(panel->Percent(i).BackColor(), 0x07D390);

    struct Case {
        const char* codes;
        std::int32_t error;
    } bad[] = {{"0^1^2^3^4", err::subscriptOutOfRange},
               {"0^1^2^3^-1", err::subscriptOutOfRange},
               {"0^1^2^3", err::subscriptOutOfRange},
               {"", err::subscriptOutOfRange},
               {"0^1^2^3^40000", err::overflow}};
    for (const Case& c : bad) {
        try {
            panel->SetColorCodes(c.codes);
            ADD_FAILURE() << "accepted " << c.codes;
        } catch (const HostError& e) {
            EXPECT_EQ(e.number(), c.error) << c.codes;
        }
        // After each refusal pictures, codes and cell colours are exactly as before, so no code
        // was applied before the failing one was found.
        EXPECT_EQ(pictures(), before) << c.codes;
        EXPECT_EQ(panel->colorCodes(), (std::array<std::int32_t, 5>{0, 3, 3, 3, 3})) << c.codes;
        EXPECT_EQ(panel->Percent(4).BackColor(), 0x07D390) << c.codes;
    }

    // Leading numbers: spaces skipped, decimals rounded halves to even, words read as 0.
    panel->SetColorCodes(" 1^2.5^amber^1e0^3");
    // Traced: " 1" skips its space to 1, "2.5" rounds half to even to 2, "amber" reads as 0, "1e0"
    // gives 1, "3" stays 3.
    EXPECT_EQ(panel->colorCodes(), (std::array<std::int32_t, 5>{1, 2, 0, 1, 3}));
    // Code 2 shows the amber picture; code 1 colours lozenge 0's percent cell and code 2 lozenge
    // 1's.
    EXPECT_EQ(panel->Lozenge(1).DisplayImage(), file("Amber.BMP"));
    EXPECT_EQ(panel->Percent(0).BackColor(), 0x3524F4);
    EXPECT_EQ(panel->Percent(1).BackColor(), 0x2DAEF4);
    EXPECT_EQ(panel->LightFile(4), "");
}

TEST_F(RDITest, SplittingOperationsRefuseTooFewPartsAndChangeNothing) {
    panel->SetTitles("A^B^C^D^E");
    panel->SetFooter("line one^line two");
    using Set = void (RDI::*)(std::string_view);
    struct Case {
        Set set;
        const char* text;
    } bad[] = {{&RDI::SetTitles, "x^y^z^w"},    {&RDI::SetValues, "1g"},
               {&RDI::SetPercents, ""},         {&RDI::SetFooter, "only one"},
               {&RDI::SetEnergyValues, "9kj"},  {&RDI::SetColorTexts, ""},
               {&RDI::SetColorTexts, "LOW^MED"}};
    for (const Case& c : bad) {
        try {
            ((*panel).*c.set)(c.text);
            ADD_FAILURE() << "accepted \"" << c.text << "\"";
        } catch (const HostError& e) {
            EXPECT_EQ(e.number(), err::subscriptOutOfRange) << c.text;
            EXPECT_THAT(e.what(), HasSubstr("keeps what it had"));
        }
    }
    // After the loop every target still holds what it had: the titles set above, the footer lines,
    // and the defaults 0g, 0%, 0kj, 0kcal and ColorText(1).
    EXPECT_EQ(panel->Title(3).Text(), "D");
    EXPECT_EQ(panel->Value(0).Text(), "0g");
    EXPECT_EQ(panel->Percent(0).Text(), "0%");
    EXPECT_EQ(panel->Footer().lines(), (std::vector<std::string>{"line one", "line two"}));
    EXPECT_EQ(panel->EnergyValues().lines(), (std::vector<std::string>{"0kj", "0kcal"}));
    EXPECT_EQ(panel->ColorText(1).Text(), "ColorText(1)");
    EXPECT_TRUE(panel->colorTextsShown());

    // Four carets and nothing else hide the colour words; text arrives with CR LF breaks.
    panel->SetColorTexts("^^^^");
    EXPECT_FALSE(panel->colorTextsShown());
    EXPECT_EQ(panel->ColorText(1).Text(), "");
    panel->SetHeader("Each serving\ncontains");
    // A bare LF in the header is stored as CR LF.
    EXPECT_EQ(panel->Header().Text(), "Each serving\r\ncontains");
}

TEST_F(RDITest, PropertiesReachTheirChildrenAndTheSizeLimitsAreHeldInTwips) {
    panel->setFontMinimum(6);
    // The minimum is held at 20 twips per point: 6 pt is 120 twips, and it is read back as 6.
    EXPECT_EQ(panel->fontMinimumTwips(), 120);
    EXPECT_EQ(panel->FontMinimum(), 6);
    EXPECT_EQ(panel->Title(2).FontMinimum(), 6);
    EXPECT_EQ(panel->EnergyValues().FontMinimum(), 6);
    panel->setTextColor(0x0000FF);
    EXPECT_EQ(panel->Header().TextColor(), 0x0000FF);
    // Text colour reaches the header but the colour words keep their own colour 0.
    EXPECT_EQ(panel->ColorText(2).TextColor(), 0);
    FontDesc font;
    font.name = "DejaVu Sans";
    font.size = 9;
    panel->setFont(font);
    EXPECT_EQ(panel->Title(1).Font().name, "DejaVu Sans");
    EXPECT_EQ(panel->Footer().Font().name, "DejaVu Sans");
    // The footer takes the font name but its size comes out as 30.75, not the 9 set on the panel,
    // and the energy lines keep Arial.
    EXPECT_EQ(panel->Footer().Font().size, 30.75);
    EXPECT_EQ(panel->EnergyValues().Font().name, "Arial");
}

TEST_F(RDITest, SavesItsSettingsAndNotItsTexts) {
    panel->setFontMaximum(20);
    panel->setOrientation(orientations::down);
    panel->SetTitles("A^B^C^D^E");
    PropertyBag bag;
    panel->WriteProperties(bag);
    RDI loaded(host);
    loaded.ReadProperties(bag);
    EXPECT_EQ(loaded.FontMaximum(), 20);
    EXPECT_EQ(loaded.orientation(), orientations::down);
    // Title texts are not written: the reloaded panel shows its default first title.
    EXPECT_EQ(loaded.Title(0).Text(), "Energy");
}

TEST_F(RDITest, AFirstPanelInstallsTheLightPicturesAndKeepsTheUsersOwn) {
    std::filesystem::create_directories(data.path() / "RDIGraphics");
    { std::ofstream(file("White.BMP"), std::ios::binary) << "mine"; }
    size(6000, 2940);
    // Setting codes on a sized panel is what installs the missing pictures; each installed one is
    // over 1000 bytes.
    panel->SetColorCodes("0^1^2^3^3");
    for (const char* name : {"Red.BMP", "Amber.BMP", "Green.BMP"}) {
        EXPECT_TRUE(std::filesystem::exists(file(name))) << name;
        EXPECT_GT(std::filesystem::file_size(file(name)), 1000u) << name;
    }
    EXPECT_EQ(std::filesystem::file_size(file("White.BMP")), 4u);
    // Code 1 shows Red.BMP and code 3 Green.BMP.
    EXPECT_EQ(pictures()[1], file("Red.BMP"));
    EXPECT_EQ(pictures()[3], file("Green.BMP"));
}

TEST_F(RDITest, AnUnreadablePictureIsSaidOnceAndThePanelPrintsWithoutIt) {
    std::filesystem::create_directories(data.path() / "RDIGraphics");
    { std::ofstream(file("Red.BMP"), std::ios::binary) << "not a picture"; }
    size(6000, 2940);
    panel->SetColorCodes("0^1^3^3^3");
    std::vector<std::string> texts;
    // Three prints, yet only one message box: the bad picture is reported once, not per print.
    for (int label = 0; label < 3; ++label) texts = printedTexts();
    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_THAT(host.messageBoxes[0].text, HasSubstr("Red.BMP"));
    EXPECT_EQ(panel->Lozenge(1).DisplayImage(), "");
    EXPECT_THAT(texts, ::testing::Not(::testing::Contains("Lozenge(1)")));
    // The lozenge loses its picture but its percent cell still takes code 1's colour.
    EXPECT_EQ(panel->Percent(1).BackColor(), 0x3524F4); // the cell still shows the light
    EXPECT_EQ(panel->Lozenge(2).DisplayImage(), file("Green.BMP"));
}

TEST_F(RDITest, APanelWithNoRoomInsideItsBorderLeavesItsChildrenAndTheDiskAlone) {
    // Both 60 (inner width 0 after the 30 insets) and 0 leave no room, so the layout is empty and
    // no child is sized.
    for (int w : {60, 0}) {
        size(w, 2940);
        printedTexts();
        EXPECT_TRUE(panel->layout().empty) << w;
        EXPECT_EQ(panel->Title(0).PWidth(), 0) << w;
    }
    // An empty panel never creates the pictures folder.
    EXPECT_FALSE(std::filesystem::exists(data.path() / "RDIGraphics"));
}

TEST_F(RDITest, NoTitleComesOutLargerThanSaturates) {
    size(6000, 2940);
    panel->SetTitles("E^F^Saturates^S^X");
    printedTexts();
    // The Saturates title's printed height becomes every other title's font maximum, so none of
    // them prints larger.
    const std::int16_t saturates = panel->Title(2).TextHeight();
    for (std::size_t i : {0u, 1u, 3u, 4u}) {
        EXPECT_EQ(panel->Title(i).FontMaximum(), saturates) << i;
        EXPECT_LE(panel->Title(i).TextHeight(), saturates) << i;
    }
    // The cap is not applied to the title that set it.
    EXPECT_GT(panel->Title(2).FontMaximum(), saturates); // its own limit stays
}

// The dialog changes the panel's own font and colour; the children hear only of the colour.
TEST_F(RDITest, PickfontTakesNameStyleAndColourButNotTheSize) {
    panel->setFontMaximum(20);
    FontChoice chosen;
    chosen.font.name = "DejaVu Serif";
    chosen.font.bold = true;
    chosen.font.size = 40;
    chosen.color = 0x008000;
    // One queued answer: the first pickfont gets it, the second finds none and is treated as
    // cancelled.
    host.fontDialogAnswers.push_back(chosen);
    panel->pickfont();
    ASSERT_EQ(host.fontDialogs.size(), 1u);
    EXPECT_EQ(host.fontDialogs[0].flags, 0x20003);
    // The dialog opens at the panel's font maximum, 20, not at the current font size.
    EXPECT_EQ(host.fontDialogs[0].preset.font.size, 20);
    EXPECT_EQ(panel->Font().name, "DejaVu Serif");
    EXPECT_TRUE(panel->Bold());
    // The chosen size of 40 is ignored; only name, style and colour are taken.
    EXPECT_EQ(panel->FontMaximum(), 20);
    EXPECT_EQ(panel->Header().TextColor(), 0x008000);
    EXPECT_NE(panel->Header().Font().name, "DejaVu Serif");
    EXPECT_TRUE(panel->AutoRefresh());

    panel->pickfont(); // cancelled: nothing changes
    EXPECT_EQ(panel->Font().name, "DejaVu Serif");
    EXPECT_EQ(panel->TextColor(), 0x008000);
}

TEST_F(RDITest, AStoredOrientationFourSizesTheChildrenTurnedAndMovesNone) {
    size(6000, 2940);
    printedTexts();
    const std::int32_t left = panel->Title(1).PLeft();
    const std::int32_t top = panel->Title(1).PTop();
    PropertyBag bag;
    panel->WriteProperties(bag);
    // Writes orientation 4 straight into the bag, with 0 as the second argument, so reading it
    // back takes a stored value the setters are not used for.
    bag.write("orientation", Variant(std::int16_t{4}), Variant(std::int16_t{0}));
    panel->ReadProperties(bag);
    printedTexts();
    EXPECT_FALSE(panel->layout().placed);
    EXPECT_EQ(panel->Title(1).PLeft(), left);
    EXPECT_EQ(panel->Title(1).PTop(), top);
    // Turned: the title's extent along the lozenge is now its width.
    EXPECT_EQ(panel->Title(1).PWidth(), roundToInt(0.15 * panel->layout().lozengeLength));
}

// A panel too long for the 16-bit lozenge length fails its layout: logged under the source
// its log readers know, and left stale so that the next print tries again.
TEST_F(RDITest, AFailedLayoutIsLoggedAndTriedAgain) {
    // A height of 400000 makes a lozenge length too long for 16 bits, so the layout fails.
    size(6000, 400000);
    printedTexts();
    // The failure leaves the layout stale and writes the NlineBox:Reformat source to BWERROR.LOG
    // in the data directory.
    EXPECT_TRUE(panel->layoutStale());
    EXPECT_THAT(test::fileText(data.path() / "BWERROR.LOG"), HasSubstr("NlineBox:Reformat"));
    size(6000, 2940);
    printedTexts();
    // Back at a normal size the next print lays out again and clears the stale flag.
    EXPECT_FALSE(panel->layoutStale());
    EXPECT_EQ(panel->layout().lozengeLength, 1920);
}

TEST_F(RDITest, SetNutrientsComputesEveryLozengeAndTheCaretListsStillOverride) {
    size(6000, 2940);
    // With a 45 g portion, fat 16.2 x 0.45 = 7.29 prints 7.3g, and energy 1850 x 0.45 = 832.5 kJ
    // and 441 x 0.45 = 198.45 kcal print 833kJ and 198kcal.
    panel->SetNutrients(R"({"energy_kj": 1850, "energy_kcal": 441, "fat": 16.2,
        "saturates": 6.1, "sugars": 18.4, "salt": 0.25, "portion_g": 45})");
    EXPECT_EQ(panel->colorCodes(),
              (std::array<std::int32_t, 5>{Lights::WHITE, Lights::AMBER, Lights::RED, Lights::AMBER,
                                           Lights::GREEN}));
    EXPECT_EQ(panel->Value(1).Text(), "7.3g");
    EXPECT_EQ(panel->Value(2).Text(), "2.7g");
    EXPECT_EQ(panel->ColorText(2).Text(), "HIGH");
    EXPECT_EQ(panel->ColorText(4).Text(), "LOW");
    EXPECT_EQ(panel->Percent(2).Text(), "14%");
    EXPECT_EQ(panel->Percent(2).BackColor(), 0x3524F4);
    EXPECT_EQ(panel->Percent(4).BackColor(), 0x07D390);
    EXPECT_EQ(panel->Header().Text(), "Each 45g portion contains");
    const auto texts = printedTexts();
    for (const char* t : {"833kJ", "198kcal", "MED", "HIGH", "LOW", "10%"})
        EXPECT_THAT(texts, ::testing::Contains(t)) << t;

    // Caret codes override the computed lights; lozenge 2 becomes green and, since SetNutrients
    // chose its word, that word changes with it.
    panel->SetColorCodes("0^3^3^1^3");
    EXPECT_EQ(panel->colorCodes()[2], Lights::GREEN);
    // The words SetNutrients chose follow the lights: a red lozenge never says LOW.
    EXPECT_EQ(panel->ColorText(2).Text(), "LOW");
    EXPECT_EQ(panel->ColorText(3).Text(), "HIGH");
    // Once the host sets its own words, later code changes leave them alone.
    panel->SetColorTexts(" ^A^B^C^D");
    panel->SetColorCodes("0^3^3^3^3");
    EXPECT_EQ(panel->ColorText(3).Text(), "C"); // the host's own words stay
    panel->SetValues("^1g^2g^3g^4g");
    EXPECT_EQ(panel->Value(2).Text(), "2g");

    try {
        // An unknown key is refused and named by its JSON path.
        panel->SetNutrients(R"({"fat": 1, "colour": "red"})");
        ADD_FAILURE() << "accepted an unknown key";
    } catch (const HostError& e) {
        EXPECT_THAT(e.what(), HasSubstr("$.colour"));
    }
    // Without salt the salt lozenge printed a green LOW.
    try {
        // A panel with neither salt nor sodium_mg is refused.
        panel->SetNutrients(R"({"energy_kj": 1850, "fat": 16.2, "saturates": 6.1,
                                "sugars": 18.4})");
        ADD_FAILURE() << "accepted a panel without salt";
    } catch (const HostError& e) {
        EXPECT_THAT(e.what(), HasSubstr("salt (or sodium_mg)"));
    }
    // Both refusals left the earlier caret-list value and light in place.
    EXPECT_EQ(panel->Value(2).Text(), "2g"); // nothing half-applied
    EXPECT_EQ(panel->colorCodes()[2], Lights::GREEN);
}
