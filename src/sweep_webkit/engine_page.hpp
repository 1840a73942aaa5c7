// SPDX-License-Identifier: MIT
#pragma once

// One page of a sweep: an offscreen page of the browser component, whose
// views load only what a check reads.

#include <memory>

#include "browser/webkit/offscreen_page.hpp"
#include "browser/webkit/webkit_component.hpp"
#include "sweep/sweep_page.hpp"
#include "sweep_webkit/resource_filter.hpp"

namespace csrc::sweep_webkit {

class EnginePage final : public sweep::SweepPage {
public:
    // The filter is the sweep's own, shared by its pages.
    EnginePage(browser::webkit::WebKitComponent& component, const ResourceFilter& filter);

    void load(const core::Text& address, std::function<void()> finished) override {
        page_->load(address, std::move(finished));
    }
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
