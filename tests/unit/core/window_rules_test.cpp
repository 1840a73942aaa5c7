// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "core/window_rules.hpp"

namespace csrc::core {
namespace {

// Checks the window's pure rules with tables of cases: what a key does, where focus goes next, and
// where the window is placed. Each table is a struct of inputs and expected result, fed to one
// parameterised test. Placement runs in two steps: centredOrigin works from the screen size alone,
// and originWithin then moves that origin into the work area.
struct KeyCase {
    const char* what;
    Key key;
    KeyPhase phase;
    HeldModifiers held;
    KeyAction action;
};

// GoogleTest finds this overload through the namespace of KeyCase, so it must stay beside the
// type; a failure then shows the case's name instead of raw bytes.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.what; }

class MainWindowKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MainWindowKeys, TakesOnlyBareTabShiftTabAndBareEsc) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(mainWindowKeyAction(c.key, c.phase, c.held), c.action);
}

constexpr HeldModifiers none{};
constexpr HeldModifiers shift{.shift = true};
constexpr HeldModifiers control{.control = true};
constexpr HeldModifiers alt{.alt = true};
// Designated initialisers must follow the order in which HeldModifiers declares its members, so
// control comes before shift, and shift before alt.
constexpr HeldModifiers controlShift{.control = true, .shift = true};
constexpr HeldModifiers altShift{.shift = true, .alt = true};

// A release is swallowed under the same modifiers under which the press is taken. Shift+Tab is
// taken, so its release is swallowed; Shift+Esc is not taken, so both its press and its release
// give none and are left to others.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainWindowKeys,
    ::testing::Values(KeyCase{"Tab", Key::tab, KeyPhase::press, none, KeyAction::focusNext},
                      KeyCase{"Shift+Tab", Key::tab, KeyPhase::press, shift, KeyAction::focusPrevious},
                      KeyCase{"Esc", Key::escape, KeyPhase::press, none, KeyAction::close},
                      KeyCase{"Tab released", Key::tab, KeyPhase::release, none, KeyAction::swallow},
                      KeyCase{"Shift+Tab released", Key::tab, KeyPhase::release, shift, KeyAction::swallow},
                      KeyCase{"Esc released", Key::escape, KeyPhase::release, none, KeyAction::swallow},
                      KeyCase{"Ctrl+Tab", Key::tab, KeyPhase::press, control, KeyAction::none},
                      KeyCase{"Alt+Tab", Key::tab, KeyPhase::press, alt, KeyAction::none},
                      KeyCase{"Ctrl+Shift+Tab", Key::tab, KeyPhase::press, controlShift, KeyAction::none},
                      KeyCase{"Alt+Shift+Tab", Key::tab, KeyPhase::press, altShift, KeyAction::none},
                      KeyCase{"Shift+Esc", Key::escape, KeyPhase::press, shift, KeyAction::none},
                      KeyCase{"Ctrl+Esc", Key::escape, KeyPhase::press, control, KeyAction::none},
                      KeyCase{"Shift+Esc released", Key::escape, KeyPhase::release, shift, KeyAction::none},
                      KeyCase{"Enter", Key::other, KeyPhase::press, none, KeyAction::none},
                      KeyCase{"a letter released", Key::other, KeyPhase::release, none, KeyAction::none}));

struct FocusCase {
    const char* what;
    // nullopt means that focus is on no control of the ring.
    std::optional<std::size_t> current;
    int step;
    std::size_t next;
};

void PrintTo(const FocusCase& c, std::ostream* out) { *out << c.what; }

class FocusRing : public ::testing::TestWithParam<FocusCase> {};

// The ring of MainWindow: 0 browser control, 1 drop-down, 2 settle box.
TEST_P(FocusRing, GoesRoundInBothDirections) {
    const FocusCase& c = GetParam();
    EXPECT_EQ(nextFocusPosition(c.current, c.step, 3), c.next);
}

// Stepping back from 0 must give 2, which a plain remainder of -1 by 3 would not. Position 7 is
// outside a ring of three and counts as no position: Tab gives 0, the first control, whereas (7 +
// 1) % 3 would give 2.
INSTANTIATE_TEST_SUITE_P(Cases, FocusRing,
                         ::testing::Values(FocusCase{"browser, Tab", 0, +1, 1}, FocusCase{"drop-down, Tab", 1, +1, 2},
                                           FocusCase{"settle box, Tab wraps", 2, +1, 0},
                                           FocusCase{"browser, Shift+Tab wraps", 0, -1, 2},
                                           FocusCase{"settle box, Shift+Tab", 2, -1, 1},
                                           FocusCase{"outside, Tab enters first", std::nullopt, +1, 0},
                                           FocusCase{"outside, Shift+Tab enters last", std::nullopt, -1, 2},
                                           FocusCase{"stale position, Tab", 7, +1, 0}));

