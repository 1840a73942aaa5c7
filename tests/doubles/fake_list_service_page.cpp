// SPDX-License-Identifier: MIT
#include "doubles/fake_list_service_page.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <utility>

namespace csrc::testing {

namespace {

using Json = nlohmann::json;

// Plays a list page and the service behind it on a virtual clock. load() makes an address current
// after 300 ms; runScript() reads the page number out of the script, takes the next refusal queued
// for that page, and answers 5 ms later with the JSON of listBody(), altered by the refusal. The
// lists and the event log are the test's own objects, held by reference. Scripts are answered only
// once a load has finished, and after an unanswered one the page needs a new load.
constexpr std::int64_t loadMilliseconds = 300;
constexpr std::int64_t answerMilliseconds = 5;

// Expects YYYY-MM-DD, read by fixed columns. Counting in sys_days carries over months and leap
// years: 2024-06-30 less 30 days is 2024-05-31.
core::Text dayBefore(const core::Text& newest, int days) {
    const std::chrono::year_month_day first{std::chrono::year{std::stoi(newest.substr(0, 4))},
                                            std::chrono::month{static_cast<unsigned>(std::stoi(newest.substr(5, 2)))},
                                            std::chrono::day{static_cast<unsigned>(std::stoi(newest.substr(8, 2)))}};
    const std::chrono::year_month_day day{std::chrono::sys_days{first} - std::chrono::days{days}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                  static_cast<unsigned>(day.day()));
    return text;
}

std::int64_t pageAsked(const core::Text& code) {
    const std::size_t at = code.find("page=");
    // stoll stops at the first character that is not a digit, so "page=3&x" gives 3; a script
    // without "page=" gives 0.
    return at == core::Text::npos ? 0 : std::stoll(code.substr(at + 5));
}

}  // namespace

core::Text FakeListServicePage::listBody(const FakeList& list, std::int64_t page) {
    Json results = Json::array();
    // With 45 entries, page 3 covers n from 40 to 44, five rows; page 4 has no rows but still
    // reports a total of 45.
    for (std::int64_t n = (page - 1) * 20; n < page * 20 && n < list.entries; ++n) {
        const core::Text date = dayBefore(list.newest, static_cast<int>(n));
        // Serials count down from the newest entry: of 45, the first is 45 and the last is 1, so
        // links and ids stay distinct within a list.
        const std::string serial = std::to_string(list.entries - n);
        // A braced list whose items are all pairs starting with a string becomes a JSON object,
        // not an array.
        results.push_back({{"title", "行政处罚决定书〔" + date.substr(0, 4) + "〕" + serial + "号"},
                           {"url", "/beijing/c103570/t" + date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2) +
                                       "_" + serial + ".shtml"},
                           {"publishedTimeStr", date + " 09:30:00"},
                           {"wenhao", "〔" + date.substr(0, 4) + "〕" + serial + "号"},
                           {"manuscriptId", "m" + serial}});
        if (const auto content = list.contents.find(static_cast<int>(n)); content != list.contents.end()) {
            results.back()["content"] = content->second;
        }
    }
    return Json{{"data", {{"results", results}, {"total", list.entries}}}}.dump();
}

void FakeListServicePage::load(const core::Text& address, std::function<void()> finished) {
    const std::uint64_t load = ++loads_;
    events_.push_back({clock_.now(), address, 0});
    // Scripts run while the load is under way go unanswered. address_ keeps the previous page
    // until the load finishes, and so does loadReport().
    alive_ = false;
    clock_.after(loadMilliseconds, [this, load, address, finished = std::move(finished)] {
        // A newer load has raised loads_, so an overtaken one changes nothing and its finished is
        // not called.
        if (load == loads_) {
            address_ = address;
            alive_ = true;
            finished();
        }
    });
}

core::PageLoadReport FakeListServicePage::loadReport() const {
    core::PageLoadReport report;
    const auto found = lists_.find(address_);
    // An address the test gave no list counts as a page not found.
    report.httpStatus = found == lists_.end() ? 404 : found->second.loadStatus;
    return report;
}

void FakeListServicePage::runScript(const core::Text& code, std::chrono::milliseconds answerLimit,
                                    std::function<void(core::ScriptResult)> answered) {
    const std::int64_t page = pageAsked(code);
    // Indexing adds a default list of 45 entries for an address that has none.
    FakeList& list = lists_[address_];
    std::optional<ServiceRefusal> refusal;
    // Each request uses up one refusal, even when the page is not alive; once the queue is empty,
    // requests are answered normally.
    if (auto& waiting = list.refusals[page]; !waiting.empty()) {
        refusal = waiting.front();
        waiting.pop_front();
    }
    events_.push_back({clock_.now(), address_, page, refusal.has_value()});
    if (!alive_ || refusal == ServiceRefusal::unanswered) {
        // The script's limit ends the page's process, as the engine's runner does.
        alive_ = false;
        // The failure comes after the whole answer limit, as a caller waiting for a script would
        // see it.
        clock_.after(static_cast<std::int32_t>(answerLimit.count()), [answered = std::move(answered)] {
            answered({"no answer", false});
        });
        return;
    }
    // The same fields a successful request yields; a refusal below overwrites only those it
    // affects. A page that names no channel gives a null channel and an empty body.
    Json outcome{{"channel", list.namesChannel ? Json("53be9cf2273744cda5c5780e0dded972") : Json(nullptr)},
                 {"base", address_},
                 {"status", 200},
                 {"type", "application/json; charset=utf-8"},
                 {"body", list.namesChannel ? listBody(list, page) : ""}};
    if (refusal) {
        switch (*refusal) {
            case ServiceRefusal::http403:
            case ServiceRefusal::http429:
            case ServiceRefusal::http503:
                outcome["status"] = *refusal == ServiceRefusal::http403   ? 403
                                    : *refusal == ServiceRefusal::http429 ? 429
                                                                          : 503;
                outcome["body"] = "{\"error\": 1}";
                break;
            case ServiceRefusal::webPage:
                outcome["type"] = "text/html; charset=utf-8";
                outcome["body"] = "<!DOCTYPE html><html><body>中国证券监督管理委员会</body></html>";
                break;
            case ServiceRefusal::truncated: {
                // Cut where a character starts: the page hands its text over whole.
                const core::Text body = outcome["body"].get<core::Text>();
                std::size_t half = body.size() / 2;
                // UTF-8 continuation bytes have the form 10xxxxxx. In a character stored as E3 80
                // 94, a cut at 80 or 94 moves back to E3. Half a character would make dump() below
                // throw.
                while (half > 0 && (static_cast<unsigned char>(body[half]) & 0xC0U) == 0x80U) {
                    --half;
                }
                outcome["body"] = body.substr(0, half);
                break;
            }
            case ServiceRefusal::zeroTotal:
                // Well-formed JSON under status 200, so only the total of 0 sets it apart from a
                // real answer.
                outcome["body"] = "{\"data\": {\"results\": [], \"total\": 0}}";
                break;
            case ServiceRefusal::emptyBody:
                outcome["body"] = "";
                break;
            case ServiceRefusal::unanswered:
                break;
        }
    }
    // The text is built now, so changes a test makes to the list within the 5 ms do not reach this
    // answer.
    clock_.after(answerMilliseconds, [answered = std::move(answered), text = outcome.dump()] {
        answered({text, true});
    });
}

}  // namespace csrc::testing
