// SPDX-License-Identifier: MIT
#include "platform/gtk/message_box.hpp"

#include <gtkmm/messagedialog.h>

namespace csrc::platform::gtk {

void showMessageBox(const core::Text& text, const core::Text& title) {
    Gtk::MessageDialog dialog{text, false, Gtk::MESSAGE_OTHER, Gtk::BUTTONS_OK, true};
    dialog.set_title(title);
    dialog.set_position(Gtk::WIN_POS_CENTER);
    bool dismissed = false;
    dialog.signal_response().connect([&dismissed](int) { dismissed = true; });
    // A modal window without a parent takes the grab of the whole program.
    dialog.show();
    dialog.present();
    while (!dismissed) {
        g_main_context_iteration(nullptr, TRUE);
    }
    dialog.hide();
}

}  // namespace csrc::platform::gtk
