// SPDX-License-Identifier: MIT
#pragma once

// What the stand-in engine was asked to do, one line per call, appended at
// once so that a test can read it while the program runs:
//   <milliseconds since the engine started> <event> <detail>

#include <windows.h>

#include <string>
#include <string_view>

namespace stand_in {

class RecordLog {
public:
    explicit RecordLog(std::wstring path) : path_{std::move(path)}, start_{GetTickCount()} {}

    void record(std::string_view event, std::string_view detail = {}) const;

private:
    std::wstring path_;
    DWORD start_;
};

}  // namespace stand_in
