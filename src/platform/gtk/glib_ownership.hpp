// SPDX-License-Identifier: MIT
#pragma once

// Small owners for GLib objects, so that no toolkit reference is released by
// hand anywhere else.

#include <glib-object.h>

#include <memory>

namespace csrc::platform::gtk {

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

// One strong reference to a GObject.
template <typename T>
using ObjectRef = std::unique_ptr<T, ObjectUnref>;

// Takes a new reference, sinking a floating one.
template <typename T>
ObjectRef<T> sinkRef(T* object) {
    return ObjectRef<T>{static_cast<T*>(g_object_ref_sink(object))};
}

template <typename T>
ObjectRef<T> shareRef(T* object) {
    return ObjectRef<T>{static_cast<T*>(g_object_ref(object))};
}

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

struct CharFree {
    void operator()(char* text) const { g_free(text); }
};
using CharPtr = std::unique_ptr<char, CharFree>;

// A signal handler connected to an instance; disconnected when this goes,
// unless the instance has gone first (the reference keeps it alive).
class SignalConnection {
public:
    SignalConnection() = default;
    SignalConnection(gpointer instance, gulong handlerId)
        : instance_{static_cast<GObject*>(g_object_ref(instance))}, handlerId_{handlerId} {}
    SignalConnection(SignalConnection&&) noexcept = default;
    SignalConnection& operator=(SignalConnection&& other) noexcept {
        if (this != &other) {
            disconnect();
            instance_ = std::move(other.instance_);
            handlerId_ = other.handlerId_;
        }
        return *this;
    }
    SignalConnection(const SignalConnection&) = delete;
    SignalConnection& operator=(const SignalConnection&) = delete;
    ~SignalConnection() { disconnect(); }

    void disconnect() {
        if (instance_ && handlerId_ != 0 && g_signal_handler_is_connected(instance_.get(), handlerId_)) {
            g_signal_handler_disconnect(instance_.get(), handlerId_);
        }
        instance_.reset();
        handlerId_ = 0;
    }

    gpointer instance() const { return instance_.get(); }

private:
    ObjectRef<GObject> instance_;
    gulong handlerId_ = 0;
};

}  // namespace csrc::platform::gtk
