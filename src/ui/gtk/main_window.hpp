// SPDX-License-Identifier: MIT
#pragma once

// MainWindow with its six controls, built from the window description, and
// the keys it takes before any control sees them.

#include <gdk/gdk.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>
#include <gtkmm/fixed.h>
#include <gtkmm/window.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/webkit/webkit_component.hpp"
#include "core/window_layer.hpp"
#include "core/window_rules.hpp"
#include "ui/gtk/acceptance_watch.hpp"
#include "ui/gtk/client_side_title.hpp"
#include "ui/gtk/fixed_label.hpp"
#include "ui/gtk/window_placement.hpp"

namespace csrc::ui::gtk {

class MainWindow {
public:
    struct Handlers {
        std::function<void()> closeRequested;
        std::function<void()> itemAccepted;
    };

    // Creates the window hidden at the origin, then its controls in the
    // reverse of their stacking order, the browser control first, and shows
    // the controls.
    MainWindow(const core::MainWindowContent& content, browser::webkit::WebKitComponent& browserComponent,
               core::WindowOrigin origin, Handlers handlers);
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
    ~MainWindow();

    void setCaption(const core::Text& caption) {
        window_->set_title(caption);
        title_->setCaption(caption);
    }
    core::Text settleBoxText() const { return settleBox_->get_text(); }
    int selectionIndex() const { return dropDown_->get_active_row_number(); }
    core::Text itemText(int index) const;
    core::BrowserControl* browserControl() { return browser_.get(); }

    // Shows the window, activates it and gives the focus to the browser control.
    void showAndActivate();

    // Hides the window and drops its page at once; the widgets themselves
    // are freed with this object.
    void retire();

    // Tab, Shift+Tab and Esc for this window or its open list; true when the
    // key was taken.
    bool takeKey(const GdkEventKey& key);
    // Whether takeKey would take the key: Tab, Shift+Tab or Esc on one of
    // MainWindow's own windows.
    bool isRuleKey(const GdkEventKey& key) const;

private:
    // What MainWindow's key rules make of the key; none for a key of another window.
    core::KeyAction ruleFor(const GdkEventKey& key) const;
    void addControl(const core::ControlDescription& control, const core::MainWindowContent& content,
                    browser::webkit::WebKitComponent& browserComponent);
    bool ownsEventWindow(const GdkEventKey& key) const;
    bool listIsOpen() const;
    void labelControl(const core::ControlDescription& control);
    void moveFocus(int step);
    std::vector<GtkWidget*> focusOrder() const;

    Handlers handlers_;
    std::vector<std::string> items_;
    std::unique_ptr<Gtk::Window> window_;
    std::unique_ptr<ClientSideTitle> title_;
    std::unique_ptr<Gtk::Fixed> area_;
    std::unique_ptr<browser::webkit::WindowBrowserControl> browser_;
    std::unique_ptr<Gtk::ComboBoxText> dropDown_;
    std::unique_ptr<AcceptanceWatch> acceptance_;
    std::unique_ptr<Gtk::Entry> settleBox_;
    std::vector<std::unique_ptr<FixedLabel>> labels_;
    std::vector<core::ControlKind> focusKinds_;
};

}  // namespace csrc::ui::gtk
