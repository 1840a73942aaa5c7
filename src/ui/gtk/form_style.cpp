#include "ui/gtk/form_style.hpp"

#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

#include <string>

namespace csrc::gtk {

void installFormStyle(int formFontPixels) {
    const std::string pixels = std::to_string(formFontPixels);
    const std::string css =
        // The acceptance of a list item is caught on the menu form of the
        // list; a theme must not switch it to the tree form.
        "combobox { -GtkComboBox-appears-as-list: 0; }\n"
        "." + std::string{formFontClass} + " { font-size: " + pixels + "px; font-weight: normal; }\n"
        // The theme's minimum sizes would make the small edit box grow.
        "entry." + std::string{editBoxClass} + " { min-height: 0; min-width: 0; padding-top: 0; padding-bottom: 0; }\n";
    const Glib::RefPtr<Gtk::CssProvider> provider = Gtk::CssProvider::create();
    provider->load_from_data(css);
    Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), provider,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace csrc::gtk
