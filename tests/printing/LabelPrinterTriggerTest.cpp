// The pack-sensor trigger on a simulated serial port, on the test host's virtual clock: no test
// sleeps, time jumps from one line change to the next.

#include "printing/LabelPrinter.h"
#include "printing/PrintingFixture.h"
#include "support/RecordingEventSink.h"

#include <gtest/gtest.h>

using namespace bw;
using namespace bw::test;
using namespace std::chrono_literals;

namespace {

constexpr int port = 2;

class LabelPrinterTrigger : public PrintingFixture {
protected:
    LabelPrinterTrigger() { engine.setEventSink(&sink); }

    void setting(std::string_view name, std::string_view text) {
        host.registry().writeString(
            RegistryRoot::LocalMachine,
            "Software\\Brightwell\\Packline\\1.0\\ExternalTrigger\\" + std::string(name), "", text);
    }
    // The trigger on, on `port`, debounced for 250 ms.
    void enable() {
        engine.SetExternalTrigger(true);
        ASSERT_TRUE(engine.SetCommPort(port));
    }
    // CTS on now for `length`.
    void pulse(std::chrono::milliseconds length) {
        host.serial.setCts(port, true);
        host.loop.runFor(length);
        host.serial.setCts(port, false);
    }
    void cdPulse(std::chrono::milliseconds length) {
        host.serial.setCd(port, false);
        host.loop.runFor(length);
        host.serial.setCd(port, true);
        host.loop.runFor(length);
    }
    std::vector<float> packs() const {
        std::vector<float> counts;
        for (const auto& e : sink.events)
            if (e.name == "PackDetected") counts.push_back(e.args.at(0).toSingle().value());
        return counts;
    }
    // When RTS went on and off, in milliseconds from `start`.
    std::vector<std::pair<long, bool>> rtsChanges(Clock::TimePoint start) const {
        std::vector<std::pair<long, bool>> changes;
        for (const auto& c : host.serial.outputChanges())
            if (c.line == SerialLine::Rts && c.at >= start)
                changes.emplace_back(
                    std::chrono::duration_cast<std::chrono::milliseconds>(c.at - start).count(),
                    c.on);
        return changes;
    }

    LabelPrinter engine{host};
    RecordingEventSink sink;
};

} // namespace

TEST_F(LabelPrinterTrigger, APulseCountsOnceItOutlastsTheLag) {
    enable();
    const Clock::TimePoint start = host.loop.now();
    pulse(200ms); // shorter than the 250 ms debounce: nothing
    host.loop.runFor(1s);
    EXPECT_TRUE(packs().empty());
    EXPECT_EQ(host.beeps, 0);
    EXPECT_TRUE(rtsChanges(start).empty());

    const Clock::TimePoint second = host.loop.now();
    pulse(400ms);
    host.loop.runFor(1s);
    EXPECT_EQ(packs(), std::vector<float>{1});
    EXPECT_EQ(host.beeps, 1);
    // No minimum on-time set: the switch follows the debounced signal, on at 250, off at 650.
    EXPECT_EQ(rtsChanges(second), (std::vector<std::pair<long, bool>>{{250, true}, {650, false}}));
    EXPECT_EQ(engine.trigger().PackCount, 1);
}

TEST_F(LabelPrinterTrigger, TheSwitchStaysOnForItsMinimumTime) {
    struct Case {
        const char* what;
        const char* length; // "PrintTriggerLength", null: missing
        std::chrono::milliseconds pulse;
        std::vector<std::pair<long, bool>> rts; // from the rising edge
    } const cases[] = {
        // Off at the debounced fall: 1000 + 250.
        {"500 ms, pulse of 1 s", "500", 1000ms, {{250, true}, {1250, false}}},
        // The fall (350) comes before the minimum time has passed (250 + 500).
        {"500 ms, pulse of 300 ms", "500", 300ms, {{250, true}, {750, false}}},
        {"missing", nullptr, 300ms, {{250, true}, {550, false}}},
        {"not a number", "abc", 300ms, {{250, true}, {550, false}}},
    };
    for (const Case& c : cases) {
        LabelPrinter e(host);
        if (c.length)
            setting("PrintTriggerLength", c.length);
        else
            host.registry().deleteKey(RegistryRoot::LocalMachine,
                                      "Software\\Brightwell\\Packline\\1.0\\ExternalTrigger\\"
                                      "PrintTriggerLength");
        e.SetExternalTrigger(true);
        ASSERT_TRUE(e.SetCommPort(port)) << c.what;
        const Clock::TimePoint start = host.loop.now();
        pulse(c.pulse);
        host.loop.runFor(2s);
        EXPECT_EQ(rtsChanges(start), c.rts) << c.what;
        e.SetExternalTrigger(false);
    }
}

