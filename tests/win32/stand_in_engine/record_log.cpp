// SPDX-License-Identifier: MIT
#include "record_log.hpp"

namespace stand_in {

void RecordLog::record(std::string_view event, std::string_view detail) const {
    if (path_.empty()) return;
    std::string line = std::to_string(GetTickCount() - start_);
    line.push_back(' ');
    line.append(event);
    if (!detail.empty()) {
        line.push_back(' ');
        line.append(detail);
    }
    line.push_back('\n');
    // Opened for every line: nothing is lost when the program is killed.
    HANDLE const file = CreateFileW(path_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
}

}  // namespace stand_in
