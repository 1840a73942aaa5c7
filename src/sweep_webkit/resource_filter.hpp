// SPDX-License-Identifier: MIT
#pragma once

// What the sweep's pages may load: the document, its scripts and the data
// they fetch. A check reads the list's text and nothing else, so images,
// fonts, media and style sheets would only be requests the site serves for
// no one: the engine blocks them before they are made.

#include <webkit2/webkit2.h>

#include <memory>
#include <optional>

#include "core/text.hpp"

namespace csrc::sweep_webkit {

class ResourceFilter {
public:
    // Compiles the filter, waiting on the main context until the engine has
    // (it does so once a run, in a private folder removed as soon as it has).
    ResourceFilter();
    ResourceFilter(const ResourceFilter&) = delete;
    ResourceFilter& operator=(const ResourceFilter&) = delete;
    ~ResourceFilter();

    // Why the filter could not be made; then pages load everything.
    const std::optional<core::Text>& failure() const { return failure_; }

    void applyTo(WebKitWebView* view) const;

private:
    struct FilterUnref {
        void operator()(WebKitUserContentFilter* filter) const { webkit_user_content_filter_unref(filter); }
    };

    core::Text folder_;
    std::unique_ptr<WebKitUserContentFilter, FilterUnref> filter_;
    std::optional<core::Text> failure_;
};

}  // namespace csrc::sweep_webkit
