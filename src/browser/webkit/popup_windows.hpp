// SPDX-License-Identifier: MIT
#pragma once

// The top-level windows that pages open while new-window navigation is on,
// each with its own view related to the view that asked for it.

#include <gtkmm/window.h>
#include <webkit2/webkit2.h>

#include <list>
#include <memory>

#include "platform/gtk/glib_ownership.hpp"
#include "platform/gtk/scheduled_call.hpp"

namespace csrc::browser::webkit {

class PopupWindows {
public:
    PopupWindows();
    ~PopupWindows();
    PopupWindows(const PopupWindows&) = delete;
    PopupWindows& operator=(const PopupWindows&) = delete;

    // Answers the "create" signal of a view: a new view, shown in its own
    // window once the page has said where and how large.
    WebKitWebView* open(WebKitWebView* relatedView);

    void closeAll();

private:
    class Popup;

    void forget(Popup* popup);

    std::list<std::unique_ptr<Popup>> popups_;
    std::list<std::unique_ptr<Popup>> closed_;
    platform::gtk::ScheduledCall disposeClosed_;
};

}  // namespace csrc::browser::webkit