TEST_F(LabelPrinterTrigger, AShortPulseAfterTheLagStillHoldsTheSwitchForTheMinimumTime) {
    // With a lag of 50 ms a pulse of 100 ms makes a pack, and its switch stays on until 500 ms
    // after the debounced rise.
    setting("PrintTriggerLength", "500");
    engine.SetTimerLag(50);
    enable();
    const Clock::TimePoint start = host.loop.now();
    pulse(100ms);
    host.loop.runFor(1s);
    EXPECT_EQ(packs(), std::vector<float>{1});
    EXPECT_EQ(rtsChanges(start), (std::vector<std::pair<long, bool>>{{50, true}, {550, false}}));
}

TEST_F(LabelPrinterTrigger, PrinterModeSelectsQueueModeByTheLeadingNumber) {
    struct Case {
        const char* text;
        std::int16_t mode;
    } const cases[] = {{"1", 1}, {"abc", 0}, {" 2.5 packs", 2}, {"3.5", 4}};
    for (const Case& c : cases) {
        setting("PrinterMode", c.text);
        EXPECT_EQ(engine.CurrentPrinterMode(), c.mode) << c.text;
        engine.SetExternalTrigger(true);
        EXPECT_EQ(engine.trigger().TriggerMode, c.mode) << c.text;
        EXPECT_EQ(host.serial.dtr(port), false); // not open yet: the setting waits for it
        ASSERT_TRUE(engine.SetCommPort(port));
        EXPECT_EQ(host.serial.dtr(port), c.mode != 0) << c.text;
        engine.SetExternalTrigger(false);
    }
    // A value that is not a string counts as missing.
    host.registry().writeDword(RegistryRoot::LocalMachine,
                               "Software\\Brightwell\\Packline\\1.0\\ExternalTrigger\\PrinterMode",
                               "", 1);
    EXPECT_EQ(engine.CurrentPrinterMode(), 0);
}

