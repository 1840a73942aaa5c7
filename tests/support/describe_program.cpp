// SPDX-License-Identifier: MIT
// Writes what the tests and scripts must know of the program, taken from the
// program's own tables, as one JSON file: the regions, the page scripts, the
// caption, the alert and the main window's controls. Run by the build, so a
// change to a table reaches every test without being typed twice.
//
//   describe_program SITE_HOST OUTPUT.json

#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "check/page_scripts.hpp"
#include "check/region_directory.hpp"
#include "core/main_window_description.hpp"
#include "core/user_texts.hpp"

namespace {

namespace core = csrc::core;
namespace check = csrc::check;
namespace texts = csrc::core::texts;
// Members keep the order they are written in.
using Json = nlohmann::ordered_json;

// Gives the words that stand for a control's kind in the JSON. Both the controls' "kind" and the
// entries of "focusOrder" come from here, so a reader can match one with the other by comparing
// strings; a changed word changes both.
std::string_view kindName(core::ControlKind kind) {
    switch (kind) {
        case core::ControlKind::label:
            return "label";
        case core::ControlKind::settleBox:
            return "settleBox";
        case core::ControlKind::dropDown:
            return "dropDown";
        case core::ControlKind::browser:
            return "browser";
    }
    // Reached only by a value that no case names. The switch has no default, so a new kind needs
    // its own case or it is written as "unknown".
    return "unknown";
}

std::string_view fontName(core::ControlFont font) {
    switch (font) {
        case core::ControlFont::none:
            return "none";
        case core::ControlFont::formFont:
            return "formFont";
        case core::ControlFont::defaultGuiFont:
            return "defaultGuiFont";
    }
    return "unknown";
}

std::string_view alignmentName(core::TextAlignment alignment) {
    // Unlike the two switches above, this has no "unknown": every value other than centre is
    // written as "left".
    return alignment == core::TextAlignment::centre ? "centre" : "left";
}

// Builds the three arrays first, then moves them into the object returned at the end. Keys are
// written in the order they stand here.
Json describe(std::string_view siteHost) {
    const core::MainWindowDescription& window = core::mainWindowDescription;
    Json regions = Json::array();
    for (const check::RegionEntry& region : check::regionDirectory) {
        regions.push_back({{"displayName", region.displayName},
                           {"pagePath", region.pagePath},
                           {"address", std::string{siteHost} + std::string{region.pagePath}}});
    }
    Json controls = Json::array();
    // The array's own order carries the stacking order; no field repeats it.
    for (const core::ControlDescription& control : window.controlsInStackingOrder) {
        controls.push_back({{"name", control.name},
                            {"kind", kindName(control.kind)},
                            {"left", control.left},
                            {"top", control.top},
                            {"width", control.width},
                            {"height", control.height},
                            {"text", control.text},
                            {"font", fontName(control.font)},
                            {"alignment", alignmentName(control.alignment)}});
    }
    Json focusOrder = Json::array();
    for (const core::ControlKind kind : window.focusOrder) {
        // Only the kind is written, so two controls of one kind could not be told apart here.
        focusOrder.push_back(kindName(kind));
    }
    return Json{
        {"siteHost", siteHost},
        {"regions", std::move(regions)},
        {"cleanupScripts", check::pageCleanupScripts},
        {"newestDateQuery", check::newestDateQuery},
        {"caption", {{"prefix", texts::captionPrefix}, {"suffix", texts::captionSuffix}}},
        {"alert", {{"title", texts::alertTitle}, {"notice", texts::updateNotice}}},
        {"notice",
         {{"title", texts::noticeTitle},
          {"opening", texts::noticeOpening},
          {"closing", texts::noticeClosing},
          {"slowListHint", texts::slowListHint}}},
        {"window",
         {{"outerWidth", window.outerWidth},
          {"outerHeight", window.outerHeight},
          {"clientWidth", window.clientWidth},
          {"clientHeight", window.clientHeight},
          {"formFontPixels", window.formFontPixels}}},
        {"controlsInStackingOrder", std::move(controls)},
        {"focusOrder", std::move(focusOrder)},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: describe_program SITE_HOST OUTPUT.json\n";
        return 2;
    }
    const std::string path = argv[2];
    // Binary mode keeps each "\n" a single byte on every platform. A failed open is not tested
    // here: it leaves the stream in a failed state, which the check after close() finds.
    std::ofstream out{path, std::ios::binary | std::ios::trunc};
    out << describe(argv[1]).dump(2) << "\n";
    // Closing flushes what is still buffered, so a late failure, such as a full disk, shows in the
    // test below and the build step ends with 1.
    out.close();
    if (!out) {
        std::cerr << "describe_program: cannot write " << path << "\n";
        return 1;
    }
    return 0;
}
