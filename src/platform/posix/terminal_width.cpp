// SPDX-License-Identifier: MIT
#include "platform/posix/terminal_width.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace csrc::platform::posix {

// Asks the terminal first, then the environment, then falls back on the caller's value.
std::size_t terminalColumns(int fd, std::size_t otherwise) {
    winsize size{};
    // A terminal may report 0 columns when its size was never set; that counts as unknown.
    if (::isatty(fd) == 1 && ::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    if (const char* const columns = std::getenv("COLUMNS"); columns != nullptr) {
        const std::string_view text{columns};
        std::size_t value = 0;
        const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be the number: "80x24" is refused, not read as 80.
        if (failure == std::errc{} && end == text.data() + text.size() && value > 0) {
            return value;
        }
    }
    return otherwise;
}

}  // namespace csrc::platform::posix
