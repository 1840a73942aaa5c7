// SPDX-License-Identifier: MIT
#pragma once

// The application icon's rendered sizes, compiled into the program.

#include <span>

namespace csrc::ui::gtk {

struct EmbeddedImage {
    int size;  // width and height in pixels
    std::span<const unsigned char> png;
};

// Smallest first.
std::span<const EmbeddedImage> appIconImages();

}  // namespace csrc::ui::gtk
