// SPDX-License-Identifier: MIT
#include "backfill/backfill_progress.hpp"

#include <algorithm>
#include <string>

#include "backfill/backfill_texts.hpp"
#include "sweep/display_width.hpp"

namespace csrc::backfill {

namespace {

// Turns one BackfillNote into one line of translated text, for the log or for the terminal. The
// log line picks its template by the note's kind; the terminal line puts a bar before that same
// text and shortens the whole to the columns it is given. Both word a page read through one
// helper, which has a second template for a list whose total is not known. No state is kept
// between calls: each line comes from its note alone.
constexpr std::size_t barCells = 20;

core::Text pageReadText(const BackfillNote& note) {
    const std::string page = std::to_string(note.page);
    const std::string entries = std::to_string(note.entries);
    return note.lastPage
               ? core::filledIn(core::translated(texts::pageReadLine), {{"region", note.region},
                                                                        {"page", page},
                                                                        {"pages", std::to_string(*note.lastPage)},
                                                                        {"entries", entries}})
               : core::filledIn(core::translated(texts::pageReadLineNoTotal),
                                {{"region", note.region}, {"page", page}, {"entries", entries}});
}

}  // namespace

core::Text noteLine(const BackfillNote& note) {
    const std::string page = std::to_string(note.page);
    switch (note.kind) {
        case BackfillNote::Kind::pageRead:
            return pageReadText(note);
        case BackfillNote::Kind::refused:
            // The wait is rounded up to whole seconds, so 2500 ms is told as 3 and 1 ms as 1,
            // never as 0.
            return core::filledIn(core::translated(texts::refusedLine),
                                  {{"region", note.region},
                                   {"page", page},
                                   {"why", note.why},
                                   {"seconds", std::to_string((note.waitMilliseconds + 999) / 1000)}});
        case BackfillNote::Kind::deferred:
            return core::filledIn(core::translated(texts::deferredLine),
                                  {{"region", note.region}, {"page", page}, {"why", note.why}});
        case BackfillNote::Kind::left:
            return core::filledIn(core::translated(texts::leftLine),
                                  {{"region", note.region}, {"page", page}, {"why", note.why}});
        case BackfillNote::Kind::archiveFailed:
            return core::filledIn(core::translated(texts::archiveFailedLine),
                                  {{"region", note.region}, {"page", page}, {"why", note.why}});
    }
    return {};
}

core::Text progressBar(const BackfillNote& note, std::size_t width) {
    // The last page is never taken below the note's own page, so a total that falls behind cannot
    // overfill the bar. Without a total the page itself counts as the last.
    const std::int64_t last = std::max<std::int64_t>(note.lastPage.value_or(note.page), note.page);
    // A page refused or not kept is not done yet: only those before it count. Pages start at 1, so
    // this stays at 0 or more, which the unsigned product below needs.
    const std::int64_t done = note.kind == BackfillNote::Kind::pageRead ? note.page : note.page - 1;
    // Page 3 of 10 fills 3 * 20 / 10 = 6 cells.
    const auto filled = static_cast<std::size_t>(std::clamp<std::int64_t>(done * barCells / last, 0, barCells));
    core::Text line = "[" + core::Text(filled, '#') + core::Text(barCells - filled, '.') + "] ";
    line += note.kind == BackfillNote::Kind::pageRead ? pageReadText(note) : noteLine(note);
    return sweep::shortenedToWidth(line, width);
}

}  // namespace csrc::backfill
