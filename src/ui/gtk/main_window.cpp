// SPDX-License-Identifier: MIT
#include "ui/gtk/main_window.hpp"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <vector>

#include "core/window_rules.hpp"
#include "ui/gtk/app_icon.hpp"
#include "ui/gtk/combo_popup.hpp"
#include "ui/gtk/form_font.hpp"

namespace csrc::ui::gtk {

namespace {

// The first check runs while MainWindow is hidden, and a view that has never
// been given a size lays its page out at 0 x 0: a list inside a block that
// clips would then read as empty text. Given its size now, the page is laid
// out as it will be shown; showing the window allocates it again the same.
void layOutAtItsSize(GtkWidget* view, const core::ControlDescription& control) {
    GtkRequisition natural;
    // GTK 3 warns when a widget is allocated before its size was asked for. Only the call matters;
    // the result is not used.
    gtk_widget_get_preferred_size(view, nullptr, &natural);
    GtkAllocation allocation{control.left, control.top, control.width, control.height};
    gtk_widget_size_allocate(view, &allocation);
}

// Sets the accessible description and leaves the accessible name alone, so
// labelForAssistiveTechnology can still find that name empty and fill it. The copy into a string
// supplies the terminating null that a string_view does not promise.
void describeForAssistiveTechnology(GtkWidget* widget, std::string_view name) {
    const std::string text{name};
    gtk_widget_set_name(widget, text.c_str());
    atk_object_set_description(gtk_widget_get_accessible(widget), text.c_str());
}

// Through the renderers' attributes: setting their "language" property
// instead makes GTK 3 crash when the window is destroyed after the drop-down
// has had the focus.
void tagCellsWithLanguage(GtkCellLayout* layout) {
    const std::unique_ptr<PangoAttrList, decltype(&pango_attr_list_unref)> attributes{pango_attr_list_new(),
                                                                                      &pango_attr_list_unref};
    // The list takes over the inserted attribute, so only the list itself is released at the end.
    pango_attr_list_insert(attributes.get(), pango_attr_language_new(pango_language_from_string(formTextLanguage)));
    // The caller owns the list's links but not the renderers in them, hence g_list_free without
    // freeing the elements.
    const std::unique_ptr<GList, decltype(&g_list_free)> cells{gtk_cell_layout_get_cells(layout), &g_list_free};
    for (const GList* cell = cells.get(); cell != nullptr; cell = cell->next) {
        if (GTK_IS_CELL_RENDERER_TEXT(cell->data)) {
            g_object_set(cell->data, "attributes", attributes.get(), nullptr);
        }
    }
}

// A control named by labels: related to each of them both ways, and where it
// has no accessible name of its own (the edit box's is empty; the
// drop-down's is its item), named by their texts as they are read.
void labelForAssistiveTechnology(GtkWidget* control, const std::vector<const FixedLabel*>& labels) {
    AtkObject* const accessible = gtk_widget_get_accessible(control);
    std::string name;
    for (const FixedLabel* const label : labels) {
        AtkObject* const labelAccessible = gtk_widget_get_accessible(GTK_WIDGET(label->gobj()));
        atk_object_add_relationship(accessible, ATK_RELATION_LABELLED_BY, labelAccessible);
        atk_object_add_relationship(labelAccessible, ATK_RELATION_LABEL_FOR, accessible);
        // Texts are joined with one space in the order of the labels: "From" and "To" give "From
        // To".
        name += (name.empty() ? "" : " ") + label->text();
    }
    const char* const own = atk_object_get_name(accessible);
    if (own == nullptr || *own == '\0') {
        atk_object_set_name(accessible, name.c_str());
    }
}

// A fixed frame: it can be moved, minimised and closed, never resized or
// maximised.
void fixFrame(Gtk::Window& window) {
    const Glib::RefPtr<Gdk::Window> frame = window.get_window();
    if (frame) {
        // Without GDK_FUNC_ALL the bits name what is allowed, so resizing and maximising are ruled
        // out by not being listed. The decorations below work the same way.
        gdk_window_set_functions(frame->gobj(),
                                 static_cast<GdkWMFunction>(GDK_FUNC_MOVE | GDK_FUNC_MINIMIZE | GDK_FUNC_CLOSE));
        gdk_window_set_decorations(frame->gobj(), static_cast<GdkWMDecoration>(GDK_DECOR_BORDER | GDK_DECOR_TITLE |
                                                                               GDK_DECOR_MENU | GDK_DECOR_MINIMIZE));
    }
}

}  // namespace

// The items and the focus order are copied, so content need not outlive the constructor. The
// window stays hidden until showAndActivate(); only its children are shown here.
MainWindow::MainWindow(const core::MainWindowContent& content, browser::webkit::WebKitComponent& browserComponent,
                       core::WindowOrigin origin, Handlers handlers)
    : handlers_{std::move(handlers)},
      items_{content.dropDownItems.begin(), content.dropDownItems.end()},
      window_{std::make_unique<Gtk::Window>()},
      area_{std::make_unique<Gtk::Fixed>()},
      focusKinds_{content.description.focusOrder.begin(), content.description.focusOrder.end()} {
    const core::MainWindowDescription& description = content.description;
    window_->set_resizable(false);
    window_->set_type_hint(Gdk::WINDOW_TYPE_HINT_NORMAL);
    window_->set_title("");
    title_ = std::make_unique<ClientSideTitle>(*window_);
    window_->get_style_context()->add_class(std::string{mainWindowClass});
    placeWindow(*window_, origin);
    setApplicationIcon(*window_);
    // Connected to run after the default handler, which creates the GDK window. Before that,
    // get_window() is null and fixFrame would do nothing.
    window_->signal_realize().connect([this] { fixFrame(*window_); }, true);
    window_->signal_delete_event().connect(
        [this](GdkEventAny*) {
            // The layer may retire this window during the call, but the object must outlive it,
            // since the signal is still being emitted on the widget.
            handlers_.closeRequested();
            return true;  // the layer destroys the window itself
        },
        false);
    // A window that cannot be resized takes the size its content asks for, so this request sets
    // the client area.
    area_->set_size_request(description.clientWidth, description.clientHeight);
    window_->add(*area_);

    // Gtk::Fixed draws later children over earlier ones, so adding from the back leaves the first
    // entry of the list on top.
    for (const core::ControlDescription& control : description.controlsInStackingOrder | std::views::reverse) {
        addControl(control, content, browserComponent);
    }
    // Needs a second pass: a control may be created before the labels that name it, and
    // labelControl finds labels only once they are in labels_.
    for (const core::ControlDescription& control : description.controlsInStackingOrder) {
        labelControl(control);
    }
    area_->show();
}

MainWindow::~MainWindow() {
    // The list's watch goes before the drop-down it watches.
    acceptance_.reset();
}

// Browser, drop-down and edit box have one member each, so a description should hold at most one
// of each kind. Labels may be many and collect in labels_.
void MainWindow::addControl(const core::ControlDescription& control, const core::MainWindowContent& content,
                            browser::webkit::WebKitComponent& browserComponent) {
    switch (control.kind) {
        case core::ControlKind::browser: {
            browser_ = browserComponent.createControl(content.browserInitialAddress);
            // Without a widget, browser_ is still kept, but nothing is placed, and focusOrder()
            // and showAndActivate() pass over it.
            if (GtkWidget* const view = browser_->widget()) {
                describeForAssistiveTechnology(view, control.name);
                gtk_widget_set_size_request(view, control.width, control.height);
                gtk_fixed_put(area_->gobj(), view, control.left, control.top);
                gtk_widget_show(view);
                // Must follow gtk_widget_show, since GTK gives a hidden widget no size.
                layOutAtItsSize(view, control);
            }
            break;
        }
        case core::ControlKind::dropDown: {
            dropDown_ = std::make_unique<Gtk::ComboBoxText>();
            describeForAssistiveTechnology(GTK_WIDGET(dropDown_->gobj()), control.name);
            dropDown_->get_style_context()->add_class(std::string{formFontClass});
            for (const std::string& item : items_) {
                dropDown_->append(item);
            }
            // The closed control and its open list draw the items with these.
            tagCellsWithLanguage(GTK_CELL_LAYOUT(dropDown_->gobj()));
            dropDown_->set_active(0);  // raises nothing: no acceptance is watched yet
            // The closed control's height follows from the font; the list
            // drops down as GTK's menu does.
            dropDown_->set_size_request(control.width, -1);
            // The open list is a widget in a window of its own, so it gets the form font class
            // itself besides the closed control.
            if (GtkWidget* const popup = comboPopup(GTK_COMBO_BOX(dropDown_->gobj()))) {
                gtk_style_context_add_class(gtk_widget_get_style_context(popup), std::string{formFontClass}.c_str());
            }
            acceptance_ = std::make_unique<AcceptanceWatch>(*dropDown_, [this] { handlers_.itemAccepted(); });
            area_->put(*dropDown_, control.left, control.top);
            dropDown_->show();
            break;
        }
        case core::ControlKind::settleBox: {
            settleBox_ = std::make_unique<Gtk::Entry>();
            describeForAssistiveTechnology(GTK_WIDGET(settleBox_->gobj()), control.name);
            settleBox_->get_style_context()->add_class(std::string{settleBoxClass});
            // By default an entry asks for a minimum width of GTK's choosing, which could exceed
            // control.width. Zero characters lifts that floor, and the size request decides.
            settleBox_->set_width_chars(0);
            settleBox_->set_size_request(control.width, control.height);
            settleBox_->set_text(std::string{control.text});
            settleBox_->set_position(0);
            area_->put(*settleBox_, control.left, control.top);
            settleBox_->show();
            break;
        }
        case core::ControlKind::label: {
            auto label = std::make_unique<FixedLabel>(control);
            if (control.font == core::ControlFont::formFont) {
                label->get_style_context()->add_class(std::string{formFontClass});
            }
            area_->put(*label, control.left, control.top);
            label->show();
            labels_.push_back(std::move(label));
            break;
        }
    }
}

void MainWindow::labelControl(const core::ControlDescription& control) {
    // Only the edit box and the drop-down can be named by labels; for other kinds widget stays
    // null and the call has no effect.
    GtkWidget* const widget = control.kind == core::ControlKind::settleBox && settleBox_
                                  ? GTK_WIDGET(settleBox_->gobj())
                              : control.kind == core::ControlKind::dropDown && dropDown_ ? GTK_WIDGET(dropDown_->gobj())
                                                                                         : nullptr;
    std::vector<const FixedLabel*> labels;
    // The order of labelledBy becomes the order of the texts in the accessible name. Empty names
    // and names that match no label are skipped.
    for (const std::string_view name : control.labelledBy) {
        const auto label = std::ranges::find_if(
            labels_, [name](const std::unique_ptr<FixedLabel>& each) { return each->get_name().raw() == name; });
        if (!name.empty() && label != labels_.end()) {
            labels.push_back(label->get());
        }
    }
    if (widget != nullptr && !labels.empty()) {
        labelForAssistiveTechnology(widget, labels);
    }
}

// With three items, 0 to 2 give a text, while 3 and -1, which selectionIndex() returns when no row
// is active, give an empty one.
core::Text MainWindow::itemText(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) {
        return {};
    }
    return items_[static_cast<std::size_t>(index)];
}

