// SPDX-License-Identifier: MIT
#pragma once

// Reads decisions' detail pages in one page of the component that is never
// shown, into the archive (details/detail_reading.hpp), a decision that is
// only a PDF attachment on the site with pdftotext, and tells on standard
// error each page not read, each PDF not read and the entries left for a
// later run.

#include <functional>
#include <vector>

#include "archive/archive.hpp"
#include "browser/webkit/webkit_component.hpp"
#include "details/detail_reading.hpp"
#include "sweep_webkit/resource_filter.hpp"

namespace csrc::sweep_webkit {

// The program's pace for detail pages, with the site's loading bound.
details::DetailPace detailPace(int loadBoundSeconds);

// Returns when every task is read or left for later. `displayLost` is
// called, and the program exits with what it returns, when the display goes
// away meanwhile; what was read is in the archive by then.
void readDetailPages(std::vector<details::DetailTask> tasks, const details::DetailPace& pace,
                     const core::Text& siteHost, archive::Archive& archive, browser::webkit::WebKitComponent& component,
                     const ResourceFilter& filter, std::function<int()> displayLost);

}  // namespace csrc::sweep_webkit
