// Writes what the tests and scripts must know of the program, taken from the
// program's own tables, as one JSON file: the regions, the page scripts, the
// caption, the alert and the main window's controls. Run by the build, so a
// change to a table reaches every test without being typed twice.
//
//   describe_program SITE_HOST OUTPUT.json

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "core/main_window_description.hpp"
#include "core/user_texts.hpp"
#include "monitor/page_scripts.hpp"
#include "monitor/region_directory.hpp"

namespace {

using namespace csrc::monitor;
namespace texts = csrc::texts;

// A JSON string; the tables are UTF-8, which JSON takes as it is.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::string_view kindName(ControlKind kind) {
    switch (kind) {
        case ControlKind::label:
            return "label";
        case ControlKind::editBox:
            return "editBox";
        case ControlKind::dropDown:
            return "dropDown";
        case ControlKind::browser:
            return "browser";
    }
    return "unknown";
}

std::string_view fontName(ControlFont font) {
    switch (font) {
        case ControlFont::none:
            return "none";
        case ControlFont::formFont:
            return "formFont";
        case ControlFont::defaultGuiFont:
            return "defaultGuiFont";
    }
    return "unknown";
}

std::string_view alignmentName(TextAlignment alignment) {
    return alignment == TextAlignment::centre ? "centre" : "left";
}

template <typename Range, typename Write>
void writeList(std::ostream& out, const Range& items, std::string_view indent, Write write) {
    out << "[";
    bool first = true;
    for (const auto& item : items) {
        out << (first ? "\n" : ",\n") << indent;
        write(item);
        first = false;
    }
    out << "\n" << indent.substr(0, indent.size() - 2) << "]";
}

void describe(std::ostream& out, std::string_view siteHost) {
    const MainWindowDescription& window = mainWindowDescription;
    out << "{\n  \"siteHost\": " << quoted(siteHost) << ",\n  \"regions\": ";
    writeList(out, regionDirectory, "    ", [&](const RegionEntry& region) {
        out << "{\"displayName\": " << quoted(region.displayName) << ", \"pagePath\": " << quoted(region.pagePath)
            << ", \"address\": " << quoted(std::string{siteHost} + std::string{region.pagePath}) << "}";
    });
    out << ",\n  \"cleanupScripts\": ";
    writeList(out, pageCleanupScripts, "    ", [&](std::string_view script) { out << quoted(script); });
    out << ",\n  \"newestDateQuery\": " << quoted(newestDateQuery)
        << ",\n  \"caption\": {\"prefix\": " << quoted(texts::captionPrefix)
        << ", \"suffix\": " << quoted(texts::captionSuffix)
        << "},\n  \"alert\": {\"title\": " << quoted(texts::alertTitle)
        << ", \"notice\": " << quoted(texts::updateNotice) << "},\n  \"window\": {\"outerWidth\": " << window.outerWidth
        << ", \"outerHeight\": " << window.outerHeight << ", \"clientWidth\": " << window.clientWidth
        << ", \"clientHeight\": " << window.clientHeight << ", \"formFontPixels\": " << window.formFontPixels
        << "},\n  \"controlsInStackingOrder\": ";
    writeList(out, window.controlsInStackingOrder, "    ", [&](const ControlDescription& control) {
        out << "{\"name\": " << quoted(control.name) << ", \"kind\": " << quoted(kindName(control.kind))
            << ", \"left\": " << control.left << ", \"top\": " << control.top << ", \"width\": " << control.width
            << ", \"height\": " << control.height << ", \"text\": " << quoted(control.text)
            << ", \"font\": " << quoted(fontName(control.font))
            << ", \"alignment\": " << quoted(alignmentName(control.alignment)) << "}";
    });
    out << ",\n  \"focusOrder\": ";
    writeList(out, window.focusOrder, "    ", [&](ControlKind kind) { out << quoted(kindName(kind)); });
    out << "\n}\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: describe_program SITE_HOST OUTPUT.json\n";
        return 2;
    }
    const std::string path = argv[2];
    std::ofstream out{path, std::ios::binary | std::ios::trunc};
    describe(out, argv[1]);
    out.close();
    if (!out) {
        std::cerr << "describe_program: cannot write " << path << "\n";
        return 1;
    }
    return 0;
}
