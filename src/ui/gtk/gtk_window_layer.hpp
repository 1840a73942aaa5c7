// SPDX-License-Identifier: MIT
#pragma once

// The window layer of the program over GTK 3.

#include <memory>
#include <vector>

#include "browser/webkit/webkit_component.hpp"
#include "core/window_life_cycle.hpp"
#include "platform/gtk/scheduled_call.hpp"
#include "ui/gtk/input_filter.hpp"
#include "ui/gtk/main_loop.hpp"
#include "ui/gtk/main_window.hpp"
#include "ui/gtk/selection_queue.hpp"

namespace csrc::ui::gtk {

class GtkWindowLayer final : public core::WindowLifeCycle {
public:
    // Starts GTK on this thread; a failure is reported by loadMainWindow.
    explicit GtkWindowLayer(browser::webkit::WebKitComponent& browserComponent);
    GtkWindowLayer(const GtkWindowLayer&) = delete;
    GtkWindowLayer& operator=(const GtkWindowLayer&) = delete;
    ~GtkWindowLayer() override;

    int runMainLoop() override;
    void dispatchPendingEvents() override;
    void waitForEvents(std::uint32_t maxMilliseconds) override;
    std::uint32_t tickCount() const override;
    core::LocalDate localDate() const override;

    bool mainWindowExists() const override { return mainWindow_ != nullptr; }
    void setCaption(const core::Text& caption) override;
    core::Text settleBoxText() const override;
    int selectionIndex() const override;
    core::Text itemText(int index) const override;
    core::BrowserControl* browserControl() override;

    void showMessageBox(const core::Text& text, const core::Text& title) override;

private:
    bool readyToCreateMainWindow(const core::MainWindowDescription& description) override;
    bool createMainWindow(const core::MainWindowContent& content) override;
    void reportWindowFailure() override;
    void showMainWindow() override;
    void freeWindows() override;
    void tellComponentsProgramEnds() override;
    std::optional<int> takenQuitCode() const override { return loop_.takenCode(); }

    void closeMainWindow();

    browser::webkit::WebKitComponent& browserComponent_;
    const bool toolkitStarted_;
    MainLoop loop_;
    std::unique_ptr<InputFilter> input_;
    // Message boxes open now (they nest): MainWindow's key rules rest then.
    int openMessageBoxes_ = 0;
    std::unique_ptr<SelectionQueue> selections_;
    std::unique_ptr<MainWindow> mainWindow_;
    // A closed MainWindow waits here until no signal handler of it runs.
    std::unique_ptr<MainWindow> closedWindow_;
    platform::gtk::ScheduledCall freeClosedWindow_;
};

}  // namespace csrc::ui::gtk
