// SPDX-License-Identifier: MIT
#include "ui/gtk/client_side_title.hpp"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace csrc::ui::gtk {

namespace {

bool windowManagerDrawsFrame(const Gtk::Window& window) {
    GdkDisplay* const display = gtk_widget_get_display(GTK_WIDGET(window.gobj()));
    // A window without a display counts as having no frame drawn for it.
    return display != nullptr && GDK_IS_X11_DISPLAY(display);
}

}  // namespace

ClientSideTitle::ClientSideTitle(Gtk::Window& window) {
    // Both members stay null then, and setCaption does nothing.
    if (windowManagerDrawsFrame(window)) {
        return;
    }
    bar_ = std::make_unique<Gtk::HeaderBar>();
    bar_->set_show_close_button(true);
    // The colon parts the two ends of the bar: the menu at the start, minimise and close at the
    // end.
    bar_->set_decoration_layout("menu:minimize,close");
    caption_ = std::make_unique<Gtk::Label>();
    caption_->get_style_context()->add_class("title");
    caption_->set_ellipsize(Pango::ELLIPSIZE_END);
    // Asks for the width of one character, and is given what the buttons leave.
    caption_->set_max_width_chars(1);
    caption_->set_hexpand(true);
    // Replaces the bar's own title, so captions have to go through setCaption.
    bar_->set_custom_title(*caption_);
    caption_->show();
    bar_->show();
    window.set_titlebar(*bar_);
}

void ClientSideTitle::setCaption(const std::string& caption) {
    if (caption_) {
        caption_->set_text(caption);
    }
}

}  // namespace csrc::ui::gtk