void MainWindow::showAndActivate() {
    // The focus is set while the window is still hidden, so the view already has it when the
    // window appears and GTK need not choose a first control.
    if (GtkWidget* const view = browser_ ? browser_->widget() : nullptr) {
        gtk_widget_grab_focus(view);
    }
    window_->show();
    window_->present();
}

// May run inside a signal handler of this window, such as the delete event, so the window and
// drop-down are only hidden or closed here and are destroyed later with the object.
void MainWindow::retire() {
    // Ended before popdown(), so that closing the list cannot be reported as an accepted item.
    acceptance_.reset();
    if (dropDown_) {
        dropDown_->popdown();
    }
    window_->hide();
    if (browser_) {
        browser_->dropView();
    }
}

// Kinds without a widget are left out, so positions count existing controls only. For browser,
// drop-down, edit box with no browser view, the drop-down is at 0 and the edit box at 1.
std::vector<GtkWidget*> MainWindow::focusOrder() const {
    std::vector<GtkWidget*> order;
    for (const core::ControlKind kind : focusKinds_) {
        GtkWidget* widget = nullptr;
        if (kind == core::ControlKind::browser && browser_) {
            widget = browser_->widget();
        } else if (kind == core::ControlKind::dropDown && dropDown_) {
            widget = GTK_WIDGET(dropDown_->gobj());
        } else if (kind == core::ControlKind::settleBox && settleBox_) {
            widget = GTK_WIDGET(settleBox_->gobj());
        }
        if (widget != nullptr) {
            order.push_back(widget);
        }
    }
    return order;
}

