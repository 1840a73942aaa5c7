// SPDX-License-Identifier: MIT
#include "ui/win32/drop_down.hpp"

#include <commctrl.h>

#include <string>

#include "platform/win32/wide_text.hpp"

namespace csrc::ui::win32 {

namespace {

// Above the combo box's own messages, so that it can be posted to it.
constexpr UINT itemAcceptedMessage = WM_APP + 1;
// Together with the procedure's address this identifies the subclass, so installing and removing
// must use the same value.
constexpr UINT_PTR subclassId = 1;

}  // namespace

DropDown::DropDown(HWND parent, HINSTANCE instance, const core::ControlDescription& control,
                   std::span<const std::string_view> items, HFONT font, std::function<void()> itemAccepted)
    : itemAccepted_{std::move(itemAccepted)} {
    window_ =
        CreateWindowExW(0, WC_COMBOBOXW, L"", WS_CHILD | WS_TABSTOP | WS_VSCROLL | WS_CLIPSIBLINGS | CBS_DROPDOWNLIST,
                        control.left, control.top, control.width, control.height, parent, nullptr, instance, nullptr);
    // On failure window_ stays null, which the destructor tests and window() passes on to the
    // owner.
    if (window_ == nullptr) {
        return;
    }
    changingContent_ = true;
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (const std::string_view item : items) {
        // The temporary wide string lives until this statement ends. That is long enough, because
        // SendMessageW returns only after the combo box has copied the text.
        SendMessageW(window_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(platform::win32::toWide(item).c_str()));
    }
    // The list's items: the font's height as the platform gives it, plus 1.
    const LRESULT itemHeight = SendMessageW(window_, CB_GETITEMHEIGHT, 0, 0);
    if (itemHeight > 0) {
        // Index 0 sets the height of the list's items, while -1 would mean the selection field. A
        // height of 16 becomes 17.
        SendMessageW(window_, CB_SETITEMHEIGHT, 0, itemHeight + 1);
    }
    SendMessageW(window_, CB_SETCURSEL, 0, 0);  // sends no notification
    changingContent_ = false;
    // Installed last, so the messages sent above go straight to the combo box. The window now
    // holds this object's address, so the object must stay where it is.
    SetWindowSubclass(window_, &DropDown::subclassProcedure, subclassId, reinterpret_cast<DWORD_PTR>(this));
}

DropDown::~DropDown() {
    // After WM_NCDESTROY window_ is null and the subclass is already off. Otherwise the window
    // outlives this object, and its next message would reach a dangling pointer.
    if (window_ != nullptr) {
        RemoveWindowSubclass(window_, &DropDown::subclassProcedure, subclassId);
    }
}

void DropDown::onNotification(WORD code) {
    if (code == CBN_SELENDOK && !changingContent_) {
        PostMessageW(window_, itemAcceptedMessage, 0, 0);
    }
}

int DropDown::selectionIndex() const {
    const LRESULT index = SendMessageW(window_, CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? -1 : static_cast<int>(index);
}

core::Text DropDown::itemText(int index) const {
    const LRESULT count = SendMessageW(window_, CB_GETCOUNT, 0, 0);
    // With three items the indexes 0 to 2 pass, while -1 and 3 give an empty text.
    if (index < 0 || count == CB_ERR || index >= count) {
        return {};
    }
    const LRESULT length = SendMessageW(window_, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR || length <= 0) {
        return {};
    }
    // CB_GETLBTEXT also writes a terminating null, so a text of three characters needs four. The
    // resize below cuts the buffer to what was really copied.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied =
        SendMessageW(window_, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied == CB_ERR ? 0 : static_cast<std::size_t>(copied));
    return platform::win32::toUtf8(text);
}

bool DropDown::listIsOpen() const { return SendMessageW(window_, CB_GETDROPPEDSTATE, 0, 0) != FALSE; }

void DropDown::closeList() {
    // Closing by program cancels: no selection is accepted by it.
    SendMessageW(window_, CB_SHOWDROPDOWN, FALSE, 0);
}

LRESULT CALLBACK DropDown::subclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                             DWORD_PTR self) {
    auto* const dropDown = reinterpret_cast<DropDown*>(self);
    if (message == itemAcceptedMessage) {
        if (!dropDown->changingContent_ && dropDown->itemAccepted_) {
            dropDown->itemAccepted_();
        }
        return 0;
    }
    if (message == WM_NCDESTROY) {
        // A subclass must be taken off before its window is gone, and WM_NCDESTROY is the last
        // message. DefSubclassProc below still hands it to the combo box.
        RemoveWindowSubclass(window, &DropDown::subclassProcedure, subclassId);
        dropDown->window_ = nullptr;  // the handle may be reused from now on
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace csrc::ui::win32
