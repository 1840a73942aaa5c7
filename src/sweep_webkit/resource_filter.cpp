// SPDX-License-Identifier: MIT
#include "sweep_webkit/resource_filter.hpp"

#include <glib/gstdio.h>

#include <string_view>

#include "platform/gtk/glib_ownership.hpp"

namespace csrc::sweep_webkit {

namespace {

// The engine's content-blocker rules: block every request for these kinds.
constexpr std::string_view rules =
    R"([{"trigger":{"url-filter":".*","resource-type":["image","style-sheet","font","media","svg-document"]},)"
    R"("action":{"type":"block"}}])";
constexpr const char* identifier = "csrc-monitor-sweep";

// Lives on the constructor's stack while the engine compiles. The done flag is separate from the
// filter because a null filter is also an answer, that of a failure.
struct Compiled {
    bool done = false;
    WebKitUserContentFilter* filter = nullptr;
    core::Text failure;
};

// The finish call hands over a reference to the filter, kept here as a bare pointer until the
// constructor gives it to filter_.
void onSaved(GObject* store, GAsyncResult* result, gpointer data) {
    auto& compiled = *static_cast<Compiled*>(data);
    GError* rawError = nullptr;
    compiled.filter =
        webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &rawError);
    const platform::gtk::ErrorPtr error{rawError};
    if (compiled.filter == nullptr) {
        compiled.failure = error && error->message != nullptr ? error->message : "the engine did not say why";
    }
    compiled.done = true;
}

// Goes one level deep: a subfolder with something in it would stay, and then g_rmdir fails, as it
// removes only an empty folder. Failures are ignored.
void removeFolder(const core::Text& folder) {
    if (GDir* const dir = g_dir_open(folder.c_str(), 0, nullptr)) {
        while (const char* const name = g_dir_read_name(dir)) {
            const platform::gtk::CharPtr path{g_build_filename(folder.c_str(), name, nullptr)};
            g_remove(path.get());
        }
        g_dir_close(dir);
    }
    g_rmdir(folder.c_str());
}

}  // namespace

// Compiles the rules before returning, so a constructed filter is ready for applyTo or has its
// reason in failure_.
ResourceFilter::ResourceFilter() {
    GError* rawError = nullptr;
    const platform::gtk::CharPtr folder{g_dir_make_tmp("csrc-monitor-filter-XXXXXX", &rawError)};
    const platform::gtk::ErrorPtr error{rawError};
    // Leaving here keeps both filter_ and folder_ empty, so applyTo does nothing and the
    // destructor has no folder to remove.
    if (!folder) {
        failure_ = error && error->message != nullptr ? error->message : "no private folder";
        return;
    }
    folder_ = folder.get();
    const platform::gtk::ObjectRef<WebKitUserContentFilterStore> store{
        webkit_user_content_filter_store_new(folder_.c_str())};
    struct BytesUnref {
        void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
    };
    // The bytes are wrapped without a copy, which is sound because the rules are a constant that
    // lasts for the whole program.
    const std::unique_ptr<GBytes, BytesUnref> source{g_bytes_new_static(rules.data(), rules.size())};
    Compiled compiled;
    webkit_user_content_filter_store_save(store.get(), identifier, source.get(), nullptr, &onSaved, &compiled);
    // The engine always answers, with the filter or an error; it takes milliseconds.
    while (!compiled.done) {
        // TRUE makes each turn sleep until something is due instead of spinning. This is the
        // default context, so other sources attached to it can run during construction too.
        g_main_context_iteration(nullptr, TRUE);
    }
    filter_.reset(compiled.filter);
    if (!filter_) {
        failure_ = compiled.failure;
    }
    // The compiled filter is held in memory: its folder goes at once, so that
    // a run that ends abruptly (its display gone) leaves none behind.
    removeFolder(folder_);
    // An empty name tells the destructor that the folder has already been dealt with.
    folder_.clear();
}

ResourceFilter::~ResourceFilter() {
    filter_.reset();
    if (!folder_.empty()) {
        removeFolder(folder_);
    }
}

// Without a compiled filter the view is left as it is, and its pages load images, styles and the
// other kinds as well.
void ResourceFilter::applyTo(WebKitWebView* view) const {
    if (filter_) {
        webkit_user_content_manager_add_filter(webkit_web_view_get_user_content_manager(view), filter_.get());
    }
}

}  // namespace csrc::sweep_webkit
