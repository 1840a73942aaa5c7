#include "fake_page.hpp"

#include <algorithm>
#include <utility>

#include "monitor/page_scripts.hpp"

namespace csrc::sweep::testing {

void FakeClock::after(std::int32_t milliseconds, std::function<void()> call) {
    due_.push(Due{now_ + std::max<std::int32_t>(milliseconds, 0), order_++, std::move(call)});
}

void FakeClock::run(std::int64_t limitMilliseconds) {
    while (!due_.empty() && due_.top().at <= limitMilliseconds) {
        Due next = due_.top();
        due_.pop();
        now_ = next.at;
        next.call();
    }
}

const ScriptedPage& FakePage::current() const {
    static const ScriptedPage ordinary{};
    const auto found = pages_.find(address_);
    return found != pages_.end() ? found->second : ordinary;
}

void FakePage::load(const Text& address, std::function<void()> finished) {
    address_ = address;
    const std::uint64_t load = ++loads_;
    events_.push_back({clock_.now(), id_, "load " + address});
    if (const std::optional<std::int32_t> delay = current().finishesAfter) {
        clock_.after(*delay, [this, load, address, finished = std::move(finished)] {
            if (load == loads_) {
                events_.push_back({clock_.now(), id_, "finished " + address});
                finished();
            }
        });
    }
}

void FakePage::runScript(const Text& code, std::function<void(browser::ScriptResult)> answered) {
    events_.push_back({clock_.now(), id_, "script " + code});
    const ScriptedPage& page = current();
    if (code != monitor::newestDateQuery) {
        clock_.after(page.scriptAnswersAfter, [answered = std::move(answered)] { answered({"undefined", true}); });
        return;
    }
    if (!page.newestDate) {
        // As the engine side does when its bound has passed.
        clock_.after(10'000, [answered = std::move(answered)] { answered({"Error: no answer", false}); });
        return;
    }
    clock_.after(page.scriptAnswersAfter, [this, text = *page.newestDate, answered = std::move(answered)] {
        events_.push_back({clock_.now(), id_, "answer " + text});
        answered({text, true});
    });
}

}  // namespace csrc::sweep::testing
