// SPDX-License-Identifier: MIT
// UTF-8 to GBK with the system's code page 936, for the Windows build, which
// has no iconv.

#include <windows.h>

#include <string>

#include "core/gbk_text.hpp"

namespace csrc::core {

namespace {

constexpr UINT gbkCodePage = 936;

bool isHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

std::wstring toUtf16(std::string_view utf8) {
    if (utf8.empty()) return {};
    // Without MB_ERR_INVALID_CHARS a broken sequence becomes U+FFFD, which GBK
    // lacks, so it ends up as "?" too.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

}  // namespace

Text toGbk(std::string_view utf8) {
    const std::wstring wide = toUtf16(utf8);
    Text gbk;
    gbk.reserve(wide.size() * 2);
    // One character at a time, so that a character GBK lacks (a surrogate
    // pair included) gives exactly one "?".
    for (std::size_t i = 0; i < wide.size();) {
        const int units = (isHighSurrogate(wide[i]) && i + 1 < wide.size() && isLowSurrogate(wide[i + 1])) ? 2 : 1;
        char bytes[8] = {};
        BOOL usedDefault = FALSE;
        const int written = WideCharToMultiByte(gbkCodePage, WC_NO_BEST_FIT_CHARS, wide.data() + i, units, bytes,
                                                sizeof bytes, "?", &usedDefault);
        if (written <= 0 || usedDefault) {
            gbk.push_back('?');
        } else {
            gbk.append(bytes, static_cast<std::size_t>(written));
        }
        i += static_cast<std::size_t>(units);
    }
    return gbk;
}

}  // namespace csrc::core
