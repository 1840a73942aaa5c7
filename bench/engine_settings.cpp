// SPDX-License-Identifier: MIT
// Preloaded into a process (LD_PRELOAD) to apply engine settings to every web
// view it creates, before the view loads anything:
//
//   CSRC_BENCH_ENGINE="hw=never,cache=viewer,pagecache=off"
//
//   hw=never|always          hardware acceleration policy of the view
//   cache=viewer|browser|docbrowser   cache model of the view's web context
//   pagecache=on|off         back/forward page cache of the view
//
// Unknown or absent keys leave the engine's default. The library wraps
// webkit_web_view_new and webkit_web_view_new_with_context (the program's
// views are made in a context of their own); it changes nothing else.

#include <dlfcn.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string setting(std::string_view key) {
    const char* const all = std::getenv("CSRC_BENCH_ENGINE");
    if (all == nullptr) return {};
    std::string_view rest{all};
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        const auto equals = item.find('=');
        if (equals != std::string_view::npos && item.substr(0, equals) == key) {
            return std::string{item.substr(equals + 1)};
        }
    }
    return {};
}

void apply(WebKitWebView* view) {
    WebKitSettings* const settings = webkit_web_view_get_settings(view);
    const std::string hw = setting("hw");
    if (hw == "never") {
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    } else if (hw == "always") {
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
    }
    const std::string cache = setting("cache");
    WebKitWebContext* const context = webkit_web_view_get_context(view);
    if (cache == "viewer") {
        webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    } else if (cache == "browser") {
        webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_WEB_BROWSER);
    } else if (cache == "docbrowser") {
        webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
    }
    const std::string pageCache = setting("pagecache");
    if (pageCache == "off" || pageCache == "on") {
        webkit_settings_set_enable_page_cache(settings, pageCache == "on");
    }
    if (std::getenv("CSRC_BENCH_ENGINE_REPORT") != nullptr) {
        std::fprintf(stderr, "engine settings: hw=%d cache=%d pagecache=%d\n",
                     static_cast<int>(webkit_settings_get_hardware_acceleration_policy(settings)),
                     static_cast<int>(webkit_web_context_get_cache_model(context)),
                     static_cast<int>(webkit_settings_get_enable_page_cache(settings)));
    }
}

}  // namespace

extern "C" GtkWidget* webkit_web_view_new() {
    using Create = GtkWidget* (*)();
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "webkit_web_view_new"));
    if (real == nullptr) return nullptr;
    GtkWidget* const view = real();
    if (view != nullptr && WEBKIT_IS_WEB_VIEW(view)) apply(WEBKIT_WEB_VIEW(view));
    return view;
}

extern "C" GtkWidget* webkit_web_view_new_with_context(WebKitWebContext* context) {
    using Create = GtkWidget* (*)(WebKitWebContext*);
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "webkit_web_view_new_with_context"));
    if (real == nullptr) return nullptr;
    GtkWidget* const view = real(context);
    if (view != nullptr && WEBKIT_IS_WEB_VIEW(view)) apply(WEBKIT_WEB_VIEW(view));
    return view;
}
