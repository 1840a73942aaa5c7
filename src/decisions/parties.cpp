// SPDX-License-Identifier: MIT
#include "decisions/parties.hpp"

#include <algorithm>
#include <array>

#include "decisions/characters.hpp"
#include "decisions/item_numbers.hpp"
#include "decisions/numerals.hpp"

namespace csrc::decisions {
namespace {

// Reads the list of parties at the head of a decision into persons and companies with their
// details. readParties finds where the list starts, then takes it sentence by sentence: an
// enumerator and a label are skipped, partyAt tries a person and then a company, and a sentence
// that is only a detail completes the party added last. The list ends at the first sentence that
// fits none of these, unless it is short and a party follows. How much proof a company's name
// needs depends on the Evidence passed down. Positions are indices into the same ReadingText
// throughout, with ends exclusive.
constexpr std::size_t longestPersonName = 25;
constexpr std::size_t longestCompanyName = 80;
constexpr std::size_t longestShortName = 30;
constexpr std::size_t longestRole = 120;
// How far a party's opening is looked at when telling whether a line begins one.
constexpr std::size_t partyLookahead = 240;
// A short sentence among the parties that is none of them nor a detail (a
// second role after a semicolon) is passed over when a party follows it.
constexpr std::size_t longestStray = 40;

using Span = std::pair<std::size_t, std::size_t>;

// Marks that end a company's name. Parentheses are left out because companyAt has to decide
// whether they belong to the name.
bool isPunctuation(char32_t c) {
    static constexpr std::u32string_view marks = U",;:。、\"“”'‘’!?!？";
    return marks.find(c) != std::u32string_view::npos;
}

// Wider than a name may be at its edges: personAt scans with this, and isValidPersonName then
// rejects a leading space or hyphen.
bool isNameCharacter(char32_t c) {
    return isHan(c) || isLatinLetter(c) || c == U'·' || c == U'*' || c == U' ' || c == U'-' || c == U'.';
}

bool startsWithAny(const ReadingText& text, std::size_t at, std::initializer_list<std::u32string_view> words) {
    return std::any_of(words.begin(), words.end(), [&](std::u32string_view word) { return text.hasAt(at, word); });
}

// A party's label: "当事人", "当事人一", "当事人1", then perhaps a colon.
struct Label {
    std::size_t end;  // after it; where it began when there is none
    bool colon;       // a label with a colon labels whatever follows
};

// Without a label the position comes back unchanged, and readParties compares it with the start to
// tell whether there was one. For "当事人12:" the end lies after the colon and after an item number
// that may follow it.
Label labelAt(const ReadingText& text, std::size_t at, std::size_t end) {
    if (!text.hasAt(at, U"当事人")) return {at, false};
    std::size_t i = at + 3;
    while (i < end && i - at < 6 && (isAsciiDigit(text[i]) || chineseDigit(text[i]) > 0)) ++i;
    const bool colon = text[i] == U':';
    if (colon) ++i;
    return {afterItemNumber(text, i, end), colon};
}

// A parenthetical after a name that is not part of it.
bool opensAnnotation(const ReadingText& text, std::size_t at) {
    return startsWithAny(text, at,
                         {U"以下简称", U"以下称", U"下称", U"简称", U"原名", U"曾用名", U"统一社会信用代码", U"注册号",
                          U"住所", U"系", U"即", U"现名", U"英文名"});
}

// The ')' that closes the '(' at `at`, within `limit` characters, or npos.
std::size_t closingOf(const ReadingText& text, std::size_t at, std::size_t end, std::size_t limit) {
    // Parentheses do not nest here: a second '(' or a full stop before the ')' means there is no
    // match, so an unclosed parenthesis cannot swallow the following text.
    for (std::size_t i = at + 1; i < end && i - at <= limit; ++i) {
        if (text[i] == U')') return i;
        if (text[i] == U'(' || text[i] == U'。') break;
    }
    return std::u32string::npos;
}

bool isValidPersonName(const ReadingText& text, Span name) {
    if (name.first >= name.second || name.second - name.first > longestPersonName) return false;
    // At least one Han character or Latin letter is needed, so a run of asterisks, dots or hyphens
    // is no name.
    bool han = false;
    for (std::size_t i = name.first; i < name.second; ++i) {
        if (!isNameCharacter(text[i])) return false;
        han = han || isHan(text[i]) || isLatinLetter(text[i]);
    }
    return han && text[name.first] != U' ' && text[name.first] != U'-';
}

// The year of "1959年9月出生", "1959年出生", "1959年9月12日生", "出生于1959年".
std::optional<int> birthYearIn(const ReadingText& text, std::size_t from, std::size_t to) {
    const auto yearAt = [&](std::size_t at) -> std::optional<int> {
        int year = 0;
        for (std::size_t i = at; i < at + 4; ++i) {
            // 两 is a quantity and not a digit of a year, although chineseDigit gives it 2.
            const int digit = isAsciiDigit(text[i]) ? static_cast<int>(text[i] - U'0')
                                                    : (text[i] == U'两' ? -1 : chineseDigit(text[i]));
            if (digit < 0) return std::nullopt;
            year = year * 10 + digit;
        }
        // The range keeps out four digits before 年 that cannot be a birth year, and
        // bareNumberWithin a year with a dropped page number inside it.
        if (text[at + 4] != U'年' || text.bareNumberWithin(at, at + 4) || year < 1900 || year > 2030) {
            return std::nullopt;
        }
        return year;
    };
    for (std::size_t at = from; at + 5 <= to; ++at) {
        // Starting inside a longer run of digits would read its last four as a year, so only the
        // first digit of a run is tried.
        if (at > from && (isAsciiDigit(text[at - 1]) || chineseDigit(text[at - 1]) >= 0)) continue;
        const std::optional<int> year = yearAt(at);
        if (!year) continue;
        if (at >= 2 && (text.hasAt(at - 2, U"生于") || text.hasAt(at - 3, U"出生于"))) return year;
        std::size_t i = at + 5;
        // Month and day are each optional, and i moves only past a unit that is there.
        // "1959年9月12日生" steps over 9月 and 12日 to 生, while "1959年出生" stays put and matches at once.
        for (const char32_t unit : {U'月', U'日'}) {
            std::size_t j = i;
            while (j < to && j - i < 3 && (isAsciiDigit(text[j]) || chineseDigit(text[j]) > 0 || text[j] == U'十')) ++j;
            if (j > i && text[j] == unit) i = j + 1;
        }
        // A year without a word for birth after it may be any date, so the search goes on to the
        // next one.
        if (text.hasAt(i, U"出生") || text[i] == U'生') return year;
    }
    return std::nullopt;
}

// Takes what follows the first 时任 up to a comma, semicolon or full stop, cut at longestRole;
// nullopt when nothing stands between.
std::optional<core::Text> roleIn(const ReadingText& text, std::size_t from, std::size_t to) {
    const std::size_t at = text.find(U"时任", from, to);
    if (at == std::u32string::npos) return std::nullopt;
    std::size_t end = at + 2;
    while (end < to && end - at < longestRole && text[end] != U',' && text[end] != U';' && text[end] != U'。') ++end;
    if (end == at + 2) return std::nullopt;
    return text.written(at + 2, end);
}

std::optional<core::Text> creditCodeIn(const ReadingText& text, std::size_t from, std::size_t to) {
    const std::size_t label = text.find(U"统一社会信用代码", from, to);
    if (label == std::u32string::npos) return std::nullopt;
    // The label is eight characters long; a colon, 为 or 是 between it and the code is skipped.
    std::size_t at = label + 8;
    while (at < to && (text[at] == U':' || text[at] == U'为' || text[at] == U'是')) ++at;
    if (at + 18 > to || text.bareNumberWithin(at, at + 18)) return std::nullopt;
    const std::u32string_view code = text.folded().substr(at, 18);
    // A letter or digit right after the 18 characters means the run is longer than a code, so its
    // beginning is not taken for one.
    if (!isCreditCode(code) || isAsciiDigit(text[at + 18]) || isLatinLetter(text[at + 18])) return std::nullopt;
    return text.written(at, at + 18);
}

// A person: the name, perhaps a parenthetical, a comma, then the sex, the
// birth or the role.
std::optional<Party> personAt(const ReadingText& text, std::size_t at, std::size_t end) {
    std::size_t i = at;
    while (i < end && i - at <= longestPersonName && isNameCharacter(text[i])) ++i;
    const Span name{at, i};
    if (text[i] == U'(') {
        const std::size_t closing = closingOf(text, i, end, 30);
        if (closing == std::u32string::npos) return std::nullopt;
        i = closing + 1;
    }
    // The comma must follow the name or its parenthetical directly; this keeps ordinary sentences
    // that open with a few Han characters from being read as persons.
    if (text[i] != U',' || !isValidPersonName(text, name)) return std::nullopt;
    const std::size_t after = i + 1;
    // 男 or 女 counts only as a clause of its own, not as the first character of a longer word.
    const bool sex =
        (text[after] == U'男' || text[after] == U'女') &&
        (after + 1 >= end || text[after + 1] == U',' || text[after + 1] == U'。' || text[after + 1] == U';');
    // find gives npos when there is no comma, and min then turns that into end.
    const std::size_t firstClause = std::min(end, text.find(U",", after, end));
    // As proof of a person the birth must stand in the first clause after the name. Once the
    // person is accepted, the year and the role are looked for in the whole sentence.
    const bool born = birthYearIn(text, after, std::min(end, firstClause)).has_value();
    const bool role = text.hasAt(after, U"时任");
    if (!sex && !born && !role) return std::nullopt;
    Party party;
    party.kind = PartyKind::person;
    party.name = text.written(name.first, name.second);
    party.birthYear = birthYearIn(text, after, end);
    party.role = roleIn(text, after, end);
    return party;
}

bool endsAsOrganisation(const ReadingText& text, Span name) {
    static constexpr std::array<std::u32string_view, 20> endings = {
        U"公司",   U"合伙)",  U"合伙企业", U"企业", U"中心", U"事务所", U"银行",   U"集团",   U"基金", U"协会",
        U"研究院", U"研究所", U"合作社",   U"厂",   U"分行", U"支行",   U"营业部", U"分公司", U"信托", U"Ltd."};
    const std::u32string_view folded = text.folded().substr(name.first, name.second - name.first);
    return std::any_of(endings.begin(), endings.end(), [&](std::u32string_view ending) {
        // At least two characters must stand before the ending: 该公司 has only one before 公司 and is
        // no name.
        return folded.size() > ending.size() + 1 && folded.ends_with(ending);
    });
}

// Used in two ways: after a comma it confirms that the words before were a company's name, and at
// the start of a sentence it marks that sentence as belonging to the party before.
bool opensDetail(const ReadingText& text, std::size_t at) {
    return startsWithAny(text, at,
                         {U"住所",
                          U"住址",
                          U"地址",
                          U"注册地",
                          U"营业场所",
                          U"主要经营场所",
                          U"经营场所",
                          U"法定代表人",
                          U"负责人",
                          U"执行事务合伙人",
                          U"统一社会信用代码",
                          U"注册号",
                          U"身份证",
                          U"公民身份号码",
                          U"证件",
                          U"国籍",
                          U"民族",
                          U"职务",
                          U"时任",
                          U"现任",
                          U"曾任",
                          U"联系",
                          U"委托",
                          U"代理人",
                          U"经营范围",
                          U"成立",
                          U"注册资本",
                          U"营业执照",
                          U"出生",
                          U"性别",
                          U"户籍",
                          U"工作单位",
                          U"曾用名",
                          U"别名",
                          U"住"});
}

void addShortNames(const ReadingText& text, std::size_t open, std::size_t closing, Party& party) {
    std::size_t at = open + 1;
    for (const std::u32string_view word : {U"以下简称", U"以下称", U"下称", U"简称"}) {
        if (text.hasAt(at, word)) {
            at += word.size();
            break;
        }
    }
    // The annotation opens with none of these words, for instance with 住所, so it holds no short
    // name.
    if (at == open + 1) return;
    if (text[at] == U':') ++at;
    const auto isQuote = [](char32_t c) {
        return std::u32string_view{U"\"“”'‘’「」『』"}.find(c) != std::u32string_view::npos;
    };
    std::size_t start = at;
    // The loop runs on to the closing parenthesis itself, so that the last name is added too.
    // “星河”或“星河实业” gives 星河 at 或 and 星河实业 at the end, each without its quotes.
    for (std::size_t i = at; i <= closing; ++i) {
        if (i == closing || text[i] == U'、' || text.hasAt(i, U"或")) {
            std::size_t from = start;
            std::size_t to = i;
            while (from < to && isQuote(text[from])) ++from;
            while (to > from && isQuote(text[to - 1])) --to;
            if (to > from && to - from <= longestShortName) party.shortNames.push_back(text.written(from, to));
            start = i + 1;
        }
    }
}

// How sure a reading must be that a sentence is a party: inside the
// parties, a sentence that is an organisation's name and nothing else is one;
// on a line that might still be the heading or the body, only a name followed
// by its annotation or a detail is.
enum class Evidence { label, withinParties, strict };

// A company: its name (with the parentheses inside it, as in 某某（上海）有限
// 公司 or 某某中心（有限合伙）), then an annotation, a detail, or the end of
// the sentence. Without a label before it the name must end like an
// organisation's, so that a sentence of the body is not taken for a party.
std::optional<Party> companyAt(const ReadingText& text, std::size_t at, std::size_t end, Evidence evidence) {
    // These words come late in a company's name; a sentence opening with them is the rest of a
    // name and not a whole one.
    if (startsWithAny(text, at, {U"有限", U"股份", U"公司", U"责任", U"集团", U"合伙"})) return std::nullopt;
    std::size_t i = at;
    std::size_t annotation = std::u32string::npos;
    while (i < end && i - at <= longestCompanyName) {
        const char32_t c = text[i];
        if (c == U'(') {
            // An annotation ends the name; any other parenthetical is part of it, and the scan
            // goes on after its ')'.
            if (opensAnnotation(text, i + 1)) {
                annotation = i;
                break;
            }
            const std::size_t closing = closingOf(text, i, end, 20);
            // The name then stops at the '(', which is neither a detail nor the end of the
            // sentence, so the reading is rejected below.
            if (closing == std::u32string::npos) break;
            i = closing + 1;
            continue;
        }
        if (isPunctuation(c) || c == U')') break;
        ++i;
    }
    const Span name{at, i};
    // Checked again because stepping over a parenthetical can carry the scan past the limit.
    if (name.second - name.first < 2 || name.second - name.first > longestCompanyName) return std::nullopt;
    for (std::size_t j = name.first + 1; j < name.second; ++j) {
        // A digit before 年 is a date, which marks running text.
        if (text[j] == U'年' && isAsciiDigit(text[j - 1])) return std::nullopt;
    }
    const bool detailed = annotation != std::u32string::npos || (text[i] == U',' && opensDetail(text, i + 1));
    const bool alone = i >= end;
    const bool organisation = endsAsOrganisation(text, name);
    // 星河实业有限公司 with nothing after it passes within the parties or after a label with a colon, but
    // not under strict. A name without such an ending needs both a label with a colon and an
    // annotation or detail.
    const bool accepted = organisation ? (detailed || (alone && evidence != Evidence::strict))
                                       : (detailed && evidence == Evidence::label);
    if (!accepted) return std::nullopt;
    Party party;
    party.kind = PartyKind::company;
    party.name = text.written(name.first, name.second);
    if (annotation != std::u32string::npos) {
        const std::size_t closing = closingOf(text, annotation, end, longestShortName + 12);
        if (closing != std::u32string::npos) addShortNames(text, annotation, closing, party);
    }
    // Searched from the end of the name, so a code is found inside the annotation as well as among
    // the details after it.
    party.creditCode = creditCodeIn(text, name.second, end);
    return party;
}

// The person comes first because it demands a sex, a birth or a role after the name; a company
// followed by its address fails that and is tried next.
std::optional<Party> partyAt(const ReadingText& text, std::size_t at, std::size_t end, Evidence evidence) {
    if (std::optional<Party> person = personAt(text, at, end)) return person;
    return companyAt(text, at, end, evidence);
}

// Whether a party (or its label) begins at `at`, a line's start.
bool beginsParty(const ReadingText& text, std::size_t at, std::size_t to) {
    const std::size_t end = std::min(to, at + partyLookahead);
    const std::size_t start = afterItemNumber(text, at, end);
    // The word alone is enough, whatever follows it; without it the line must pass as a party on
    // strict evidence.
    if (text.hasAt(start, U"当事人")) return true;
    return partyAt(text, start, end, Evidence::strict).has_value();
}

// Where the party sentence from `at` ends: at '。' or ';', or at a line that
// begins another party, once this one has said more than its name (a line
// break inside a name is a wrapped line, not the next party).
std::size_t sentenceEnd(const ReadingText& text, std::size_t at, std::size_t to) {
    bool commaSeen = false;
    for (std::size_t i = at; i < to; ++i) {
        const char32_t c = text[i];
        if (c == U'。' || c == U';') return i;
        if (i > at && commaSeen && text.startsLine(i) && beginsParty(text, i, to)) return i;
        commaSeen = commaSeen || c == U',';
    }
    return to;
}

// The first "当事人" that labels a party, or else the first line that begins
// like one.
std::size_t firstParty(const ReadingText& text, std::size_t to) {
    for (std::size_t at = text.find(U"当事人", 0, to); at != std::u32string::npos;
         at = text.find(U"当事人", at + 3, to)) {
        const std::size_t end = std::min(to, at + partyLookahead);
        const Label label = labelAt(text, at, end);
        // Nothing follows the label within the window, so there is no party to try.
        if (label.end >= end) continue;
        const Evidence evidence = label.colon ? Evidence::label : Evidence::withinParties;
        // A label with a colon that closes its line is a heading over the list and needs no
        // further proof. Otherwise a party must be readable right after it, since 当事人 also occurs
        // in running text.
        if ((label.colon && text.startsLine(label.end)) || partyAt(text, label.end, end, evidence)) return at;
    }
    // Reached only when no 当事人 served as a label: the parties may be listed without one.
    for (std::size_t at = 0; at < to; ++at) {
        if ((at == 0 || text.startsLine(at)) && beginsParty(text, at, to)) return at;
    }
    return to;
}

}  // namespace

bool isCreditCode(std::u32string_view code) {
    static constexpr std::u32string_view alphabet = U"0123456789ABCDEFGHJKLMNPQRTUWXY";
    static constexpr std::array<int, 17> weights = {1, 3, 9, 27, 19, 26, 16, 17, 20, 29, 25, 13, 8, 24, 10, 30, 28};
    if (code.size() != 18) return false;
    int sum = 0;
    for (std::size_t i = 0; i < 18; ++i) {
        const std::size_t value = alphabet.find(code[i]);
        if (value == std::u32string_view::npos) return false;
        if (i < 17) sum += static_cast<int>(value) * weights[i];
        // The outer remainder turns 31 into 0. A sum leaving 5 asks for the value 26, which is T
        // in this alphabet; one leaving 0 asks for the character 0.
        if (i == 17) return static_cast<int>(value) == (31 - sum % 31) % 31;
    }
    return false;
}

PartiesRead readParties(const ReadingText& text, std::size_t to) {
    PartiesRead read;
    to = std::min(to, text.size());
    read.start = firstParty(text, to);
    read.end = read.start;
    // A start at the text's size tells the caller that no party was found; the same value is set
    // at the end when the list turns out empty.
    if (read.start >= to) {
        read.start = text.size();
        return read;
    }
    for (std::size_t at = read.start; at < to;) {
        const std::size_t end = sentenceEnd(text, at, to);
        const std::size_t next = end < to ? end + 1 : to;
        std::size_t start = afterItemNumber(text, at, end);
        const Label label = labelAt(text, start, end);
        // Compared before start moves on, since labelAt returns its own argument when there is no
        // label.
        const bool labelled = label.end != start;
        start = label.end;
        if (start >= end) {
            if (!labelled && start > at) break;  // an enumerator and nothing after it
            // A label standing alone or an empty sentence is stepped over without moving read.end,
            // so it counts towards the list only if an accepted sentence follows.
            at = next;
            continue;
        }
        if (std::optional<Party> party =
                partyAt(text, start, end, label.colon ? Evidence::label : Evidence::withinParties)) {
            // A party named again is not added twice; the first reading stays with its details.
            const bool known = std::any_of(read.parties.begin(), read.parties.end(),
                                           [&](const Party& seen) { return seen.name == party->name; });
            if (!known) read.parties.push_back(std::move(*party));
        } else if (opensDetail(text, start) && !read.parties.empty()) {
            // Details fill only what is still missing, so a code or role given in the party's own
            // sentence is not replaced by a later one.
            Party& last = read.parties.back();
            if (last.kind == PartyKind::company && !last.creditCode) last.creditCode = creditCodeIn(text, start, end);
            if (last.kind == PartyKind::person && !last.role) last.role = roleIn(text, start, end);
        } else if (end - at > longestStray || next >= to || !beginsParty(text, next, to)) {
            break;
        }
        at = next;
        // Moves only after a sentence was accepted or passed over, so the sentence that ends the
        // list stays outside it.
        read.end = next;
    }
    // The start may have been only a heading with nothing readable under it.
    if (read.parties.empty()) {
        read.start = text.size();
        read.end = 0;
    }
    return read;
}

}  // namespace csrc::decisions