bool MainWindow::ownsEventWindow(const GdkEventKey& key) const {
    // The cast works because GdkEvent is a union with the key event as one of its members. The
    // result is null when the event's window belongs to no widget.
    GtkWidget* const target = gtk_get_event_widget(const_cast<GdkEvent*>(reinterpret_cast<const GdkEvent*>(&key)));
    if (target == nullptr) {
        return false;
    }
    GtkWidget* const toplevel = gtk_widget_get_toplevel(target);
    if (toplevel == GTK_WIDGET(window_->gobj())) {
        return true;
    }
    // The open list is a menu in a window of its own, attached to the drop-down.
    GtkWidget* const child = GTK_IS_BIN(toplevel) ? gtk_bin_get_child(GTK_BIN(toplevel)) : nullptr;
    // Comparing the attach widget keeps out other menus, such as a context menu, whose keys stay
    // with GTK.
    return child != nullptr && GTK_IS_MENU(child) && dropDown_ &&
           gtk_menu_get_attach_widget(GTK_MENU(child)) == GTK_WIDGET(dropDown_->gobj());
}

bool MainWindow::listIsOpen() const {
    // Must be a gboolean, not a bool: g_object_get writes a whole int through the pointer.
    gboolean shown = FALSE;
    if (dropDown_) {
        g_object_get(dropDown_->gobj(), "popup-shown", &shown, nullptr);
    }
    return shown != FALSE;
}

