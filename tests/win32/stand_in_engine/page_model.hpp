// SPDX-License-Identifier: MIT
#pragma once

// The scripted site that the stand-in engine shows, as the test wrote it:
//
//   log <path>                         where the engine's records go
//   default <load-ms> <first-date>     any page not listed
//   page <path> <load-ms> <first-date> a page whose address ends in <path>
//
// <first-date> is the text of the first span of class date, "-" for a
// page that has none, or "!" for a page whose load fails (it has none). Lines are UTF-8; "#" starts a comment line.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stand_in {

struct ModelPage {
    std::string pathSuffix;
    unsigned loadMilliseconds = 0;
    std::optional<std::string> firstDate;
    bool loadFails = false;
};

struct PageModel {
    std::wstring logPath;
    ModelPage fallback;
    std::vector<ModelPage> pages;

    // The first listed page whose path the address ends in, else the fallback.
    const ModelPage& pageFor(std::string_view address) const;
};

// The model in the file named by CSRC_STAND_IN_MODEL; an empty model (no log,
// pages load at once and have no date) when it is not set or unreadable.
PageModel loadPageModel();

}  // namespace stand_in
