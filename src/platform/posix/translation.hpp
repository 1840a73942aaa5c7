// SPDX-License-Identifier: MIT
#pragma once

// The catalogues of the user's language, through gettext: the definition of
// core::translated, and where the catalogues are found.

namespace csrc::platform::posix {

// Takes the user's locale from the environment (LC_ALL, LC_MESSAGES, LANG,
// LANGUAGE) and finds the program's catalogues from the folder of the running
// program ("../share/locale" beside /usr/bin): the installed program reads the
// installed catalogues, and one in a build tree that build's own. The texts
// come out in UTF-8 whatever the locale's character set.
void useUserLanguage();

// For a tool of the build that writes the program's texts in one language:
// the catalogues in `folder`, in `language` ("zh_CN"; empty: the English the
// texts are written in), whatever the environment asks for.
void useLanguage(const char* folder, const char* language);

}  // namespace csrc::platform::posix
