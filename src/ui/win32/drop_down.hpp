// SPDX-License-Identifier: MIT
#pragma once

// 组合框1: a CBS_DROPDOWNLIST combo box. Each selection the user accepts
// (CBN_SELENDOK, told to the parent) is posted back to the control as a
// private message, and only when that message is dispatched is the
// list-item-selected event raised: after the list has closed and the combo
// box has finished its own handling.

#include <windows.h>

#include <functional>
#include <span>
#include <string_view>

#include "core/main_window_description.hpp"
#include "core/text.hpp"

namespace csrc::ui::win32 {

class DropDown {
public:
    // Hidden, filled with the items in order, item 0 selected; nothing is
    // raised for any of it. itemAccepted runs for each dispatched private
    // message.
    DropDown(HWND parent, HINSTANCE instance, const core::ControlDescription& control,
             std::span<const std::string_view> items, HFONT font, std::function<void()> itemAccepted);
    DropDown(const DropDown&) = delete;
    DropDown& operator=(const DropDown&) = delete;
    ~DropDown();

    // Owned by its parent, which destroys it with itself.
    HWND window() const { return window_; }

    // The parent passes on the combo box's notifications.
    void onNotification(WORD code);

    int selectionIndex() const;
    core::Text itemText(int index) const;
    bool listIsOpen() const;
    void closeList();

private:
    static LRESULT CALLBACK subclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                              DWORD_PTR self);

    std::function<void()> itemAccepted_;
    HWND window_ = nullptr;
    // Set while the layer itself changes the items or the selection.
    bool changingContent_ = false;
};

}  // namespace csrc::ui::win32
