#include "framework/base/HostError.h"
#include "framework/gdi/Gdi.h"
#include "framework/gdi/TraceLog.h"
#include "framework/gdi/UniqueDC.h"
#include "library/ClassFactory.h"
#include "rulers/HRuler.h"
#include "rulers/VRuler.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

using namespace bw;

namespace {

// Each mark as (place along the ruler, where it starts across it), from the trace.
std::vector<std::pair<double, double>> marks(const TraceLog& trace, bool horizontal) {
    std::vector<std::pair<double, double>> out;
    for (const TraceCall& call : trace.named("MoveToEx"))
        out.emplace_back(horizontal ? call.args[0] : call.args[1],
                         horizontal ? call.args[1] : call.args[0]);
    return out;
}

} // namespace

TEST(Ruler, GraduatesTwoDivisionsOnTwoThousandUnits) {
    for (const RulerAxis axis : {RulerAxis::Horizontal, RulerAxis::Vertical}) {
        const bool horizontal = axis == RulerAxis::Horizontal;
        SCOPED_TRACE(horizontal);
        const UniqueDC hdc(gdi::CreateTraceDC());
        // 2000 along, 600 across: step 10, full marks at 0, 1000, 2000, two-thirds marks at
        // 500 and 1500 (from 600 / 3), tenths from 600 / 1.7, the rest from 600 / 1.2.
        Ruler::draw(hdc.get(), axis, horizontal ? 2000 : 600, horizontal ? 600 : 2000, 2);
        const auto m = marks(*gdi::GetTrace(hdc.get()), horizontal);
        std::vector<double> full, half, tenth;
        int shortMarks = 0;
        for (const auto& [at, from] : m) {
            if (from == 0) full.push_back(at);
            if (from == 200) half.push_back(at);
            if (from == 353) tenth.push_back(at);
            if (from == 500) ++shortMarks;
        }
        EXPECT_EQ(full, (std::vector<double>{0, 1000, 2000}));
        EXPECT_EQ(half, (std::vector<double>{0, 500, 1000, 1500, 2000}));
        EXPECT_EQ(tenth.size(), 21u);
        EXPECT_EQ(shortMarks, 201 - 3);
        for (const TraceCall& end : gdi::GetTrace(hdc.get())->named("LineTo"))
            EXPECT_EQ(horizontal ? end.args[1] : end.args[0], 600); // all on the far edge
    }
}

TEST(Ruler, DrawsNothingItCannotCount) {
    // Length 0, an empty control, and more steps than the 16-bit counter holds.
    for (const auto& [width, length] :
         {std::pair{2000.0, 0.0}, {0.0, 2.0}, {2000.0, -1.0}, {2000.0, 327.68}}) {
        const UniqueDC hdc(gdi::CreateTraceDC());
        Ruler::draw(hdc.get(), RulerAxis::Horizontal, width, 600, length);
        EXPECT_TRUE(gdi::GetTrace(hdc.get())->named("LineTo").empty()) << width << " " << length;
    }
    HRuler ruler;
    EXPECT_NO_THROW(ruler.setLength(327.67));
    EXPECT_THROW(ruler.setLength(327.68), HostError);
    EXPECT_DOUBLE_EQ(ruler.length(), 327.67);
}

TEST(Ruler, ResizeDrawsAndAnEmptyRulerKeepsThePreviousDrawing) {
    VRuler ruler;
    ruler.resize(40, 200);                                       // 600 by 3000 twips
    EXPECT_EQ(gdi::GetPixel(ruler.hdc(), 39, 0) & 0xFFFFFF, 0u); // the full mark at the top
    ruler.setLength(0);
    ruler.rescale();
    EXPECT_EQ(gdi::GetPixel(ruler.hdc(), 39, 0) & 0xFFFFFF, 0u);
}

TEST(Ruler, PersistsLengthAndRecordsItsChanges) {
    test::RecordingHost host;
    auto object = ClassFactory::create("BWCTRLS.HRuler", host);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getProperty("length").toDouble().value(), 1);
    ASSERT_NE(ClassFactory::create("BWCTRLS.VRuler", host), nullptr);

    HRuler ruler;
    ChangeRecorder changes;
    ruler.setChangeRecorder(&changes);
    ruler.setLength(2.5);
    EXPECT_TRUE(changes.hasChanged("length"));
    PropertyBag bag;
    ruler.WriteProperties(bag);
    HRuler loaded;
    loaded.ReadProperties(bag);
    EXPECT_EQ(loaded.length(), 2.5);
    // The default is not stored and a missing key loads as 1.
    PropertyBag empty;
    ruler.InitProperties();
    ruler.WriteProperties(empty);
    EXPECT_FALSE(empty.contains("length"));
    loaded.ReadProperties(empty);
    EXPECT_EQ(loaded.length(), 1);
}
