// SPDX-License-Identifier: MIT
#include "browser/webkit/popup_windows.hpp"

#include <functional>
#include <utility>

namespace csrc::browser::webkit {

// Opens and disposes of the windows that pages ask for. The owner keeps each popup in a list; its
// view exists from the page's request, its visible window only from the engine's ready signal. A
// close by the page or the user takes one path: the window is hidden, the popup moves to a second
// list, and an idle call frees it. A popup opened from a popup joins the same owner's list, so it
// can outlive its opener.
class PopupWindows::Popup {
public:
    // The engine requires a view returned from "create" to be related to the one that asked. The
    // reference is held here because the view has no parent until it is ready to show.
    Popup(WebKitWebView* relatedView, std::function<void(Popup*)> closed)
        : view_{platform::gtk::sinkRef(WEBKIT_WEB_VIEW(webkit_web_view_new_with_related_view(relatedView)))},
          closed_{std::move(closed)} {
        readyToShow_ = platform::gtk::SignalConnection{
            view_.get(), g_signal_connect(view_.get(), "ready-to-show", G_CALLBACK(&Popup::onReadyToShow), this)};
        closeRequested_ = platform::gtk::SignalConnection{
            view_.get(), g_signal_connect(view_.get(), "close", G_CALLBACK(&Popup::onClose), this)};
        create_ = platform::gtk::SignalConnection{
            view_.get(), g_signal_connect(view_.get(), "create", G_CALLBACK(&Popup::onCreate), this)};
        // Connected ahead of GTK's default handler, which would destroy the window; returning true
        // keeps it from running.
        window_.signal_delete_event().connect(
            [this](GdkEventAny*) {
                closed_(this);
                return true;  // destroyed by the owner, outside this handler
            },
            false);
    }
    Popup(const Popup&) = delete;
    Popup& operator=(const Popup&) = delete;
    ~Popup() {
        // Cut first, so that destroying the view cannot call back into a popup that is going.
        readyToShow_.disconnect();
        closeRequested_.disconnect();
        create_.disconnect();
        // A popup closed before it was ready to show never had its view put in the window.
        if (gtk_widget_get_parent(GTK_WIDGET(view_.get())) != nullptr) {
            gtk_container_remove(GTK_CONTAINER(window_.gobj()), GTK_WIDGET(view_.get()));
        }
        gtk_widget_destroy(GTK_WIDGET(view_.get()));
    }

    WebKitWebView* view() const { return view_.get(); }
    void hide() { window_.hide(); }
    void setOpener(PopupWindows& owner) { owner_ = &owner; }

private:
    static void onReadyToShow(WebKitWebView* view, gpointer self) {
        auto* const popup = static_cast<Popup*>(self);
        GdkRectangle geometry{};
        webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(view), &geometry);
        // Both sizes must be positive: a page that gives 400 by 0 gets 800 by 600, not 400 by 600.
        if (geometry.width > 0 && geometry.height > 0) {
            popup->window_.set_default_size(geometry.width, geometry.height);
        } else {
            popup->window_.set_default_size(800, 600);
        }
        popup->window_.move(geometry.x, geometry.y);
        gtk_container_add(GTK_CONTAINER(popup->window_.gobj()), GTK_WIDGET(view));
        popup->window_.show_all();
    }

    static void onClose(WebKitWebView*, gpointer self) {
        auto* const popup = static_cast<Popup*>(self);
        popup->closed_(popup);
    }

    // A page in a popup may open further windows: it only exists because
    // new-window navigation was on.
    static GtkWidget* onCreate(WebKitWebView* view, WebKitNavigationAction*, gpointer self) {
        auto* const popup = static_cast<Popup*>(self);
        // Null tells the engine that no window opens.
        return popup->owner_ == nullptr ? nullptr : GTK_WIDGET(popup->owner_->open(view));
    }

    Gtk::Window window_;
    platform::gtk::ObjectRef<WebKitWebView> view_;
    std::function<void(Popup*)> closed_;
    PopupWindows* owner_ = nullptr;
    platform::gtk::SignalConnection readyToShow_;
    platform::gtk::SignalConnection closeRequested_;
    platform::gtk::SignalConnection create_;
};

PopupWindows::PopupWindows() = default;

PopupWindows::~PopupWindows() { closeAll(); }

WebKitWebView* PopupWindows::open(WebKitWebView* relatedView) {
    auto popup = std::make_unique<Popup>(relatedView, [this](Popup* closed) { forget(closed); });
    popup->setOpener(*this);
    WebKitWebView* const view = popup->view();
    popups_.push_back(std::move(popup));
    return view;
}

void PopupWindows::forget(Popup* popup) {
    for (auto it = popups_.begin(); it != popups_.end(); ++it) {
        // A second close of the same popup finds nothing, as the first has moved it out of this
        // list.
        if (it->get() == popup) {
            popup->hide();
            // Freed from an idle call: this runs inside the popup's own
            // signal handlers.
            closed_.splice(closed_.end(), popups_, it);
            // The splice moves the list node only, so the popup stays at its address while its
            // handler returns. Clearing the whole list also frees others closed before this runs.
            disposeClosed_.schedule(G_PRIORITY_HIGH_IDLE, [this] { closed_.clear(); });
            return;
        }
    }
}

void PopupWindows::closeAll() {
    // Popups are freed at once here, without the idle call, so this must not be called from a
    // popup's own signal handler.
    disposeClosed_.cancel();
    closed_.clear();
    popups_.clear();
}

}  // namespace csrc::browser::webkit
