// SPDX-License-Identifier: MIT
#include "platform/posix/translation.hpp"

#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/translation.hpp"

namespace {

// The catalogues' name: <locale folder>/<language>/LC_MESSAGES/<domain>.mo.
constexpr const char* domain = CSRC_TEXT_DOMAIN;

}  // namespace

namespace csrc::platform::posix {

void useUserLanguage() {
    std::setlocale(LC_ALL, "");
    std::error_code failed;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (!failed) {
        const std::filesystem::path folder = (program.parent_path() / CSRC_LOCALE_FROM_PROGRAM).lexically_normal();
        bindtextdomain(domain, folder.c_str());
    }
    bind_textdomain_codeset(domain, "UTF-8");
}

void useLanguage(const char* folder, const char* language) {
    // Any locale other than "C" lets gettext take the language from LANGUAGE.
    std::setlocale(LC_ALL, "C.UTF-8");
    setenv("LANGUAGE", language, 1);
    bindtextdomain(domain, folder);
    bind_textdomain_codeset(domain, "UTF-8");
}

}  // namespace csrc::platform::posix

namespace csrc::core {

std::string_view translated(std::string_view english) {
    // The empty message id stands for the catalogue's header.
    if (english.empty()) {
        return english;
    }
    const std::string id{english};
    const char* const text = dgettext(domain, id.c_str());
    // gettext hands back the id it was given when it has no translation; a
    // translation lives as long as the program.
    return text == id.c_str() ? english : std::string_view{text};
}

}  // namespace csrc::core
