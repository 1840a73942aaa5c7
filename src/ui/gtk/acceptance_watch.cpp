// SPDX-License-Identifier: MIT
#include "ui/gtk/acceptance_watch.hpp"

#include <gtk/gtk.h>

#include <utility>

#include "ui/gtk/combo_popup.hpp"

namespace csrc::ui::gtk {

AcceptanceWatch::AcceptanceWatch(Gtk::ComboBox& comboBox, std::function<void()> accepted)
    : comboBox_{comboBox}, accepted_{std::move(accepted)} {
    GtkComboBox* const combo = comboBox_.gobj();
    // Fires on each opening and closing of the list, which is when a rebuilt popup is noticed.
    popupShown_ = platform::gtk::SignalConnection{
        combo, g_signal_connect(combo, "notify::popup-shown", G_CALLBACK(&AcceptanceWatch::onPopupShown), this)};
    // The popup may exist already; if not, the handler above finds it later.
    watchCurrentPopup();
}

void AcceptanceWatch::watchCurrentPopup() {
    GtkWidget* const popup = comboPopup(comboBox_.gobj());
    // A popup that is already followed keeps its one connection.
    if (popup == nullptr || popup == menuActivate_.instance()) {
        return;
    }
    // Done before the test below, so that a change to a popup without the signal leaves no handler
    // on the old one.
    menuActivate_.disconnect();
    if (g_signal_lookup("menu-activate", G_OBJECT_TYPE(popup)) == 0) {
        return;  // shown as a list: nothing to follow
    }
    // After the combo's own handler, which selects the item and closes the list.
    menuActivate_ = platform::gtk::SignalConnection{
        popup, g_signal_connect_after(popup, "menu-activate", G_CALLBACK(&AcceptanceWatch::onMenuActivate), this)};
}

void AcceptanceWatch::onMenuActivate(GtkWidget*, gchar*, gpointer self) {
    static_cast<AcceptanceWatch*>(self)->accepted_();
}

void AcceptanceWatch::onPopupShown(GObject*, GParamSpec*, gpointer self) {
    static_cast<AcceptanceWatch*>(self)->watchCurrentPopup();
}

}  // namespace csrc::ui::gtk
