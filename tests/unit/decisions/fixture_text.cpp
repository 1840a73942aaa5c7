// SPDX-License-Identifier: MIT
#include "fixture_text.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace csrc::testing {

// Returns a fixture's content without its leading comment lines, read in binary so that line
// endings stay as stored. A file that cannot be opened throws.
core::Text fixtureText(std::string_view fileName) {
    const core::Text path = core::Text{CSRC_DECISION_FIXTURES} + "/" + core::Text{fileName};
    std::ifstream file{path, std::ios::binary};
    if (!file) throw std::runtime_error{"cannot read " + path};
    std::ostringstream content;
    content << file.rdbuf();
    core::Text text = content.str();
    while (text.starts_with("# ")) {
        const std::size_t end = text.find('\n');
        // A comment line with no newline after it is the last one, so the rest is erased.
        text.erase(0, end == core::Text::npos ? text.size() : end + 1);
    }
    return text;
}

}  // namespace csrc::testing
