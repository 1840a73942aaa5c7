// SPDX-License-Identifier: MIT
#include "ui/gtk/app_icon.hpp"

#include <gdkmm/pixbufloader.h>

#include <vector>

#include "ui/gtk/app_icon_images.hpp"

namespace csrc::ui::gtk {

namespace {

// Gives an empty pointer for data that cannot be decoded.
Glib::RefPtr<Gdk::Pixbuf> decode(const EmbeddedImage& image) {
    try {
        const Glib::RefPtr<Gdk::PixbufLoader> loader = Gdk::PixbufLoader::create("png");
        loader->write(image.png.data(), image.png.size());
        // Closing ends the decoding and throws on incomplete data, so it comes before the image is
        // fetched.
        loader->close();
        return loader->get_pixbuf();
    } catch (const Glib::Error&) {
        return {};
    }
}

}  // namespace

void setApplicationIcon(Gtk::Window& window) {
    std::vector<Glib::RefPtr<Gdk::Pixbuf>> icons;
    for (const EmbeddedImage& image : appIconImages()) {
        if (Glib::RefPtr<Gdk::Pixbuf> icon = decode(image)) {
            icons.push_back(std::move(icon));
        }
    }
    // With no image decoded, the window's icon list is left as it was.
    if (!icons.empty()) {
        window.set_icon_list(icons);
    }
}

}  // namespace csrc::ui::gtk
