#pragma once

// The scripts run in the list pages. The statements rely
// on the page's own jQuery; the program brings no script library.

#include <array>
#include <string_view>

namespace csrc::monitor {

// Hide the site's logo, navigation, title, search box and footers, in this order.
inline constexpr std::array<std::string_view, 7> pageCleanupScripts{
    R"js($(".zfxx-logo").hide())js",  R"js($(".zfxx-left").hide())js",
    R"js($(".zfxx-title").hide())js", R"js($(".zfxx-search-box.clearfix").hide())js",
    R"js($(".footpc").hide())js",     R"js($(".sjxxgkbj").hide())js",
    R"js($(".footsj").hide())js",
};

// The rendered date of the first entry; the list shows its newest entry first.
inline constexpr std::string_view newestDateQuery = R"js($("span.date")[0].innerText)js";

}  // namespace csrc::monitor
