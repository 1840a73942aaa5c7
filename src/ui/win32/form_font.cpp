// SPDX-License-Identifier: MIT
#include "ui/win32/form_font.hpp"

namespace csrc::ui::win32 {

// Supplies the fonts for the controls: one built to a pixel height, which the returned handle owns
// and which must outlive the controls using it, and a stock font that callers must not delete.
platform::win32::FontHandle createFormFont(int pixels) {
    LOGFONTW description{};
    // 16 pixels are stored as -16; a positive value would mean the cell height.
    description.lfHeight = -pixels;
    description.lfWidth = 0;
    description.lfWeight = FW_NORMAL;
    description.lfItalic = FALSE;
    description.lfUnderline = FALSE;
    description.lfStrikeOut = FALSE;
    description.lfCharSet = DEFAULT_CHARSET;
    description.lfOutPrecision = OUT_DEFAULT_PRECIS;
    description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    description.lfQuality = PROOF_QUALITY;
    description.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    // lfFaceName stays empty: the font mapper picks the face.
    return platform::win32::FontHandle{CreateFontIndirectW(&description)};
}

HFONT defaultGuiFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

}  // namespace csrc::ui::win32
