// SPDX-License-Identifier: MIT
// Reads what a person sees of the desktop's windows and prints it as one line
// of UTF-8 JSON: every top-level window with its class, title, visibility and
// rectangle, its child windows with their texts, and the keyboard focus of
// its thread. Run in the same Wine prefix as the program; Wine offers no
// accessibility tree, so this is how a test reads a message box's text.

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Collects the handles of the top-level windows first, then turns them into JSON objects by
// joining strings. For a top-level window, describe adds focus, owner and a flat array of
// descendants, and calls itself for each descendant without those parts. Window texts and class
// names pass through toUtf8 and quoted, so a quote or control character in them can't break the
// JSON. Messages sent to other processes carry a time limit, so a hung window can't stall the
// probe for good.
std::string toUtf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out.push_back(c);
        }
    }
    return out + "\"";
}

std::string windowText(HWND window) {
    // WM_GETTEXT crosses processes; GetWindowText would not ask a window of
    // another process for a control's text.
    wchar_t buffer[4096] = {};
    // Waits at most 2000 ms. The buffer starts zeroed, so a window that doesn't answer gives an
    // empty text; a longer text is cut to 4095 characters and the terminator.
    SendMessageTimeoutW(window, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000,
                        nullptr);
    return toUtf8(buffer);
}

std::string className(HWND window) {
    wchar_t buffer[256] = {};
    GetClassNameW(window, buffer, static_cast<int>(std::size(buffer)));
    return toUtf8(buffer);
}

std::string rectangle(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return "{\"left\":" + std::to_string(r.left) + ",\"top\":" + std::to_string(r.top) +
           ",\"right\":" + std::to_string(r.right) + ",\"bottom\":" + std::to_string(r.bottom) + "}";
}

// Returns 0 when the window doesn't answer in time. The signed result keeps an error code such as
// CB_ERR readable as -1, which is what "selection" shows when a combo box has nothing selected.
LRESULT ask(HWND window, UINT message, WPARAM wParam = 0) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, message, wParam, 0, SMTO_ABORTIFHUNG, 2000, &result);
    return static_cast<LRESULT>(result);
}

std::string describe(HWND window, bool topLevel);

BOOL CALLBACK collectChild(HWND child, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}

std::string describe(HWND window, bool topLevel) {
    const std::string kind = className(window);
    std::string out =
        "{\"hwnd\":" + std::to_string(reinterpret_cast<std::uintptr_t>(window)) + ",\"class\":" + quoted(kind) +
        ",\"text\":" + quoted(windowText(window)) + ",\"visible\":" + (IsWindowVisible(window) ? "true" : "false") +
        ",\"enabled\":" + (IsWindowEnabled(window) ? "true" : "false") + ",\"rect\":" + rectangle(window) +
        ",\"id\":" + std::to_string(GetWindowLongPtrW(window, GWLP_ID));
    if (kind == "ComboBox") {
        out += ",\"count\":" + std::to_string(ask(window, CB_GETCOUNT)) +
               ",\"selection\":" + std::to_string(ask(window, CB_GETCURSEL)) +
               ",\"dropped\":" + (ask(window, CB_GETDROPPEDSTATE) ? "true" : "false");
    }
    if (kind == "ComboLBox") {
        out += ",\"count\":" + std::to_string(ask(window, LB_GETCOUNT)) +
               ",\"topIndex\":" + std::to_string(ask(window, LB_GETTOPINDEX)) +
               ",\"itemHeight\":" + std::to_string(ask(window, LB_GETITEMHEIGHT));
        // The list's client origin in screen coordinates lets a reader place a row: with clientTop
        // 200, topIndex 3 and itemHeight 16, row 5 starts at 200 + (5 - 3) * 16 = 232.
        RECT client{};
        GetClientRect(window, &client);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        out += ",\"clientLeft\":" + std::to_string(origin.x) + ",\"clientTop\":" + std::to_string(origin.y);
    }
    if (topLevel) {
        DWORD process = 0;
        const DWORD thread = GetWindowThreadProcessId(window, &process);
        out += ",\"pid\":" + std::to_string(process);
        HWND owner = GetWindow(window, GW_OWNER);
        out += ",\"owner\":" + std::to_string(reinterpret_cast<std::uintptr_t>(owner));
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        std::string focus = "null";
        // Focus belongs to the thread, which can own several top-level windows, so it is reported
        // only for the window that holds it; the others keep null.
        if (GetGUIThreadInfo(thread, &info) && info.hwndFocus != nullptr &&
            (info.hwndFocus == window || IsChild(window, info.hwndFocus))) {
            // The focused window and its parents up to this one, innermost first.
            focus = "[";
            for (HWND w = info.hwndFocus; w != nullptr; w = GetParent(w)) {
                focus += (focus.size() > 1 ? "," : "") + quoted(className(w));
                // GetParent of a top-level window can return its owner, so the walk must end here
                // or it would climb into another window.
                if (w == window) break;
            }
            focus += "]";
        }
        out += ",\"focus\":" + focus;
        out += ",\"active\":" + std::string{info.hwndActive == window ? "true" : "false"};
        std::vector<HWND> children;
        // EnumChildWindows already visits descendants at every depth, so the objects below are
        // made with topLevel false; enumerating again there would list grandchildren twice.
        EnumChildWindows(window, &collectChild, reinterpret_cast<LPARAM>(&children));
        out += ",\"children\":[";
        for (std::size_t i = 0; i < children.size(); ++i) {
            out += (i ? "," : "") + describe(children[i], false);
        }
        out += "]";
    }
    return out + "}";
}

BOOL CALLBACK collectTopLevel(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

}  // namespace

int main() {
    std::vector<HWND> windows;
    EnumWindows(&collectTopLevel, reinterpret_cast<LPARAM>(&windows));
    std::string out = "{\"screen\":[" + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "," +
                      std::to_string(GetSystemMetrics(SM_CYSCREEN)) + "],\"windows\":[";
    bool first = true;
    for (HWND window : windows) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        // Leaves out windows of the probe itself; first is cleared only after a window is written,
        // so a skipped one leaves no stray comma.
        if (process == GetCurrentProcessId()) continue;
        out += (first ? "" : ",") + describe(window, true);
        first = false;
    }
    out += "]}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
