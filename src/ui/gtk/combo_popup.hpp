// SPDX-License-Identifier: MIT
#pragma once

#include <gtk/gtk.h>

namespace csrc::ui::gtk {

// The drop-down's popup (its list), which GTK keeps private; null before
// the combo has made one.
inline GtkWidget* comboPopup(GtkComboBox* comboBox) {
    AtkObject* const accessible = gtk_combo_box_get_popup_accessible(comboBox);
    return accessible != nullptr && GTK_IS_ACCESSIBLE(accessible)
               ? gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible))
               : nullptr;
}

}  // namespace csrc::ui::gtk
