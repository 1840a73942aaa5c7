// SPDX-License-Identifier: MIT
#include "ui/gtk/form_font.hpp"

#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

#include <string>

namespace csrc::ui::gtk {

namespace {

// GTK's own focus keys of a window: Tab with Ctrl or Ctrl+Alt (either way
// round) and the arrow keys that no control used. Unbound, so that the focus
// moves only by the window's Tab rules and such a key just goes to the
// focused control, which ignores it.
std::string windowKeysWithoutFocusMoves(std::string_view name) {
    std::string css = "@binding-set " + std::string{name} + " {\n";
    for (const char* const modifiers : {"<Control>", "<Control><Alt>"}) {
        for (const char* const shift : {"", "<Shift>"}) {
            for (const char* const key : {"Tab", "KP_Tab", "ISO_Left_Tab"}) {
                css += std::string{"  unbind \""} + shift + modifiers + key + "\";\n";
            }
        }
    }
    for (const char* const modifiers : {"", "<Control>"}) {
        for (const char* const key : {"Up", "Down", "Left", "Right", "KP_Up", "KP_Down", "KP_Left", "KP_Right"}) {
            css += std::string{"  unbind \""} + modifiers + key + "\";\n";
        }
    }
    return css + "}\n";
}

}  // namespace

void installFormFont(int formFontPixels) {
    const std::string pixels = std::to_string(formFontPixels);
    const std::string css = windowKeysWithoutFocusMoves("csrc-window-keys") + "window." + std::string{mainWindowClass} +
                            " { -gtk-key-bindings: csrc-window-keys; }\n"
                            // The acceptance of a list item is caught on the menu form of the
                            // list; a theme must not switch it to the tree form.
                            "combobox { -GtkComboBox-appears-as-list: 0; }\n"
                            "." +
                            std::string{formFontClass} + " { font-size: " + pixels +
                            "px; font-weight: normal; }\n"
                            // The closed drop-down: black on white, and side padding small
                            // enough that the widest item fits its described width.
                            "combobox." +
                            std::string{formFontClass} +
                            " button.combo { padding-left: 4px; padding-right: 4px;"
                            " background-image: none; background-color: white; color: black; }\n"
                            // The theme's minimum sizes would make the small settle box grow; its
                            // border is a sunken one, the text black on white.
                            "entry." +
                            std::string{settleBoxClass} +
                            " { min-height: 0; min-width: 0; padding-top: 0; padding-bottom: 0;"
                            " border-style: inset; border-width: 2px; border-color: #a0a0a0; border-radius: 0;"
                            " background-image: none; background-color: white; color: black; }\n";
    const Glib::RefPtr<Gtk::CssProvider> provider = Gtk::CssProvider::create();
    provider->load_from_data(css);
    Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), provider,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace csrc::ui::gtk
