// SPDX-License-Identifier: MIT
#include "desktop/private_display.hpp"

#include <X11/Xlib.h>
#include <glib-unix.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "core/translation.hpp"
#include "platform/gtk/glib_ownership.hpp"
#include "platform/posix/unique_fd.hpp"

namespace csrc::desktop {

namespace {

// Tests whether the display named by the environment can be reached, and can start an Xvfb for
// this process alone. The start goes in a fixed order: cookie file, pipe, server process, display
// number read from the pipe, and only then the environment, so a failed start leaves DISPLAY and
// XAUTHORITY as they were. A failure after the folder is made removes it again, and stops the
// server if it was spawned. On success the returned object owns the process and the folder until
// it is destroyed.
constexpr int startLimitMilliseconds = 15'000;
// How long a server may take to end after SIGTERM before it gets SIGKILL.
constexpr auto endLimit = std::chrono::seconds{5};
// The first number after the standard streams. The -displayfd argument and the spawn's target both
// use it and must agree.
constexpr int displayFdInServer = 3;
constexpr std::size_t cookieBytes = 16;
// An authority entry for any host and any display number.
constexpr std::uint16_t familyWild = 0xFFFF;

// An empty value counts as unset. After true, callers can use getenv's result without a null check
// and take its first character.
bool isSet(const char* name) {
    const char* const value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// A compositor listens on WAYLAND_DISPLAY's socket: a path, or a name in
// XDG_RUNTIME_DIR.
bool waylandAnswers() {
    if (!isSet("WAYLAND_DISPLAY")) {
        return false;
    }
    std::string path = std::getenv("WAYLAND_DISPLAY");
    if (path.front() != '/') {
        if (!isSet("XDG_RUNTIME_DIR")) {
            return false;
        }
        // With XDG_RUNTIME_DIR=/run/user/1000, the name wayland-0 becomes
        // /run/user/1000/wayland-0.
        path = std::string{std::getenv("XDG_RUNTIME_DIR")} + "/" + path;
    }
    sockaddr_un address{};
    // A path of exactly the array's size is refused too: the copy below writes no terminator and
    // relies on a zero byte left over from the initialization.
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, path.size());
    const platform::posix::UniqueFd socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    // A socket file left behind without a listener makes connect fail, so a stale name counts as
    // no answer.
    return socket.get() >= 0 && connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

bool xServerAnswers() {
    if (!isSet("DISPLAY")) {
        return false;
    }
    // Null makes Xlib read DISPLAY. Opening includes the authorization, so a server that refuses
    // this process counts as not answering.
    Display* const display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    XCloseDisplay(display);
    return true;
}

// One entry of an X authority file: family, address, display number, scheme
// name and data, each but the family preceded by its length, all big-endian.
std::string authorityEntry(const std::array<unsigned char, cookieBytes>& cookie) {
    std::string entry;
    // High byte first: the length 18 of the scheme name is written as 0x00 0x12.
    const auto put16 = [&entry](std::size_t value) {
        entry += static_cast<char>((value >> 8U) & 0xFFU);
        entry += static_cast<char>(value & 0xFFU);
    };
    const auto putField = [&](std::string_view field) {
        put16(field.size());
        entry += field;
    };
    // The whole entry is 44 bytes: 2 for the family, 2 for each empty field, 2 + 18 for the scheme
    // name and 2 + 16 for the cookie.
    put16(familyWild);
    putField("");  // any address
    putField("");  // any display number: the server picks it
    putField("MIT-MAGIC-COOKIE-1");
    putField(std::string_view{reinterpret_cast<const char*>(cookie.data()), cookie.size()});
    return entry;
}

bool writeAuthority(const std::string& path, core::Text& failure) {
    std::array<unsigned char, cookieBytes> cookie{};
    // A short result is a failure as well, since the rest of the cookie would stay zero.
    if (getrandom(cookie.data(), cookie.size(), 0) != static_cast<ssize_t>(cookie.size())) {
        failure = core::translated("no random bytes for the display's cookie");
        return false;
    }
    const std::string entry = authorityEntry(cookie);
    GError* rawError = nullptr;
    // The size is passed because the entry contains zero bytes, which would cut it short as a C
    // string. Mode 0600 keeps the cookie readable by its owner only.
    if (!g_file_set_contents_full(path.c_str(), entry.data(), static_cast<gssize>(entry.size()),
                                  G_FILE_SET_CONTENTS_NONE, 0600, &rawError)) {
        failure = core::filledIn(core::translated("cannot write the display's cookie: {why}"),
                                 {{"why", platform::gtk::ErrorPtr{rawError} -> message}});
        return false;
    }
    return true;
}

// In the server's process, before it runs: it ends when this process does.
void endWithParent(gpointer) { prctl(PR_SET_PDEATHSIG, SIGTERM); }

// The display number the server writes when it is ready; empty when it ended
// or said nothing in time.
std::string readDisplayNumber(int fd) {
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds{startLimitMilliseconds};
    // The number may come in pieces, so reading goes on to the newline: "9" and then "9\n" give
    // "99". The time left is worked out anew each round, so many small pieces cannot stretch the
    // limit.
    while (number.empty() || number.back() != '\n') {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) != 1) {
            return {};
        }
        char chunk[16];
        const ssize_t got = read(fd, chunk, sizeof chunk);
        // Zero is the end of the pipe: no process holds the writing end any more, as when the
        // server has exited.
        if (got <= 0) {
            return {};
        }
        number.append(chunk, static_cast<std::size_t>(got));
    }
    number.pop_back();
    // A lone newline leaves an empty number, which the caller treats like any other failure.
    return number.find_first_not_of("0123456789") == std::string::npos ? number : std::string{};
}

void endServer(pid_t server) {
    kill(server, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + endLimit;
    // Zero means the server still runs. Its pid means it has ended and is now reaped, and -1 that
    // there is nothing to wait for; both end the loop.
    while (waitpid(server, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(server, SIGKILL);
            // This wait can block without a limit because SIGKILL cannot be caught or ignored; it
            // keeps the server from staying a zombie.
            waitpid(server, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds{20});
    }
}

}  // namespace

bool environmentNamesDisplay() { return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY"); }

// The X server is tried only when no Wayland compositor answers.
bool namedDisplayAnswers() { return waylandAnswers() || xServerAnswers(); }

core::Text namedDisplay() {
    core::Text named;
    for (const char* const name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (isSet(name)) {
            named += (named.empty() ? "" : ", ") + core::Text{name} + "=" + std::getenv(name);
        }
    }
    return named;
}

void forgetNamedDisplay() {
    g_unsetenv("DISPLAY");
    g_unsetenv("WAYLAND_DISPLAY");
}

std::unique_ptr<PrivateDisplay> PrivateDisplay::start(core::Text& failure) {
    const platform::gtk::CharPtr program{g_find_program_in_path("Xvfb")};
    if (!program) {
        failure = core::translated("Xvfb, which would make one, is not installed (Debian: sudo apt install xvfb)");
        return nullptr;
    }
    GError* rawError = nullptr;
    const platform::gtk::CharPtr folder{g_dir_make_tmp("csrc-monitor-display-XXXXXX", &rawError)};
    if (!folder) {
        failure = core::filledIn(core::translated("no folder for the display's cookie: {why}"),
                                 {{"why", platform::gtk::ErrorPtr{rawError} -> message}});
        return nullptr;
    }
    const std::string authority = std::string{folder.get()} + "/Xauthority";
    // The file goes before the folder, since only an empty folder can be removed. A file that was
    // never written just makes the first call fail, which is ignored.
    const auto giveUp = [&] {
        g_remove(authority.c_str());
        g_rmdir(folder.get());
        return nullptr;
    };
    if (!writeAuthority(authority, failure)) {
        return giveUp();
    }

    std::array<int, 2> ready{};
    // Close-on-exec keeps both ends out of other programs this process starts; the server gets the
    // writing end through the descriptor mapping of the spawn.
    if (!g_unix_open_pipe(ready.data(), FD_CLOEXEC, &rawError)) {
        failure = core::filledIn(core::translated("no pipe to hear from Xvfb: {why}"),
                                 {{"why", platform::gtk::ErrorPtr{rawError} -> message}});
        return giveUp();
    }
    const std::string displayFd = std::to_string(displayFdInServer);
    // With -displayfd the server picks a free number and reports it, -nolisten tcp leaves it local
    // sockets only, and -noreset keeps it from resetting when its last client leaves. The closing
    // null ends the list.
    const std::array<const char*, 12> argv{program.get(), "-displayfd", displayFd.c_str(), "-auth", authority.c_str(),
                                           "-nolisten",   "tcp",        "-screen",         "0",     "1280x1024x24",
                                           "-noreset",    nullptr};
    const std::array<int, 1> sourceFds{ready[1]};
    const std::array<int, 1> targetFds{displayFdInServer};
    GPid server = 0;
    // G_SPAWN_DO_NOT_REAP_CHILD keeps the server a direct child of this process. Without it GLib
    // forks through an intermediate process, and endServer could not wait for the server.
    const gboolean spawned = g_spawn_async_with_pipes_and_fds(
        nullptr, const_cast<const char* const*>(argv.data()), nullptr,
        static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
        &endWithParent, nullptr, -1, -1, -1, sourceFds.data(), targetFds.data(), sourceFds.size(), &server, nullptr,
        nullptr, nullptr, &rawError);
    // The server has its own copy. Were this one left open, a server that died early would never
    // show as the end of the pipe, and the read would last the full 15 seconds.
    close(ready[1]);
    if (!spawned) {
        close(ready[0]);
        failure = core::filledIn(core::translated("Xvfb did not start: {why}"),
                                 {{"why", platform::gtk::ErrorPtr{rawError} -> message}});
        return giveUp();
    }
    const std::string number = readDisplayNumber(ready[0]);
    close(ready[0]);
    if (number.empty()) {
        // The server may still be running, only silent, so it is stopped before its cookie file is
        // removed.
        endServer(server);
        failure = core::translated("Xvfb did not start");
        return giveUp();
    }
    // Before the toolkit starts and before any thread could read the environment.
    g_setenv("DISPLAY", (":" + number).c_str(), TRUE);
    g_setenv("XAUTHORITY", authority.c_str(), TRUE);
    // Started is a private type, so only this class can name it, although make_unique needs the
    // constructor to be public.
    return std::make_unique<PrivateDisplay>(Started{}, server, folder.get());
}

PrivateDisplay::~PrivateDisplay() {
    // The server ends before its cookie file goes. DISPLAY and XAUTHORITY keep their values, so
    // this object must outlive every use of the display.
    endServer(server_);
    g_remove((folder_ + "/Xauthority").c_str());
    g_rmdir(folder_.c_str());
}

// The stale name is used only together with a private failure. With privateFailure empty the last
// message is given, whatever stale holds.
core::Text noDisplayMessage(const core::Text& privateFailure, const core::Text& stale) {
    if (!privateFailure.empty() && !stale.empty()) {
        return core::filledIn(
                   core::translated("csrc-monitor: the display named by {named} cannot be opened, and {why}"),
                   {{"named", stale}, {"why", privateFailure}}) +
               "\n";
    }
    if (!privateFailure.empty()) {
        return core::filledIn(core::translated("csrc-monitor: no display to run the browser engine on, and {why}"),
                              {{"why", privateFailure}}) +
               "\n";
    }
    return core::Text{core::translated("csrc-monitor: the display that DISPLAY or WAYLAND_DISPLAY names cannot be "
                                       "opened to run the browser engine on")} +
           "\n";
}

core::Text staleDisplayMessage(const core::Text& stale) {
    return core::filledIn(core::translated("csrc-monitor: the display named by {named} cannot be opened; the sweep "
                                           "runs on a virtual X server of its own (Xvfb)"),
                          {{"named", stale}}) +
           "\n";
}

}  // namespace csrc::desktop