// With one control both directions wrap onto position 0, so focus does not leave the ring.
TEST(FocusRing, OfOneControlStaysOnIt) {
    EXPECT_EQ(nextFocusPosition(0, +1, 1), 0U);
    EXPECT_EQ(nextFocusPosition(0, -1, 1), 0U);
}

struct OriginCase {
    int screenWidth;
    int screenHeight;
    WindowOrigin origin;
};

class CentredOrigin : public ::testing::TestWithParam<OriginCase> {};

// The window is 750 by 783 here, and half of the space left over is the origin. For 1366 by 768
// that is 616 / 2 = 308 and -15 / 2 = -7, since integer division drops the fraction toward zero;
// rounding down would give -8.
TEST_P(CentredOrigin, TruncatesTowardZeroAndMayBeNegative) {
    const OriginCase& c = GetParam();
    EXPECT_EQ(centredOrigin(c.screenWidth, c.screenHeight, 750, 783), c.origin);
}

INSTANTIATE_TEST_SUITE_P(Cases, CentredOrigin,
                         ::testing::Values(OriginCase{1920, 1080, {585, 148}}, OriginCase{1366, 768, {308, -7}},
                                           OriginCase{751, 784, {0, 0}}, OriginCase{749, 782, {0, 0}},
                                           OriginCase{640, 480, {-55, -151}}, OriginCase{0, 0, {-375, -391}}));

// The area is given as left, top, width and height, not as two corners: under a 32-row bar on a
// 1080-row screen it is {0, 32, 1920, 1048}.
struct PlacementCase {
    const char* name;
    int screenWidth;
    int screenHeight;
    WorkArea area;
    WindowOrigin origin;
};

void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }

class PlacedWithinTheWorkArea : public ::testing::TestWithParam<PlacementCase> {};

// Where the window does not fit, its top left corner wins and the overflow goes to the right or
// the bottom, so the title bar stays reachable.
TEST_P(PlacedWithinTheWorkArea, CentredWhereItFitsElseItsTitleBarAndControlsOnScreen) {
    const PlacementCase& c = GetParam();
    EXPECT_EQ(originWithin(centredOrigin(c.screenWidth, c.screenHeight, 750, 783), c.area, 750, 783), c.origin);
}

// Beside the dock, the centred left edge is (1024 - 750) / 2 = 137, which lies under the dock and
// moves to 200; the top, 17 / 2 = 8, already fits and stays. An empty work area means unknown and
// leaves the centred origin alone, even when it is negative.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlacedWithinTheWorkArea,
    ::testing::Values(
        PlacementCase{"full HD, the centred origin holds", 1920, 1080, {0, 0, 1920, 1080}, {585, 148}},
        PlacementCase{"full HD under a top bar, still centred", 1920, 1080, {0, 32, 1920, 1048}, {585, 148}},
        // The office laptop: 783 rows on a 768-row screen.
        PlacementCase{"1366x768, top at the screen's top", 1366, 768, {0, 0, 1366, 768}, {308, 0}},
        PlacementCase{"1366x768 under GNOME's top bar", 1366, 768, {0, 27, 1366, 741}, {308, 27}},
        PlacementCase{"1366x768 above a task bar", 1366, 768, {0, 0, 1366, 728}, {308, 0}},
        PlacementCase{"fits the screen, not beside a dock", 1024, 800, {200, 0, 824, 800}, {200, 8}},
        PlacementCase{"fits, moved below a tall top panel", 1280, 1024, {0, 150, 1280, 874}, {265, 150}},
        PlacementCase{"taller than the work area above a bottom panel", 1280, 800, {0, 0, 1280, 780}, {265, 0}},
        PlacementCase{"smaller both ways: the work area's corner", 640, 480, {0, 0, 640, 480}, {0, 0}},
        PlacementCase{"exactly the window's size", 750, 783, {0, 0, 750, 783}, {0, 0}},
        PlacementCase{"no work area known: the centred origin", 1366, 768, {}, {308, -7}},
        PlacementCase{"no screen at all", 0, 0, {}, {-375, -391}}));

}  // namespace
}  // namespace csrc::core
