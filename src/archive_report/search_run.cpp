// SPDX-License-Identifier: MIT
#include "archive_report/search_run.hpp"

#include <filesystem>
#include <optional>
#include <span>
#include <system_error>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "archive/archive.hpp"
#include "archive_report/archived_decision.hpp"
#include "archive_report/screening_output.hpp"
#include "archive_report/search_csv.hpp"
#include "archive_report/search_json.hpp"
#include "archive_report/search_table.hpp"
#include "archive_report/watch_file.hpp"
#include "archive_report/watch_screening.hpp"
#include "check/region_directory.hpp"
#include "core/translation.hpp"
#include "sweep/exit_status.hpp"

namespace csrc::archive_report {

namespace {

// Takes a search from the command's options to an exit status. runSearch reads the watch list,
// opens and searches the archive, attaches the decisions, then writes the entries; with a watch
// list, screenArchive and reportScreening take over after the decisions. A stage that fails says
// why and returns at once, and output is called only after the last read, so no partial result is
// written before a failure.
archive::SearchQuery queryOf(const sweep::SweepOptions& options) {
    archive::SearchQuery query{options.searchText, {}, options.from, options.to, std::nullopt};
    // Every region is named when none was: the query then needs no filter.
    if (options.regions.size() < check::regionDirectory.size()) {
        // The options hold positions in the region directory, and the query takes the display
        // names at those positions. An empty selection adds no name, which gives the same query as
        // selecting every region.
        for (const std::size_t index : options.regions) {
            query.regions.emplace_back(check::regionDisplayNames[index]);
        }
    }
    return query;
}

// The entries screened by their titles and their decisions' parties, then
// again with the measures of the few that any name found, which the rows
// give.
archive::Result<std::vector<ScreenedName>> screenArchive(archive::Archive& archive, const decisions::WatchList& list,
                                                         const std::vector<FoundEntry>& entries) {
    // A set, because several watched names can be found in the same entry, and that entry should
    // be read again only once.
    std::unordered_set<std::int64_t> named;
    for (const ScreenedName& name : screenEntries(list, entries)) {
        for (const ScreenedFind& find : name.finds) {
            named.insert(static_cast<std::int64_t>(find.entry.id));
        }
    }
    std::vector<archive::StoredEntry> found;
    // Walks the entries rather than the set, which has no order of its own, so the search's order
    // is kept. The entries are copied because the caller's list is const and withDecisions is
    // handed a list to take over.
    for (const FoundEntry& entry : entries) {
        if (named.contains(static_cast<std::int64_t>(entry.entry.id))) {
            found.push_back(entry.entry);
        }
    }
    // With 500 entries of which the names were found in 3, only those 3 are read with their
    // measures.
    auto read = withDecisions(archive, std::move(found), archive::Archive::Measures::read);
    if (auto* const failure = std::get_if<archive::Failure>(&read)) {
        return std::move(*failure);
    }
    // The first screening's finds came from decisions read without measures, so they cannot fill
    // the rows. Screening the shorter list again loses nothing, since the entries left out had no
    // find.
    return screenEntries(list, std::get<std::vector<FoundEntry>>(read));
}

// Shared by the search itself, the reading of decisions and the screening, so a failure in any of
// them gives the same message and status.
int searchFailed(const SearchRun& run, const archive::Failure& failure) {
    run.say(core::filledIn(core::translated("could not search the archive: {why}"), {{"why", failure.why}}));
    return sweep::exit_status::notEverythingDone;
}

// The screening's results in the form asked for; 0 when any name was found.
int reportScreening(const sweep::SweepOptions& options, const SearchRun& run,
                    const std::vector<ScreenedName>& screened) {
    // CSV wins when both forms are asked for, as it does in runSearch. The rows are written before
    // the test for finds, because a name found in none has a row too.
    run.output(options.csv    ? screeningCsv(screened)
               : options.json ? screeningJsonLines(screened)
                              : screeningTable(screened, run.width));
    if (!anyFound(screened)) {
        run.say(core::Text{core::translated("no name of the watch list is in the archive")});
        return sweep::exit_status::nothingFound;
    }
    return sweep::exit_status::nothingToReport;
}

}  // namespace

int runSearch(const sweep::SweepOptions& options, const SearchRun& run) {
    // A list that cannot be used is the command's fault, whatever the archive holds.
    std::optional<decisions::WatchList> watchList;
    if (!options.watchFile.empty()) {
        decisions::WatchListReading reading = readWatchFile(options.watchFile);
        // The reason is already a whole message, so it is passed on as it stands.
        if (!reading.list) {
            run.say(reading.error);
            return sweep::exit_status::usageError;
        }
        watchList = std::move(reading.list);
    }
    if (run.archivePath.empty()) {
        run.say(
            core::Text{core::translated("no home folder is known to keep the archive in; name one with --archive")});
        return sweep::exit_status::notEverythingDone;
    }
    // Opening would make it: a search leaves no file behind.
    if (std::error_code unknown; !std::filesystem::exists(run.archivePath, unknown) && !unknown) {
        // Reached only when the check itself worked and found no file. If looking at the path
        // fails, `unknown` is set and the run goes on to the open below.
        run.say(core::filledIn(
            core::translated("nothing is archived yet: {path} is made by a run with --new, --atom or --backfill"),
            {{"path", run.archivePath}}));
        return sweep::exit_status::nothingFound;
    }
    auto opened = archive::Archive::open(run.archivePath);
    if (auto* const failure = std::get_if<archive::Failure>(&opened)) {
        run.say(core::filledIn(core::translated("could not open the archive: {why}"), {{"why", failure->why}}));
        return sweep::exit_status::notEverythingDone;
    }
    // A reference into `opened`, which therefore has to stay in scope for as long as the archive
    // is used.
    archive::Opened& archive = std::get<archive::Opened>(opened);
    if (archive.setAside) {
        // What it held is in the file set aside; this one starts empty.
        run.say(archive.setAside->why);
        return sweep::exit_status::notEverythingDone;
    }
    auto found = archive.archive.search(queryOf(options));
    if (auto* const failure = std::get_if<archive::Failure>(&found)) {
        return searchFailed(run, *failure);
    }
    // Only the JSON lines give the measures of every entry's decision.
    auto read = withDecisions(
        archive.archive, std::move(std::get<std::vector<archive::StoredEntry>>(found)),
        options.json && !watchList ? archive::Archive::Measures::read : archive::Archive::Measures::leftOut);
    if (auto* const failure = std::get_if<archive::Failure>(&read)) {
        return searchFailed(run, *failure);
    }
    const std::vector<FoundEntry>& entries = std::get<std::vector<FoundEntry>>(read);
    // This branch returns, so the plain formats below are reached only without a watch list.
    if (watchList) {
        auto screened = screenArchive(archive.archive, *watchList, entries);
        if (auto* const failure = std::get_if<archive::Failure>(&screened)) {
            return searchFailed(run, *failure);
        }
        return reportScreening(options, run, std::get<std::vector<ScreenedName>>(screened));
    }
    // With no entries the CSV still gets its mark and heading and the JSON lines are an empty
    // text, while the table is not written at all; the message below follows in each case.
    if (options.csv) {
        run.output(searchCsv(entries));
    } else if (options.json) {
        run.output(searchJsonLines(entries));
    } else if (!entries.empty()) {
        run.output(searchTable(entries, run.width));
    }
    if (entries.empty()) {
        run.say(core::Text{core::translated("nothing in the archive matches")});
        return sweep::exit_status::nothingFound;
    }
    return sweep::exit_status::nothingToReport;
}

}  // namespace csrc::archive_report
