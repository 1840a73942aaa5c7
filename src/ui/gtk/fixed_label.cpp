// SPDX-License-Identifier: MIT
#include "ui/gtk/fixed_label.hpp"

#include <atk/atk.h>

#include "ui/gtk/form_font.hpp"

namespace csrc::ui::gtk {

FixedLabel::FixedLabel(const core::ControlDescription& description)
    : text_{description.text}, alignment_{description.alignment} {
    set_name(std::string{description.name});
    set_size_request(description.width, description.height);
    set_can_focus(false);
    // Read as a label with its text by assistive technologies.
    AtkObject* const accessible = gtk_widget_get_accessible(GTK_WIDGET(gobj()));
    atk_object_set_role(accessible, ATK_ROLE_LABEL);
    atk_object_set_name(accessible, text_.c_str());
    atk_object_set_description(accessible, std::string{description.name}.c_str());
}

bool FixedLabel::on_draw(const Cairo::RefPtr<Cairo::Context>& context) {
    const int width = get_allocated_width();
    const int height = get_allocated_height();
    const Glib::RefPtr<Pango::Layout> layout = create_pango_layout(text_);
    Pango::AttrList attributes;
    Pango::Attribute language = Pango::Attribute::create_attr_language(Pango::Language{formTextLanguage});
    attributes.insert(language);
    layout->set_attributes(attributes);
    int textWidth = 0;
    int textHeight = 0;
    layout->get_pixel_size(textWidth, textHeight);
    // Integer halves, as the text is placed on whole pixels; wider text
    // overflows both edges when centred and is clipped there.
    const int x = alignment_ == core::TextAlignment::centre ? (width - textWidth) / 2 : 0;
    const int y = (height - textHeight) / 2;
    context->rectangle(0, 0, width, height);
    context->clip();
    context->set_source_rgb(0.0, 0.0, 0.0);
    context->move_to(x, y);
    layout->show_in_cairo_context(context);
    return true;
}

}  // namespace csrc::ui::gtk
