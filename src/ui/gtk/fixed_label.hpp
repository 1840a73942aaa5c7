// SPDX-License-Identifier: MIT
#pragma once

// A label of fixed size that draws one line of text, vertically centred,
// and cuts it at its edges when it is wider: it never grows, wraps or
// ellipsizes.

#include <gtkmm/drawingarea.h>

#include <string>

#include "core/main_window_description.hpp"

namespace csrc::ui::gtk {

class FixedLabel final : public Gtk::DrawingArea {
public:
    FixedLabel(const core::ControlDescription& description);

    const std::string& text() const { return text_; }

private:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& context) override;

    const std::string text_;
    const core::TextAlignment alignment_;
};

}  // namespace csrc::ui::gtk
