// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "doubles/simulated_window_layer.hpp"
#include "monitor/wait.hpp"

namespace csrc::monitor {
namespace {

using testing::EventLog;
using testing::SimulatedWindowLayer;

// Each test starts with a main window already loaded and an empty log. Times are milliseconds on
// the layer's simulated clock, which starts at 0, so a 60-second wait costs no real time. The log
// stands before the layer because the layer is constructed from it.
struct WaitFixture : ::testing::Test {
    EventLog log;
    SimulatedWindowLayer layer{log, {2024, 3, 7}};
    int handled = 0;

    void SetUp() override {
        // The wait ends early once the main window is gone, so a window has to exist before a test
        // can measure a full wait.
        layer.loadMainWindow({core::mainWindowDescription, {}, "", nullptr, nullptr});
        log = EventLog{};
    }
};

TEST_F(WaitFixture, ZeroOrLessReturnsWithoutDispatching) {
    for (const int milliseconds : {0, -5}) {
        layer.post([&] { ++handled; });
        // The message from the first round is still queued in the second, which is why two are
        // pending at the end.
        const int passesBefore = layer.dispatchPasses();
        waitProcessingEvents(layer, milliseconds);
        EXPECT_EQ(layer.dispatchPasses(), passesBefore);
        EXPECT_EQ(layer.now(), 0u);
    }
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(layer.pendingMessages(), 2u);
}

TEST_F(WaitFixture, OneMillisecondStillDispatchesWhatIsPending) {
    layer.post([&] { ++handled; });
    layer.post([&] { ++handled; });
    waitProcessingEvents(layer, 1);
    EXPECT_EQ(handled, 2);
    // The wait ends only after more than the requested time has passed, hence the strict
    // comparison here and in the tests below.
    EXPECT_GT(layer.now(), 1u);
}

TEST_F(WaitFixture, LeavesAQuitRequestAndLastsItsFullTime) {
    layer.at(300, [&] { layer.postQuit(0); });
    layer.at(1500, [&] { ++handled; });
    waitProcessingEvents(layer, 2000);
    EXPECT_EQ(layer.quitRequest(), 0);
    EXPECT_EQ(handled, 1) << "input after the quit request is still dispatched";
    EXPECT_GT(layer.now(), 2000u);
    EXPECT_LE(layer.now(), 2001u);
}

TEST_F(WaitFixture, IdlesInsteadOfSpinning) {
    waitProcessingEvents(layer, 10'000);
    EXPECT_GT(layer.now(), 10'000u);
    // A loop that polled the clock would idle many times in 10 seconds; one that sleeps until
    // something is due needs at most two calls.
    EXPECT_LE(layer.idleCalls(), 2);
}

TEST_F(WaitFixture, DispatchesInputAsItArrives) {
    std::vector<std::uint64_t> arrivals;
    for (const std::uint64_t time : {100u, 250u, 900u}) {
        // The clock is read inside the callback, so input held back until the end of the wait
        // would show a late time.
        layer.at(time, [&] { arrivals.push_back(layer.now()); });
    }
    waitProcessingEvents(layer, 1000);
    EXPECT_EQ(arrivals, (std::vector<std::uint64_t>{100, 250, 900}));
}

TEST(WaitTickWrap, NeitherEndsNorProlongsTheWait) {
    // The 32-bit tick count wraps 256 ms into the wait from 0xFFFFFF00 and 1 ms into it from
    // 0xFFFFFFFF; from 0x7FFFFFF0 it crosses the sign bit after 16 ms. Comparing with a
    // precomputed end tick would fail here: 0xFFFFFF00 + 1000 wraps to 744, which is below the
    // start.
    for (const std::uint32_t firstTick : {0xFFFFFF00u, 0xFFFFFFFFu, 0x7FFFFFF0u}) {
        EventLog log;
        SimulatedWindowLayer layer{log, {2024, 3, 7}, firstTick};
        layer.loadMainWindow({core::mainWindowDescription, {}, "", nullptr, nullptr});
        waitProcessingEvents(layer, 1000);
        EXPECT_GT(layer.now(), 1000u) << "first tick " << firstTick;
        EXPECT_LE(layer.now(), 1001u) << "first tick " << firstTick;
    }
}

TEST_F(WaitFixture, EndsOnceMainWindowIsGone) {
    layer.closesWindowAt(400);
    waitProcessingEvents(layer, 60'000);
    EXPECT_FALSE(layer.mainWindowExists());
    EXPECT_LT(layer.now(), 1000u);
}

}  // namespace
}  // namespace csrc::monitor
