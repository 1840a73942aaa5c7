/*
 * Sends one notification over the session bus and waits for the answer, turning a failed
 * connection or a failed call into a text for the caller. Both steps are synchronous, so the
 * calling thread is held meanwhile, for the Notify call up to the reply limit. They share one
 * error variable, which a successful connection leaves null for the call that follows.
 */
#include "sweep_webkit/desktop_notification.hpp"

#include <gio/gio.h>

#include "platform/gtk/glib_ownership.hpp"

namespace csrc::sweep::webkit {

namespace {

constexpr int replyLimitMilliseconds = 10'000;

struct VariantUnref {
    void operator()(GVariant* variant) const { g_variant_unref(variant); }
};

Text messageOf(const gtk::ErrorPtr& error) {
    return error && error->message != nullptr ? Text{error->message} : Text{"unknown error"};
}

}  // namespace

std::optional<Text> notifyDesktop(const Text& summary, const Text& body) {
    GError* rawError = nullptr;
    const gtk::ObjectRef<GDBusConnection> bus{g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &rawError)};
    if (!bus) {
        return "no session bus: " + messageOf(gtk::ErrorPtr{rawError});
    }
    // No actions are added, but the call's signature still requires the array; g_variant_new
    // consumes both builders.
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(CSRC_APP_ID_TEXT));
    // The 0 asks for a new notification instead of replacing one, and -1 leaves the expiry to the
    // service.
    const std::unique_ptr<GVariant, VariantUnref> reply{g_dbus_connection_call_sync(
        bus.get(), "org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
        "Notify",
        g_variant_new("(susssasa{sv}i)", "csrc-monitor", 0U, "csrc-monitor", summary.c_str(), body.c_str(), &actions,
                      &hints, -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, replyLimitMilliseconds, nullptr, &rawError)};
    if (!reply) {
        return "the notification service did not take it: " + messageOf(gtk::ErrorPtr{rawError});
    }
    return std::nullopt;
}

}  // namespace csrc::sweep::webkit
