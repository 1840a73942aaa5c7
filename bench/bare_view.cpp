// SPDX-License-Identifier: MIT
// The bare engine to measure the tool against: one GTK window with one
// WebKitGTK view that loads a page and reports when the load has finished.
//
//   bare_view URL [--stay MILLISECONDS]
//
// Prints "loaded <ms since start>" and exits, or stays open the given time
// first so that its memory can be read.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Run {
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    guint stayMilliseconds = 0;
    int exitCode = 1;
};

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    auto* run = static_cast<Run*>(data);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - run->started);
    std::printf("loaded %lld\n", static_cast<long long>(elapsed.count()));
    std::fflush(stdout);
    run->exitCode = 0;
    g_timeout_add(
        run->stayMilliseconds,
        [](gpointer) -> gboolean {
            gtk_main_quit();
            return G_SOURCE_REMOVE;
        },
        nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    Run run;
    gtk_init(&argc, &argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bare_view URL [--stay MILLISECONDS]\n");
        return 2;
    }
    if (argc >= 4 && std::strcmp(argv[2], "--stay") == 0) {
        run.stayMilliseconds = static_cast<guint>(std::strtoul(argv[3], nullptr, 10));
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 742, 690);
    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), &run);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
    gtk_widget_show_all(window);
    gtk_main();
    return run.exitCode;
}
