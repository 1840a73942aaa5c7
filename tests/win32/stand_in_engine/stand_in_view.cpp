// SPDX-License-Identifier: MIT
#include "stand_in_view.hpp"

#include "wide.hpp"

namespace stand_in {

namespace {

// Runs a child window whose page is only state: load stores the page and a start time, and
// loadingCompleted compares the clock with it when asked, so no timer or thread is involved. The
// window procedure finds its view through the pointer kept in the window's user data from
// WM_NCCREATE until WM_NCDESTROY. Script results are stored by keep and read back by text through
// the number that keep returned.
constexpr wchar_t viewClassName[] = L"StandInEngineView";

HINSTANCE thisModule() {
    HMODULE module = nullptr;
    // Looks the module up by an address inside it, which gives the library's own handle where
    // GetModuleHandle(nullptr) would give the program's. The reference count is unchanged, so
    // nothing has to be freed.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&thisModule), &module);
    return module;
}

}  // namespace

StandInView::StandInView(const RecordLog& log, HWND parent, int x, int y, int width, int height) : log_{log} {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &StandInView::windowProcedure;
    windowClass.hInstance = thisModule();
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = viewClassName;
    RegisterClassExW(&windowClass);  // fails harmlessly for the second view
    // Passes this so that WM_NCCREATE, sent before the call returns, can store it. Without
    // WS_VISIBLE the view stays hidden until it is shown; on failure window_ is null.
    window_ = CreateWindowExW(0, viewClassName, L"", WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS, x, y, width, height,
                              parent, nullptr, thisModule(), this);
}

StandInView::~StandInView() {
    // Destroying the parent takes this child with it; WM_NCDESTROY has then set window_ to null
    // and nothing is left to do.
    if (IsWindow(window_)) DestroyWindow(window_);
}

void StandInView::load(const std::string& address, const ModelPage& page) {
    address_ = address;
    loadStart_ = GetTickCount();
    loadMilliseconds_ = page.loadMilliseconds;
    firstDate_ = page.firstDate;
    loadFails_ = page.loadFails;
    completionRecorded_ = false;
    InvalidateRect(window_, nullptr, TRUE);
}

bool StandInView::loadingCompleted() {
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    const bool completed = GetTickCount() - loadStart_ >= loadMilliseconds_;
    if (completed && !completionRecorded_) {
        completionRecorded_ = true;
        log_.record("completed", address_);
    }
    return completed;
}

long long StandInView::keep(std::string text) {
    values_.push_back(std::move(text));
    // Numbers start at 1, so the first text gets 1 and sits at index 0; text subtracts 1 again.
    return static_cast<long long>(values_.size());
}

const char* StandInView::text(long long value) const {
    if (value < 1 || static_cast<std::size_t>(value) > values_.size()) return "undefined";
    return values_[static_cast<std::size_t>(value - 1)].c_str();
}

void StandInView::paint() {
    PAINTSTRUCT paint{};
    HDC const dc = BeginPaint(window_, &paint);
    const std::wstring lines =
        L"stand-in engine\n" + toWide(address_) + L"\nfirst date: " + toWide(firstDate_.value_or("(none)"));
    RECT area{};
    GetClientRect(window_, &area);
    InflateRect(&area, -8, -8);
    DrawTextW(dc, lines.c_str(), static_cast<int>(lines.size()), &area, DT_LEFT | DT_TOP);
    EndPaint(window_, &paint);
}

LRESULT CALLBACK StandInView::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* const create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* const view = reinterpret_cast<StandInView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (view == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
        case WM_PAINT:
            view->paint();
            return 0;
        case WM_LBUTTONDOWN:
            // A click doesn't move the keyboard focus to a child window by itself.
            SetFocus(window);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTALLKEYS;  // a page takes every key, Tab included
        case WM_KEYDOWN:
            view->log_.record("key", std::to_string(wParam));
            return 0;
        case WM_SETFOCUS:
            view->log_.record("focus");
            return 0;
        case WM_NCDESTROY:
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            view->window_ = nullptr;
            break;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace stand_in
