// SPDX-License-Identifier: MIT
#pragma once

// One page of a sweep: an offscreen page of the browser component, whose
// views load only what a check reads.

#include <memory>
#include <utility>

#include "browser/webkit/offscreen_page.hpp"
#include "sweep/sweep_page.hpp"

namespace csrc::sweep_webkit {

class EnginePage final : public sweep::SweepPage {
public:
    explicit EnginePage(std::unique_ptr<browser::webkit::OffscreenPage> page) : page_{std::move(page)} {}

    void load(const core::Text& address, std::function<void()> finished) override {
        page_->load(address, std::move(finished));
    }
    void prepareNextLoad() override { page_->prepareNextLoad(); }
    core::PageLoadReport loadReport() const override { return page_->loadReport(); }
    core::Text shownAddress() const override { return page_->shownAddress(); }
    void runScript(const core::Text& code, std::chrono::milliseconds answerLimit,
                   std::function<void(core::ScriptResult)> answered) override {
        page_->runScript(code, answerLimit, std::move(answered));
    }

private:
    const std::unique_ptr<browser::webkit::OffscreenPage> page_;
};

}  // namespace csrc::sweep_webkit
