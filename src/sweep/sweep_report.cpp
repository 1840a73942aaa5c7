#include "sweep/sweep_report.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/user_texts.hpp"
#include "sweep/display_width.hpp"

namespace csrc::sweep {

namespace {

using monitor::CheckResult;

constexpr std::string_view columnGap = "  ";
constexpr std::string_view noDate = "-";

std::size_t countOf(std::span<const RegionCheck> checks, CheckResult result) {
    return static_cast<std::size_t>(std::count_if(
        checks.begin(), checks.end(), [result](const RegionCheck& check) { return check.outcome.result == result; }));
}

Text jsonString(std::string_view text) {
    Text quoted = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            case '\n':
                quoted += "\\n";
                break;
            case '\r':
                quoted += "\\r";
                break;
            case '\t':
                quoted += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    std::array<char, 8> escaped{};
                    std::snprintf(escaped.data(), escaped.size(), "\\u%04x", static_cast<unsigned>(c));
                    quoted += escaped.data();
                } else {
                    quoted += c;
                }
        }
    }
    return quoted + "\"";
}

Text jsonStringOrNull(std::string_view text) { return text.empty() ? Text{"null"} : jsonString(text); }

Text newEntriesMember(const RegionCheck& check) {
    if (!check.newEntries) {
        return {};
    }
    Text member = ",\"newEntries\":[";
    for (const monitor::ListEntry& entry : *check.newEntries) {
        member.append(member.ends_with('[') ? "" : ",").append("{\"date\":").append(jsonString(entry.date));
        member.append(",\"title\":").append(jsonString(entry.title)).append(",\"url\":").append(jsonString(entry.url));
        member.append(",\"number\":").append(jsonStringOrNull(entry.number)).append("}");
    }
    return member + "]";
}

}  // namespace

Text resultText(const monitor::CheckOutcome& outcome) {
    switch (outcome.result) {
        case CheckResult::today:
            return Text{texts::sweepResultToday};
        case CheckResult::otherDay:
            return Text{texts::sweepResultNone};
        case CheckResult::unreadable:
            break;
    }
    return Text{texts::sweepResultUnreadable} + outcome.reason;
}

Text resultTable(std::span<const RegionCheck> checks) {
    using Row = std::array<Text, 4>;
    std::vector<Row> rows{Row{Text{texts::sweepHeadingIndex}, Text{texts::sweepHeadingRegion},
                              Text{texts::sweepHeadingDate}, Text{texts::sweepHeadingResult}}};
    for (const RegionCheck& check : checks) {
        const Text date = check.outcome.newestDate.empty() ? Text{noDate} : check.outcome.newestDate;
        rows.push_back(Row{std::to_string(check.index + 1), check.region, date, resultText(check.outcome)});
    }
    std::array<std::size_t, 4> widths{};
    for (const Row& row : rows) {
        for (std::size_t column = 0; column < row.size(); ++column) {
            widths[column] = std::max(widths[column], displayWidth(row[column]));
        }
    }
    Text table;
    for (const Row& row : rows) {
        Text line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            const bool last = column + 1 == row.size();
            line += last ? row[column] : padToWidth(row[column], widths[column]) + Text{columnGap};
        }
        table += line + "\n";
    }
    return table + summaryLine(checks) + "\n";
}

Text summaryLine(std::span<const RegionCheck> checks) {
    return std::to_string(checks.size()) + Text{texts::sweepSummaryRegions} +
           std::to_string(countOf(checks, CheckResult::today)) + Text{texts::sweepSummaryNone} +
           std::to_string(countOf(checks, CheckResult::otherDay)) + Text{texts::sweepSummaryUnreadable} +
           std::to_string(countOf(checks, CheckResult::unreadable)) + Text{texts::sweepSummaryEnd};
}

Text jsonLine(const RegionCheck& check) {
    std::array<char, 32> seconds{};
    std::snprintf(seconds.data(), seconds.size(), "%.3f", check.seconds);
    const bool unreadable = check.outcome.result == CheckResult::unreadable;
    return "{\"index\":" + std::to_string(check.index + 1) + ",\"region\":" + jsonString(check.region) +
           ",\"address\":" + jsonString(check.address) +
           ",\"newestDate\":" + jsonStringOrNull(check.outcome.newestDate) +
           ",\"today\":" + (check.outcome.result == CheckResult::today ? "true" : "false") +
           ",\"error\":" + (unreadable ? jsonString(check.outcome.reason) : Text{"null"}) +
           ",\"seconds\":" + seconds.data() + newEntriesMember(check) + "}";
}

int exitStatus(std::span<const RegionCheck> checks) {
    if (countOf(checks, CheckResult::unreadable) > 0) {
        return 3;
    }
    return countOf(checks, CheckResult::today) > 0 ? 1 : 0;
}

std::optional<Notification> notificationFor(std::span<const RegionCheck> checks) {
    Text regions;
    for (const RegionCheck& check : checks) {
        if (check.outcome.result == CheckResult::today) {
            regions += (regions.empty() ? Text{} : Text{texts::sweepRegionSeparator}) + check.region;
        }
    }
    const std::size_t unreadable = countOf(checks, CheckResult::unreadable);
    const Text unreadableLine = std::to_string(unreadable) + Text{texts::sweepUnreadableCount};
    if (!regions.empty()) {
        return Notification{Text{texts::updateNotice}, unreadable == 0 ? regions : regions + "\n" + unreadableLine};
    }
    // An unattended run that could not read a region must not look like a
    // quiet day.
    if (unreadable > 0) {
        return Notification{Text{texts::sweepUnreadableSummary}, unreadableLine};
    }
    return std::nullopt;
}

Text progressLine(std::size_t done, std::size_t total, const RegionCheck& latest) {
    // Appended piece by piece: GCC 12 warns wrongly about overlapping copies
    // in this chain of "+" once it is inlined.
    Text line = "[";
    line.append(std::to_string(done)).append("/").append(std::to_string(total)).append("] ");
    line.append(latest.region).append(" ").append(resultText(latest.outcome));
    return line;
}

}  // namespace csrc::sweep
