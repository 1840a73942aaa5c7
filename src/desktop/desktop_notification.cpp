// SPDX-License-Identifier: MIT
#include "desktop/desktop_notification.hpp"

#include <gio/gio.h>

#include "platform/gtk/glib_ownership.hpp"

namespace csrc::desktop {

namespace {

// Sends one notification in two blocking calls on the session bus: the first asks the service for
// its capabilities, to choose among the three ready forms of the body, and the second sends the
// chosen form. A failure of the first call costs only the formatting, while a missing bus or a
// failed second call is returned as text. Each call has the limit below, so a silent service can
// hold the caller for about 20 seconds.
constexpr int replyLimitMilliseconds = 10'000;

struct VariantUnref {
    void operator()(GVariant* variant) const { g_variant_unref(variant); }
};

// Accepts a null error or a null message, so callers can append the result without a check.
core::Text messageOf(const platform::gtk::ErrorPtr& error) {
    return error && error->message != nullptr ? core::Text{error->message} : core::Text{"unknown error"};
}

// The body form the server reads; plain when it does not answer.
const core::Text& bodyFor(GDBusConnection* bus, const sweep::NoticeBody& body) {
    // No error is collected, since null alone decides the fallback. A reply of another type than
    // (as) also gives null, so child 0 below is known to be an array of strings.
    const std::unique_ptr<GVariant, VariantUnref> reply{
        g_dbus_connection_call_sync(bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                    "org.freedesktop.Notifications", "GetCapabilities", nullptr, G_VARIANT_TYPE("(as)"),
                                    G_DBUS_CALL_FLAGS_NONE, replyLimitMilliseconds, nullptr, nullptr)};
    if (!reply) {
        return body.plain;
    }
    bool markup = false;
    bool hyperlinks = false;
    const std::unique_ptr<GVariant, VariantUnref> capabilities{g_variant_get_child_value(reply.get(), 0)};
    GVariantIter each;
    g_variant_iter_init(&each, capabilities.get());
    const gchar* capability = nullptr;
    // The & makes the iterator lend the string instead of copying it: it is not freed, and it
    // stays valid only while the array is held.
    while (g_variant_iter_next(&each, "&s", &capability)) {
        markup = markup || g_strcmp0(capability, "body-markup") == 0;
        hyperlinks = hyperlinks || g_strcmp0(capability, "body-hyperlinks") == 0;
    }
    // Links are markup: a server that takes them reads markup.
    return hyperlinks ? body.linked : markup ? body.markup : body.plain;
}

}  // namespace

std::optional<core::Text> notifyDesktop(const core::Text& summary, const sweep::NoticeBody& noticeBody) {
    GError* rawError = nullptr;
    const platform::gtk::ObjectRef<GDBusConnection> bus{g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &rawError)};
    if (!bus) {
        return "no session bus: " + messageOf(platform::gtk::ErrorPtr{rawError});
    }
    const core::Text& body = bodyFor(bus.get(), noticeBody);
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(CSRC_APP_ID_TEXT));
    // g_variant_new consumes both builders, and the call takes over the floating tuple, so none of
    // them is released here. The 0 replaces no earlier notification, and -1 leaves the expiry to
    // the server.
    const std::unique_ptr<GVariant, VariantUnref> reply{g_dbus_connection_call_sync(
        bus.get(), "org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
        "Notify",
        g_variant_new("(susssasa{sv}i)", "csrc-monitor", 0U, "csrc-monitor", summary.c_str(), body.c_str(), &actions,
                      &hints, -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, replyLimitMilliseconds, nullptr, &rawError)};
    if (!reply) {
        return "the notification service did not take it: " + messageOf(platform::gtk::ErrorPtr{rawError});
    }
    return std::nullopt;
}

}  // namespace csrc::desktop