TEST_F(LabelPrinterTrigger, QueueModeQueuesPacksUntilDownstreamTakesThem) {
    setting("PrinterMode", "1");
    enable();
    host.serial.setCd(port, true);
    host.loop.runFor(10ms);
    for (int i = 0; i < 3; ++i) {
        pulse(300ms);
        host.loop.runFor(300ms);
    }
    EXPECT_EQ(engine.trigger().QueueCount, 3);
    EXPECT_TRUE(packs().empty());
    EXPECT_FALSE(host.serial.dtr(port)); // paused while packs wait
    EXPECT_FALSE(host.serial.rts(port)); // queue mode never closes the print switch

    for (int i = 0; i < 3; ++i) cdPulse(50ms);
    EXPECT_EQ(engine.trigger().QueueCount, 0);
    EXPECT_EQ(packs(), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(host.beeps, 3);
    EXPECT_TRUE(host.serial.dtr(port)); // nothing queued: the line runs
}

TEST_F(LabelPrinterTrigger, TheHandlerMayChangeTheCount) {
    sink.handler = [](std::string_view, std::span<Variant> args) { args[0] = Variant(10.0f); };
    enable();
    pulse(300ms);
    host.loop.runFor(300ms);
    pulse(300ms);
    host.loop.runFor(300ms);
    EXPECT_EQ(packs(), (std::vector<float>{10, 10}));
    EXPECT_EQ(engine.trigger().PackCount, 10);
}

TEST_F(LabelPrinterTrigger, EnablingResetsTheCountAndDisablingClosesThePortAndStopsTheTimers) {
    setting("PrintTriggerLength", "500");
    enable();
    pulse(300ms);
    host.loop.runFor(300ms);
    EXPECT_EQ(engine.trigger().PackCount, 1);
    // A rise pending and the minimum time running when the trigger goes off.
    host.serial.setCts(port, true);
    host.loop.runFor(100ms);
    engine.SetExternalTrigger(false);
    EXPECT_FALSE(host.serial.isOpen(port));
    EXPECT_EQ(engine.trigger().TriggerLength, 0);
    const std::size_t changes = host.serial.outputChanges().size();
    host.loop.runFor(2s);
    EXPECT_EQ(packs().size(), 1u); // the timers are stopped
    EXPECT_EQ(host.serial.outputChanges().size(), changes);

    engine.SetExternalTrigger(true);
    EXPECT_EQ(engine.trigger().PackCount, 0);
    EXPECT_FALSE(host.serial.isOpen(port)); // runs open it
}

TEST_F(LabelPrinterTrigger, ThePortOpensWithTheRunAndClosesWhenTheRunIsKilled) {
    ASSERT_TRUE(setUpPage(engine, Sheet{}));
    engine.setOutputFile((dir.path() / "paced.pdf").string());
    engine.SetExternalTrigger(true);
    EXPECT_TRUE(engine.SetCommPort(port)); // opens it
    // The same port again only opens it when it is closed; another one moves there.
    EXPECT_TRUE(engine.SetCommPort(port));
    EXPECT_TRUE(host.serial.isOpen(port));
    EXPECT_TRUE(engine.SetCommPort(3));
    EXPECT_FALSE(host.serial.isOpen(port));
    EXPECT_TRUE(host.serial.isOpen(3));
    engine.SetExternalTrigger(false);
    engine.SetExternalTrigger(true);
    EXPECT_FALSE(host.serial.isOpen(3));

    ASSERT_TRUE(engine.StartRun("paced"));
    EXPECT_TRUE(host.serial.isOpen(3));
    engine.KillRun();
    EXPECT_FALSE(host.serial.isOpen(3));
}

TEST_F(LabelPrinterTrigger, APortThatCannotOpenFailsTheRunAndLeavesNoDocument) {
    ASSERT_TRUE(setUpPage(engine, Sheet{}));
    const std::filesystem::path out = dir.path() / "never.pdf";
    engine.setOutputFile(out.string());
    host.serial.setPresent({1});
    EXPECT_FALSE(engine.SetCommPort(7)); // logged
    EXPECT_NE(log().find("LabelPrinter:SetCommPort"), std::string::npos);
    EXPECT_THROW(engine.testtheory(), HostError);
    engine.SetExternalTrigger(true);
    try {
        engine.StartRun("never");
        FAIL() << "StartRun did not raise";
    } catch (const HostError& e) {
        EXPECT_EQ(e.info().source, "LabelPrinter:StartRun");
        EXPECT_EQ(e.info().description, "Could not open Trigger port");
    }
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_FALSE(engine.run().RunOpen);
}

TEST_F(LabelPrinterTrigger, LateBoundMembers) {
    setting("PrinterMode", "1");
    EXPECT_EQ(engine.getProperty("CurrentPrinterMode"), Variant(1.0f));
    Variant on(true);
    engine.callMethod("SetExternalTrigger", std::span<Variant>(&on, 1));
    Variant number(std::int16_t{port});
    EXPECT_EQ(engine.callMethod("SetCommPort", std::span<Variant>(&number, 1)), Variant(true));
    engine.setProperty("QueueCount", Variant(2.0f));
    EXPECT_EQ(engine.trigger().QueueCount, 2);
    engine.setProperty("PauseSetting", Variant(false));
    EXPECT_FALSE(host.serial.dtr(port));
    engine.callMethod("SetPrintSwitchOn", {});
    EXPECT_TRUE(host.serial.rts(port));
    EXPECT_EQ(engine.trigger().PackCount, 1);
    engine.callMethod("SetPrintSwitchOff", {});
    EXPECT_FALSE(host.serial.rts(port));
    Variant lag(100.0f);
    engine.callMethod("SetTimerLag", std::span<Variant>(&lag, 1));
    EXPECT_EQ(engine.timerLag(), 100ms);
}

TEST_F(LabelPrinterTrigger, SettingsOutOfRangeAreRefusedNotTakenForOthers) {
    // A mode a 16-bit setting cannot hold is not normal mode, and a lag under a millisecond
    // would never tick: the sensor would be deaf.
    setting("PrinterMode", "70000");
    try {
        engine.SetExternalTrigger(true);
        ADD_FAILURE() << "PrinterMode 70000 was taken";
    } catch (const HostError& e) {
        EXPECT_NE(std::string(e.what()).find("PrinterMode is 70000"), std::string::npos)
            << e.what();
    }
    setting("PrinterMode", "0");
    setting("PrintTriggerLength", "-5");
    EXPECT_THROW(engine.SetExternalTrigger(true), HostError);
    for (const float lag : {0.0f, 0.4f, -1.0f, 60001.0f}) {
        try {
            engine.SetTimerLag(lag);
            ADD_FAILURE() << "lag " << lag << " was taken";
        } catch (const HostError& e) {
            EXPECT_NE(std::string(e.what()).find("1 to 60000 milliseconds"), std::string::npos)
                << e.what();
        }
    }
    engine.SetTimerLag(1);
    EXPECT_EQ(engine.timerLag(), std::chrono::milliseconds(1));
}
