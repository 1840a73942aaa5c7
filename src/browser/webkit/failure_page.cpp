// SPDX-License-Identifier: MIT
#include "browser/webkit/failure_page.hpp"

#include "core/user_texts.hpp"

namespace csrc::browser::webkit {

namespace {

core::Text escaped(const core::Text& text) {
    core::Text html;
    for (const char c : text) {
        switch (c) {
            case '&':
                html += "&amp;";
                break;
            case '<':
                html += "&lt;";
                break;
            case '>':
                html += "&gt;";
                break;
            case '"':
                html += "&quot;";
                break;
            default:
                html += c;
        }
    }
    return html;
}

}  // namespace

core::Text failurePageHtml(const core::Text& reason, const core::Text& address) {
    // In the language of the window's labels, so the CJK font draws it; a
    // long address breaks anywhere rather than widen the page.
    return "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>" + escaped(reason) +
           "</title><style>"
           "body{font:16px sans-serif;margin:24px;color:#222}"
           "h1{font-size:21px;font-weight:normal;margin:0 0 12px}"
           "p{margin:0;color:#555;overflow-wrap:anywhere}"
           "</style></head><body><h1>" +
           escaped(reason) + "</h1><p>" + core::Text{core::texts::failurePageAddress} + escaped(address) +
           "</p></body></html>\n";
}

}  // namespace csrc::browser::webkit
