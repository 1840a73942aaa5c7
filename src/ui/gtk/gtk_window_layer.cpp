// SPDX-License-Identifier: MIT
#include "ui/gtk/gtk_window_layer.hpp"

#include <gtk/gtk.h>
#include <gtkmm/main.h>

#include <iostream>

#include "core/user_texts.hpp"
#include "platform/gtk/local_clock.hpp"
#include "platform/gtk/message_box.hpp"
#include "ui/gtk/form_font.hpp"
#include "ui/gtk/window_placement.hpp"

namespace csrc::ui::gtk {

namespace {

// The desktop entry's name: a Wayland shell pairs the window with its entry
// by this application id, an X11 one by the window class made from it.
constexpr const char* programName = CSRC_APP_ID_TEXT;

bool startToolkit() {
    g_set_prgname(programName);
    if (gtk_init_check(nullptr, nullptr) == FALSE) {
        return false;
    }
    Gtk::Main::init_gtkmm_internals();
    return true;
}

}  // namespace

GtkWindowLayer::GtkWindowLayer(browser::webkit::WebKitComponent& browserComponent)
    : browserComponent_{browserComponent}, toolkitStarted_{startToolkit()} {
    if (!toolkitStarted_) {
        return;
    }
    input_ = std::make_unique<InputFilter>(browserComponent_.scriptGate(), [this](const GdkEventKey& key) {
        if (mainWindow_ == nullptr) {
            return false;
        }
        // These keys run before GTK's modal handling: behind an open message
        // box they must neither act on MainWindow nor reach the box, whichever
        // window the window manager let have the focus.
        if (openMessageBoxes_ > 0) {
            return mainWindow_->isRuleKey(key);
        }
        return mainWindow_->takeKey(key);
    });
    selections_ = std::make_unique<SelectionQueue>(
        browserComponent_.scriptGate(), [this] { return eventsHeldBack(); }, [this] { raiseRegionSelected(); });
}

GtkWindowLayer::~GtkWindowLayer() {
    freeWindows();
    selections_.reset();
    input_.reset();
}

bool GtkWindowLayer::readyToCreateMainWindow(const core::MainWindowDescription& description) {
    if (!toolkitStarted_) {
        return false;
    }
    installFormFont(description.formFontPixels);
    return true;
}

bool GtkWindowLayer::createMainWindow(const core::MainWindowContent& content) {
    const ScreenSize screen = primaryScreenSize();
    const core::MainWindowDescription& description = content.description;
    const core::WindowOrigin origin = core::originWithin(
        core::centredOrigin(screen.width, screen.height, description.outerWidth, description.outerHeight),
        primaryWorkArea(), description.outerWidth, description.outerHeight);
    mainWindow_ = std::make_unique<MainWindow>(
        content, browserComponent_, origin,
        MainWindow::Handlers{[this] { closeMainWindow(); }, [this] { selections_->post(); }});
    return true;
}

void GtkWindowLayer::reportWindowFailure() {
    if (!toolkitStarted_) {
        // No display: nowhere to show a message box.
        std::cerr << programName << ": " << core::texts::windowFailureText << " (no display)\n";
        return;
    }
    platform::gtk::showMessageBox(core::Text{core::texts::windowFailureText},
                                  core::Text{core::texts::windowFailureTitle});
}

void GtkWindowLayer::showMainWindow() { mainWindow_->showAndActivate(); }

int GtkWindowLayer::runMainLoop() {
    return loop_.run([this] { return mainWindowExists(); });
}

void GtkWindowLayer::tellComponentsProgramEnds() { browserComponent_.programEnds(); }

void GtkWindowLayer::dispatchPendingEvents() {
    if (toolkitStarted_) {
        MainLoop::dispatchPending();
    }
}

void GtkWindowLayer::waitForEvents(std::uint32_t maxMilliseconds) {
    if (toolkitStarted_) {
        MainLoop::waitForEvents(maxMilliseconds);
    }
}

std::uint32_t GtkWindowLayer::tickCount() const { return platform::gtk::tickCount(); }

core::LocalDate GtkWindowLayer::localDate() const { return platform::gtk::localDate(); }

void GtkWindowLayer::setCaption(const core::Text& caption) {
    if (mainWindow_) {
        mainWindow_->setCaption(caption);
    }
}

core::Text GtkWindowLayer::settleBoxText() const { return mainWindow_ ? mainWindow_->settleBoxText() : core::Text{}; }

int GtkWindowLayer::selectionIndex() const { return mainWindow_ ? mainWindow_->selectionIndex() : -1; }

core::Text GtkWindowLayer::itemText(int index) const {
    return mainWindow_ ? mainWindow_->itemText(index) : core::Text{};
}

core::BrowserControl* GtkWindowLayer::browserControl() { return mainWindow_ ? mainWindow_->browserControl() : nullptr; }

void GtkWindowLayer::showMessageBox(const core::Text& text, const core::Text& title) {
    if (toolkitStarted_) {
        ++openMessageBoxes_;
        platform::gtk::showMessageBox(text, title);
        --openMessageBoxes_;
    }
}

void GtkWindowLayer::closeMainWindow() {
    if (!mainWindow_) {
        return;
    }
    // Gone for the program at once; the widgets are freed from the main loop,
    // since this may run inside one of their own signal handlers.
    selections_->clear();
    mainWindow_->retire();
    closedWindow_ = std::move(mainWindow_);
    freeClosedWindow_.schedule(G_PRIORITY_HIGH, [this] { closedWindow_.reset(); });
    if (loop_.started()) {
        loop_.requestQuit(0);
    }
}

void GtkWindowLayer::freeWindows() {
    if (selections_) {
        selections_->clear();
    }
    freeClosedWindow_.cancel();
    closedWindow_.reset();
    mainWindow_.reset();
}

}  // namespace csrc::ui::gtk