core::KeyAction MainWindow::ruleFor(const GdkEventKey& key) const {
    if (!ownsEventWindow(key)) {
        return core::KeyAction::none;
    }
    // Shift+Tab usually arrives as ISO_Left_Tab rather than Tab. Both count as the tab key, and
    // the Shift bit in held tells the direction.
    const bool tabKey = key.keyval == GDK_KEY_Tab || key.keyval == GDK_KEY_ISO_Left_Tab;
    const core::Key which = tabKey                         ? core::Key::tab
                            : key.keyval == GDK_KEY_Escape ? core::Key::escape
                                                           : core::Key::other;
    const core::HeldModifiers held{(key.state & GDK_CONTROL_MASK) != 0, (key.state & GDK_SHIFT_MASK) != 0,
                                   (key.state & GDK_MOD1_MASK) != 0};
    return core::mainWindowKeyAction(
        which, key.type == GDK_KEY_RELEASE ? core::KeyPhase::release : core::KeyPhase::press, held);
}

// Shares ruleFor with takeKey so that both agree on which keys are taken, but acts on nothing. The
// layer relies on that while a message box is open.
bool MainWindow::isRuleKey(const GdkEventKey& key) const { return ruleFor(key) != core::KeyAction::none; }

bool MainWindow::takeKey(const GdkEventKey& key) {
    const core::KeyAction action = ruleFor(key);
    if (action == core::KeyAction::none) {
        return false;
    }
    if (action == core::KeyAction::swallow) {
        return true;  // the press was taken; its release goes nowhere either
    }
    // Closed before the focus moves or the window goes, as an open list would otherwise keep its
    // grab on the input.
    if (listIsOpen()) {
        dropDown_->popdown();
    }
    if (action == core::KeyAction::close) {
        // In the layer this leads back to retire() on this same object, so no member is used after
        // it.
        handlers_.closeRequested();
    } else {
        moveFocus(action == core::KeyAction::focusNext ? 1 : -1);
    }
    return true;
}

void MainWindow::moveFocus(int step) {
    const std::vector<GtkWidget*> order = focusOrder();
    if (order.empty()) {
        return;
    }
    GtkWidget* const focus = gtk_window_get_focus(window_->gobj());
    // The focus often sits on an inner widget, such as the button inside the drop-down, so a
    // descendant counts as its control. With no focus, nothing matches.
    const auto current = std::ranges::find_if(order, [focus](GtkWidget* control) {
        return focus != nullptr && (focus == control || gtk_widget_is_ancestor(focus, control));
    });
    // An empty position means the focus is on none of these controls. With three controls and the
    // focus in the second, position 1 is passed on.
    const std::optional<std::size_t> position =
        current == order.end() ? std::nullopt : std::optional{static_cast<std::size_t>(current - order.begin())};
    // The returned value is used as an index unchecked, so it must stay below order.size(); the
    // early return above rules out an empty order.
    gtk_widget_grab_focus(order[core::nextFocusPosition(position, step, order.size())]);
}

}  // namespace csrc::ui::gtk
