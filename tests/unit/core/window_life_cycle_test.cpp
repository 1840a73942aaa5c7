// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "core/main_window_description.hpp"
#include "core/window_life_cycle.hpp"

namespace csrc::core {
namespace {

using core::ControlKind;
using core::MainWindowDescription;

// Checks which window descriptions WindowLifeCycle accepts: the program's own passes, and copies
// of it with one value spoiled are refused.
TEST(WindowDescription, TheProgramsOwnIsUsable) {
    EXPECT_TRUE(WindowLifeCycle::descriptionIsUsable(core::mainWindowDescription));
}

// Every layer refuses the same descriptions: one that lacks a control it
// wires, or a window without a size.
TEST(WindowDescription, OneWithoutAWiredControlOrASizeIsRefused) {
    // Works on a fresh copy for each call, so a refusal comes from that one change and not from an
    // earlier one.
    const auto changed = [](auto change) {
        MainWindowDescription description = core::mainWindowDescription;
        change(description);
        return WindowLifeCycle::descriptionIsUsable(description);
    };
    EXPECT_FALSE(changed([](MainWindowDescription& d) { d.controlsInStackingOrder[5].kind = ControlKind::label; }))
        << "no browser control";
    // The number of controls stays the same here; what is refused is that no drop-down is left
    // once index 4 becomes a second settle box.
    EXPECT_FALSE(changed([](MainWindowDescription& d) { d.controlsInStackingOrder[4].kind = ControlKind::settleBox; }))
        << "two settle boxes, no drop-down";
    EXPECT_FALSE(changed([](MainWindowDescription& d) { d.outerWidth = 0; }));
    EXPECT_FALSE(changed([](MainWindowDescription& d) { d.outerHeight = -1; }));
    EXPECT_FALSE(changed([](MainWindowDescription& d) { d.clientWidth = 0; }));
    EXPECT_FALSE(changed([](MainWindowDescription& d) { d.clientHeight = 0; }));
}

}  // namespace
}  // namespace csrc::core
