// SPDX-License-Identifier: MIT
#pragma once

// Tells the window layer whether a script of the browser component is running,
// and when the last one has ended. While one runs, no user input is acted on
// and no handler of the Monitor is raised.

#include <cstdint>
#include <functional>
#include <map>

namespace csrc::platform::gtk {

class ScriptGate {
public:
    // Marks a script as running for its lifetime.
    class Running {
    public:
        explicit Running(ScriptGate& gate) : gate_{gate} { ++gate_.depth_; }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
        ~Running() { gate_.leave(); }

    private:
        ScriptGate& gate_;
    };

    // Unsubscribes when it goes.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(ScriptGate& gate, std::uint64_t id) : gate_{&gate}, id_{id} {}
        Subscription(Subscription&& other) noexcept : gate_{other.gate_}, id_{other.id_} { other.gate_ = nullptr; }
        Subscription& operator=(Subscription&&) = delete;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() {
            if (gate_ != nullptr) {
                gate_->listeners_.erase(id_);
            }
        }

    private:
        ScriptGate* gate_ = nullptr;
        std::uint64_t id_ = 0;
    };

    bool scriptRunning() const { return depth_ > 0; }

    // The listener is called each time the last running script has ended.
    [[nodiscard]] Subscription onScriptsEnded(std::function<void()> listener);

private:
    void leave();

    int depth_ = 0;
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, std::function<void()>> listeners_;
};

}  // namespace csrc::platform::gtk
