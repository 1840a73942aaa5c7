#pragma once

// The description of MainWindow and its six controls, compiled into the
// program. Positions are client-area pixels; the window layer builds the
// window from this table and nothing else.

#include <array>
#include <string_view>

namespace csrc::monitor {

enum class ControlKind { label, editBox, dropDown, browser };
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
    750,
    783,
    742,
    752,
    21,
    {{
        {"标签3", ControlKind::label, 539, 17, 128, 24, "秒后进行对比", ControlFont::formFont, TextAlignment::centre},
        {"编辑框1", ControlKind::editBox, 503, 14, 33, 30, "1", ControlFont::defaultGuiFont, TextAlignment::left},
        {"标签2", ControlKind::label, 384, 17, 120, 24, "网页加载后", ControlFont::formFont, TextAlignment::centre},
        {"标签1", ControlKind::label, 50, 17, 94, 24, "区域选择：", ControlFont::formFont, TextAlignment::left},
        {"组合框1", ControlKind::dropDown, 159, 14, 144, 160, "", ControlFont::formFont, TextAlignment::left},
        {"浏览器1", ControlKind::browser, 0, 62, 742, 690, "", ControlFont::none, TextAlignment::left},
    }},
    {ControlKind::browser, ControlKind::dropDown, ControlKind::editBox},
};

}  // namespace csrc::monitor
