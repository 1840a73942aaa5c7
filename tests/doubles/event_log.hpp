// SPDX-License-Identifier: MIT
#pragma once

// What happened in a scenario, in order, as short lines a test can compare.

#include <algorithm>
#include <string>
#include <vector>

namespace csrc::testing {

class EventLog {
public:
    void add(std::string line) { lines_.push_back(std::move(line)); }
    const std::vector<std::string>& lines() const { return lines_; }

    std::vector<std::string> startingWith(const std::string& prefix) const {
        std::vector<std::string> found;
        std::copy_if(lines_.begin(), lines_.end(), std::back_inserter(found),
                     [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
        return found;
    }

    // Index of the first line equal to `line` at or after `from`; -1 if none.
    long indexOf(const std::string& line, long from = 0) const {
        for (long i = std::max(from, 0L); i < static_cast<long>(lines_.size()); ++i) {
            if (lines_[static_cast<std::size_t>(i)] == line) return i;
        }
        return -1;
    }

private:
    std::vector<std::string> lines_;
};

}  // namespace csrc::testing
