// SPDX-License-Identifier: MIT
#pragma once

// How a failing test prints the check's values.

#include <ostream>

#include "check/list_entry.hpp"

namespace csrc::check {

inline void PrintTo(const ListEntry& entry, std::ostream* out) {
    *out << "{" << entry.date << ", " << entry.title << ", " << entry.url.value_or("(no link)") << ", " << entry.number
         << "}";
}

}  // namespace csrc::check
