// SPDX-License-Identifier: MIT
#pragma once

// The description of MainWindow and its six controls, compiled into the
// program. Positions are client-area pixels; the window layer builds the
// window from this table and nothing else.

#include <array>
#include <string_view>

namespace csrc::core {

enum class ControlKind { label, settleBox, dropDown, browser };
enum class ControlFont { none, formFont, defaultGuiFont };
enum class TextAlignment { left, centre };

struct ControlDescription {
    std::string_view name;
    ControlKind kind;
    int left;
    int top;
    int width;
    int height;
    std::string_view text;
    ControlFont font;
    TextAlignment alignment;
    // The labels, by name, that name the control for assistive technology
    // as a sighted user reads it; the edit box stands in the sentence
    // "网页加载后 [1] 秒后进行对比".
    std::array<std::string_view, 2> labelledBy{};
};

struct MainWindowDescription {
    int outerWidth;
    int outerHeight;
    int clientWidth;
    int clientHeight;
    // formFont: character height in pixels, weight 400, default face.
    int formFontPixels;
    // Topmost first. Controls are created in the reverse of this order.
    std::array<ControlDescription, 6> controlsInStackingOrder;
    // Tab order over the controls that take the focus; one control of each
    // of these kinds exists.
    std::array<ControlKind, 3> focusOrder;
};

inline constexpr MainWindowDescription mainWindowDescription{
    .outerWidth = 750,
    .outerHeight = 783,
    .clientWidth = 742,
    .clientHeight = 752,
    .formFontPixels = 21,
    .controlsInStackingOrder = {{
        {.name = "标签3",
         .kind = ControlKind::label,
         .left = 539,
         .top = 17,
         .width = 128,
         .height = 24,
         .text = "秒后进行对比",
         .font = ControlFont::formFont,
         .alignment = TextAlignment::centre},
        {.name = "编辑框1",
         .kind = ControlKind::settleBox,
         .left = 503,
         .top = 14,
         .width = 33,
         .height = 30,
         .text = "1",
         .font = ControlFont::defaultGuiFont,
         .alignment = TextAlignment::left,
         .labelledBy = {"标签2", "标签3"}},
        {.name = "标签2",
         .kind = ControlKind::label,
         .left = 384,
         .top = 17,
         .width = 120,
         .height = 24,
         .text = "网页加载后",
         .font = ControlFont::formFont,
         .alignment = TextAlignment::centre},
        {.name = "标签1",
         .kind = ControlKind::label,
         .left = 50,
         .top = 17,
         .width = 94,
         .height = 24,
         .text = "区域选择：",
         .font = ControlFont::formFont,
         .alignment = TextAlignment::left},
        {.name = "组合框1",
         .kind = ControlKind::dropDown,
         .left = 159,
         .top = 14,
         .width = 144,
         .height = 160,
         .text = "",
         .font = ControlFont::formFont,
         .alignment = TextAlignment::left,
         .labelledBy = {"标签1"}},
        {.name = "浏览器1",
         .kind = ControlKind::browser,
         .left = 0,
         .top = 62,
         .width = 742,
         .height = 690,
         .text = "",
         .font = ControlFont::none,
         .alignment = TextAlignment::left},
    }},
    .focusOrder = {ControlKind::browser, ControlKind::dropDown, ControlKind::settleBox},
};

}  // namespace csrc::core
