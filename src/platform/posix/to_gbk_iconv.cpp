// SPDX-License-Identifier: MIT
// UTF-8 to GBK with iconv, the C library's converter.

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <type_traits>

#include "core/gbk_text.hpp"

namespace csrc::core {

namespace {

struct IconvCloser {
    void operator()(iconv_t converter) const { iconv_close(converter); }
};
using IconvHandle = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

// Length of the UTF-8 sequence that starts with this byte; 1 for a stray byte.
std::size_t utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF5) return 1;
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC2 && lead < 0xE0) return 2;
    return 1;
}

}  // namespace

Text toGbk(std::string_view utf8) {
    const IconvHandle converter{iconv_open("GBK", "UTF-8")};
    if (converter.get() == reinterpret_cast<iconv_t>(-1)) {
        return Text{utf8};
    }
    Text gbk;
    std::string buffer(4 * utf8.size() + 16, '\0');
    // iconv wants non-const pointers but does not write through the input.
    std::string input{utf8};
    char* in = input.data();
    std::size_t inLeft = input.size();
    while (inLeft > 0) {
        char* out = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t result = iconv(converter.get(), &in, &inLeft, &out, &outLeft);
        gbk.append(buffer.data(), buffer.size() - outLeft);
        if (result != static_cast<std::size_t>(-1)) {
            break;
        }
        if (errno == E2BIG) {
            continue;
        }
        // A character GBK cannot hold, or a broken sequence: one "?" for it.
        const std::size_t skip = std::min(inLeft, utf8SequenceLength(static_cast<unsigned char>(*in)));
        gbk.push_back('?');
        in += skip;
        inLeft -= skip;
    }
    return gbk;
}

}  // namespace csrc::core
