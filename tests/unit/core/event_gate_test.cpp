// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/event_gate.hpp"
#include "core/exit_routine_list.hpp"

namespace csrc::core {
namespace {

// Checks that a gate passes events to a handler only while it is open, and that an exit list runs
// its routines once, in order, even when asked twice.
TEST(EventGate, DropsEventsWhileHeldAndForGoodOnceEnded) {
    EventGate gate;
    int raised = 0;
    const std::function<void()> handler = [&] { ++raised; };

    gate.raise(handler);
    gate.holdBack();
    gate.raise(handler);
    gate.release();
    EXPECT_EQ(raised, 1) << "an event raised while held back is dropped, not deferred";
    gate.raise(handler);
    gate.holdForGood();
    // A release after holdForGood does not reopen the gate, so the two raises below add nothing.
    gate.release();
    gate.raise(handler);
    gate.raise(nullptr);
    EXPECT_EQ(raised, 2);
}

TEST(ExitRoutineList, RunsEachRoutineOnceInRegistrationOrder) {
    ExitRoutineList list;
    std::vector<std::string> calls;
    // Both hold 0: the list tells owners apart by address, so the second entry for &first is
    // ignored.
    const int first = 0;
    const int second = 0;
    list.add({&first, [&] { calls.push_back("first"); }});
    list.add({&second, [&] { calls.push_back("second"); }});
    list.add({&first, [&] { calls.push_back("first again"); }});
    list.runAll();
    list.runAll();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
}  // namespace csrc::core
