// SPDX-License-Identifier: MIT
#pragma once

// Reports every item that the user accepts from the drop-down's open list,
// also the item that is already selected (the combo's "changed" signal is
// silent then). Closing the list without a choice and selecting by code
// report nothing.

#include <gtkmm/combobox.h>

#include <functional>

#include "platform/gtk/glib_ownership.hpp"

namespace csrc::ui::gtk {

class AcceptanceWatch {
public:
    // Needs the list shown as a menu (the form style pins that).
    AcceptanceWatch(Gtk::ComboBox& comboBox, std::function<void()> accepted);
    AcceptanceWatch(const AcceptanceWatch&) = delete;
    AcceptanceWatch& operator=(const AcceptanceWatch&) = delete;

private:
    static void onMenuActivate(GtkWidget* menu, gchar* path, gpointer self);
    static void onPopupShown(GObject* comboBox, GParamSpec* property, gpointer self);
    // The combo may have rebuilt its popup (a style change); follow it.
    void watchCurrentPopup();

    Gtk::ComboBox& comboBox_;
    std::function<void()> accepted_;
    platform::gtk::SignalConnection menuActivate_;
    platform::gtk::SignalConnection popupShown_;
};

}  // namespace csrc::ui::gtk
