// SPDX-License-Identifier: MIT
#include "sweep/xml_text.hpp"

namespace csrc::sweep {

// Copies the text byte by byte, writing entities for the markup characters and skipping what XML
// cannot hold. Input that is already escaped is escaped again, so "&lt;" becomes "&amp;lt;". The
// apostrophe stays as it is, so attribute values need double quotes.
core::Text xmlEscaped(std::string_view text) {
    core::Text escaped;
    escaped.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        switch (c) {
            case '&':
                escaped += "&amp;";
                continue;
            case '<':
                escaped += "&lt;";
                continue;
            case '>':
                escaped += "&gt;";
                continue;
            case '"':
                escaped += "&quot;";
                continue;
            default:
                break;
        }
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            continue;
        }
        // U+FFFE and U+FFFF are no XML characters either.
        if (const std::string_view next = text.substr(at, 3); next == "\xEF\xBF\xBE" || next == "\xEF\xBF\xBF") {
            // The loop adds the third byte. Near the end substr gives fewer than three bytes,
            // which match neither form.
            at += 2;
            continue;
        }
        escaped += c;
    }
    return escaped;
}

}  // namespace csrc::sweep
