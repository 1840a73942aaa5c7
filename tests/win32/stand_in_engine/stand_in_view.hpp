// SPDX-License-Identifier: MIT
#pragma once

// One view of the stand-in engine: a child window that shows which page it
// holds and records the keys and the focus it gets.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "page_model.hpp"
#include "record_log.hpp"

namespace stand_in {

class StandInView {
public:
    StandInView(const RecordLog& log, HWND parent, int x, int y, int width, int height);
    StandInView(const StandInView&) = delete;
    StandInView& operator=(const StandInView&) = delete;
    ~StandInView();

    HWND window() const { return window_; }

    void load(const std::string& address, const ModelPage& page);
    bool loadingCompleted();
    const std::optional<std::string>& firstDate() const { return firstDate_; }
    bool loadFails() const { return loadFails_; }

    // Keeps the text alive until the view goes, as the engine's texts are.
    long long keep(std::string text);
    const char* text(long long value) const;

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void paint();

    const RecordLog& log_;
    HWND window_ = nullptr;
    std::string address_;
    DWORD loadStart_ = 0;
    DWORD loadMilliseconds_ = 0;
    bool completionRecorded_ = false;
    std::optional<std::string> firstDate_;
    bool loadFails_ = false;
    std::vector<std::string> values_;
};

}  // namespace stand_in
