// SPDX-License-Identifier: MIT
#include "decisions/measures.hpp"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "decisions/amount.hpp"
#include "decisions/characters.hpp"
#include "decisions/item_numbers.hpp"
#include "decisions/numerals.hpp"
#include "decisions/utf8.hpp"

namespace csrc::decisions {
namespace {

// Turns the decision part into measures laid on parties or on the decision as a whole. The reader
// first prepares the searchable name forms and the amounts, then cuts the part into sentences and
// scans each from left to right for key words. Names met on the way set the current targets, and a
// measure word sends its values through assign, which shares them out, and place, which stores or
// combines them. The fines laid last are remembered beyond their sentence, so that a later 其中 can
// divide them.
constexpr std::size_t npos = std::u32string::npos;
// Stands in the place of a party index to mean the decision's own list; listOf must test for it
// before indexing.
constexpr std::size_t wholeDecision = std::numeric_limits<std::size_t>::max();
constexpr std::size_t longestBanYears = 100;
// How far "改正" may stand after "责令", and "所得" after "没收".
constexpr std::size_t orderReach = 40;
constexpr std::size_t gainsReach = 12;

// Brings names to folded width before they are compared with the text. White space other than
// U+0020 is removed, so a tab or line break inside a name does not become part of its form.
std::u32string foldedForm(std::string_view utf8) {
    std::u32string form = decodeUtf8(utf8);
    for (char32_t& c : form) c = foldWidth(c);
    std::erase_if(form, [](char32_t c) { return isSpace(c) && c != U' '; });
    return form;
}

// Organisation suffixes a decision may leave off when it names a company again.
std::u32string withoutSuffix(std::u32string form) {
    // The longer suffix must be tried first: "股份有限公司" also ends in "有限公司", and cutting that alone
    // would leave "股份" on the name. At least two characters must remain. An empty result means no
    // short form, which addForm ignores.
    for (const std::u32string_view suffix : {U"股份有限公司", U"有限责任公司", U"有限公司"}) {
        if (form.size() > suffix.size() + 1 && std::u32string_view{form}.ends_with(suffix)) {
            form.resize(form.size() - suffix.size());
            return form;
        }
    }
    return {};
}

// What may follow a party's name in a sentence of measures.
bool endsName(char32_t c) {
    static constexpr std::u32string_view after =
        U"、,;。和及与以给责处并没采罚予警分各作依的实决均共合(等违非所改限立整于在";
    return c == U'\0' || after.find(c) != std::u32string_view::npos;
}

// A half-open range in the text. Tokens are stored in text order and never overlap, so both their
// starts and their ends ascend, and the binary searches depend on that. A broken amount keeps its
// token, so that it is seen as unreadable and not as absent.
struct Token {
    std::size_t start;
    std::size_t end;
    std::optional<Amount> amount;  // nullopt when broken
};

// The parties are indexes in order of first mention, without repeats, because assign pairs them
// with values by position. `end` lies after the last name read, or at the starting position when
// there was none.
struct Targets {
    std::vector<std::size_t> parties;
    std::size_t end = 0;
    bool unresolved = false;  // a name among them is not one of the parties
};

// Serves a single call of read, which moves the result out. It keeps a reference to the text, so
// the text must outlive it.
class MeasureReader {
public:
    MeasureReader(const ReadingText& text, const DecisionPart& part, const std::vector<Party>& parties)
        : text_{text}, part_{part}, partyCount_{parties.size()} {
        // Gives each party a list up front, so one without measures still has an empty list and
        // the indexes match the caller's.
        result_.parties.resize(parties.size());
        for (std::size_t i = 0; i < parties.size(); ++i) {
            addForm(foldedForm(parties[i].name), i);
            for (const core::Text& shortName : parties[i].shortNames) addForm(foldedForm(shortName), i);
            if (parties[i].kind == PartyKind::company) addForm(withoutSuffix(foldedForm(parties[i].name)), i);
        }
        // Longest first lets nameAt return its first hit as the longest one; a short name that
        // begins a longer name would otherwise hide it.
        std::stable_sort(forms_.begin(), forms_.end(),
                         [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
        readTokens();
    }

    MeasuresRead read() {
        std::size_t start = part_.start;
        for (std::size_t at = part_.start; at <= part_.end; ++at) {
            // A sentence ends at a full stop, a semicolon, the end of the part, or a new line that
            // opens with an item number. The last case separates list items that lack closing
            // punctuation. Running the loop up to part_.end itself makes sure an unfinished last
            // sentence is read.
            const bool stop = at == part_.end || text_[at] == U'。' || text_[at] == U';' ||
                              (at > start && text_.startsLine(at) && afterItemNumber(text_, at, part_.end) != at);
            if (!stop) continue;
            if (at > start) readSentence(start, at);
            // Punctuation is skipped, but an item number stays at the head of the new sentence,
            // where readSentence steps over it.
            start = (at < part_.end && (text_[at] == U'。' || text_[at] == U';')) ? at + 1 : at;
        }
        return std::move(result_);
    }

private:
    void addForm(std::u32string form, std::size_t party) {
        if (form.empty()) return;
        // A form belongs to the first party that brings it. If a later party shares the form, the
        // text's use of it goes to the earlier one.
        const bool taken =
            std::any_of(forms_.begin(), forms_.end(), [&](const auto& known) { return known.first == form; });
        if (!taken) forms_.emplace_back(std::move(form), party);
    }

    void readTokens() {
        for (std::size_t at = part_.start; at < part_.end;) {
            const char32_t c = text_[at];
            const char32_t before = at > 0 ? text_[at - 1] : U'\0';
            // A token may start only at the head of a number. In "41,412.79元" neither 412 nor 79
            // qualifies, so the tail of a number is not taken for an amount of its own when the
            // whole was not read.
            const bool starts = (isAsciiDigit(c) && !isAsciiDigit(before) && before != U'.' && before != U',') ||
                                (isChineseNumeral(c) && !isChineseNumeral(before));
            if (starts) {
                const AmountAt amount = readAmountAt(text_, at);
                if (amount.state != AmountAt::State::none && amount.end <= part_.end) {
                    tokens_.push_back(
                        {at, amount.end,
                         amount.state == AmountAt::State::read ? std::optional{amount.amount} : std::nullopt});
                    at = amount.end;
                    continue;
                }
            }
            ++at;
        }
    }

    const Token* tokenStartingAt(std::size_t at) const {
        // Lower bound by start, then an exact comparison: an amount that merely lies nearby does
        // not count. tokenEndingAt does the same by end.
        const auto found = std::lower_bound(tokens_.begin(), tokens_.end(), at,
                                            [](const Token& token, std::size_t value) { return token.start < value; });
        return found != tokens_.end() && found->start == at ? &*found : nullptr;
    }

    const Token* tokenEndingAt(std::size_t at) const {
        const auto found = std::lower_bound(tokens_.begin(), tokens_.end(), at,
                                            [](const Token& token, std::size_t value) { return token.end < value; });
        return found != tokens_.end() && found->end == at ? &*found : nullptr;
    }

    // The length of a separator between two amounts or names, or 0.
    std::size_t separatorAt(std::size_t at) const {
        if (text_.hasAt(at, U"以及")) return 2;
        const char32_t c = text_[at];
        return c == U'、' || c == U',' || c == U'和' || c == U'及' || c == U'与' ? 1 : 0;
    }

    // "30万元罚款", "30万元的罚款", "30万元、20万元罚款": the amounts ending at `at`.
    std::vector<const Token*> amountsBefore(std::size_t at) const {
        const Token* last = tokenEndingAt(at);
        if (!last && at > 0 && text_[at - 1] == U'的') last = tokenEndingAt(at - 1);
        std::vector<const Token*> amounts;
        while (last) {
            amounts.push_back(last);
            const Token* previous = nullptr;
            // Both separator lengths are needed. In "30万元以及20万元" the single 及 matches first, but
            // no amount ends just before it; length 2 then finds "以及" and the amount ahead of it.
            for (std::size_t length = 1; length <= 2 && !previous && last->start >= length; ++length) {
                if (separatorAt(last->start - length) == length) previous = tokenEndingAt(last->start - length);
            }
            last = previous;
        }
        // The walk went from right to left. Text order is restored because assign matches amounts
        // to parties by position.
        std::reverse(amounts.begin(), amounts.end());
        return amounts;
    }

    // "罚款41,412.79元", "所得人民币3万元", "所得共计1,234元": the amounts from `at`.
    std::vector<const Token*> amountsAfter(std::size_t at) const {
        // Repeats until a whole pass skips nothing, since the words may come in an order other
        // than the list's: for "共计人民币3万元" the first pass removes "共计" and the second "人民币".
        for (bool skipped = true; skipped;) {
            skipped = false;
            for (const std::u32string_view word : {U"人民币", U"共计", U"合计", U"总计", U"各", U"为", U":", U"计"}) {
                if (text_.hasAt(at, word)) {
                    at += word.size();
                    skipped = true;
                }
            }
        }
        std::vector<const Token*> amounts;
        for (const Token* next = tokenStartingAt(at); next;) {
            amounts.push_back(next);
            const std::size_t separator = separatorAt(next->end);
            next = separator > 0 ? tokenStartingAt(next->end + separator) : nullptr;
        }
        return amounts;
    }

    // The longest party name at `at` that a name may end at.
    std::optional<std::pair<std::size_t, std::size_t>> nameAt(std::size_t at, std::size_t end) const {
        for (const auto& [form, party] : forms_) {
            // The character after the name must be one that can follow a name. This keeps a short
            // form from matching the beginning of a longer, unknown name.
            if (at + form.size() <= end && text_.hasAt(at, form) && endsName(text_[at + form.size()])) {
                return std::pair{party, form.size()};
            }
        }
        return std::nullopt;
    }

    Targets targetsAt(std::size_t at, std::size_t end) const {
        Targets targets;
        targets.end = at;
        for (std::size_t i = at;;) {
            const auto name = nameAt(i, end);
            if (!name) {
                // A separator such as 、 or 和 promised another name, but none of the parties stands
                // there. The list is then incomplete, and sharing amounts out over the known names
                // could give them to the wrong party.
                if (!targets.parties.empty() && text_[i - 1] != U',') targets.unresolved = true;
                break;
            }
            if (std::find(targets.parties.begin(), targets.parties.end(), name->first) == targets.parties.end()) {
                targets.parties.push_back(name->first);
            }
            i += name->second;
            targets.end = i;
            // "等" says that there are others beyond those named, so the list cannot be matched
            // with amounts.
            if (text_[i] == U'等') {
                targets.unresolved = true;
                break;
            }
            const std::size_t separator = separatorAt(i);
            if (separator == 0) break;
            // A comma joins names only if another name follows at once; otherwise it begins the
            // next clause, and `end` stays in front of it.
            if (text_[i] == U',' && !nameAt(i + 1, end)) break;
            i += separator;
        }
        return targets;
    }

    std::vector<Measure>& listOf(std::size_t owner) {
        return owner == wholeDecision ? result_.decision : result_.parties[owner];
    }

    // Moves the owner's earlier measures of the kind into the total's parts.
    void foldInto(std::vector<Measure>& list, Measure& total) {
        for (auto it = list.begin(); it != list.end();) {
            if (it->kind == total.kind) {
                // Bans carry no amount that a part could hold, so earlier bans are dropped in
                // favour of the combined one.
                if (total.kind != MeasureKind::marketBan) total.parts.push_back(AmountPart{std::nullopt, it->amount});
                it = list.erase(it);
            } else {
                ++it;
            }
        }
    }

    void place(std::size_t owner, Measure measure, bool combining) {
        std::vector<Measure>& list = listOf(owner);
        // A warning or an order to correct has no amount, so naming it again for the same owner
        // adds nothing.
        if (measure.kind == MeasureKind::warning || measure.kind == MeasureKind::orderToCorrect) {
            const bool known =
                std::any_of(list.begin(), list.end(), [&](const Measure& m) { return m.kind == measure.kind; });
            if (!known) list.push_back(std::move(measure));
            return;
        }
        if (combining) {
            // A total on the decision as a whole sums its one party's items; with
            // several parties the text does not say whose items it sums.
            if (owner == wholeDecision && partyCount_ == 1) foldInto(result_.parties[0], measure);
            if (owner == wholeDecision && partyCount_ > 1) {
                const bool itemsOnParties =
                    std::any_of(result_.parties.begin(), result_.parties.end(), [&](const std::vector<Measure>& items) {
                        return std::any_of(items.begin(), items.end(),
                                           [&](const Measure& item) { return item.kind == measure.kind; });
                    });
                // Items on the parties and a total on the decision would be added together by the
                // caller: fines of 300000 and 200000 with their total of 500000 would give
                // 1000000. Marking the kind leaves the total unset instead.
                if (itemsOnParties) markUncounted(measure.kind);
            }
            // After fines of 300000 and 200000 on one owner, a combined 500000 replaces both and
            // keeps them as parts, so the sum is 500000.
            foldInto(list, measure);
        }
        const MeasureKind kind = measure.kind;
        list.push_back(std::move(measure));
        // Stores the owner and the index, as a pointer into the list would not survive its growth.
        if (kind == MeasureKind::fine) lastFines_.emplace_back(owner, list.size() - 1);
    }

    void markUncounted(MeasureKind kind) {
        if (kind == MeasureKind::fine) result_.finesUncounted = true;
        if (kind == MeasureKind::confiscation) result_.confiscationsUncounted = true;
    }

    // Lays a measure with amounts (or ban terms) on the sentence's targets.
    template <typename Value>
    void assign(MeasureKind kind, const std::vector<Value>& values, Value unknown, bool combining,
                void (*set)(Measure&, const Value&)) {
        // A new mention of a fine replaces the remembered ones before any is placed, so 其中 divides
        // the latest mention alone.
        if (kind == MeasureKind::fine) lastFines_.clear();
        const auto make = [&](const Value& value) {
            Measure measure{kind, std::nullopt, {}, std::nullopt};
            set(measure, value);
            return measure;
        };
        // An incomplete list of names is treated like no names at all: the measure goes to the
        // decision, which claims less than a wrong party would.
        const std::vector<std::size_t>& parties = targets_.unresolved ? noParties_ : targets_.parties;
        const bool shared = kind == MeasureKind::fine || kind == MeasureKind::confiscation;
        if (parties.empty()) {
            // "分别" without usable names means an amount per person for an unknown number of
            // persons, so no total can be given. The measures themselves are still recorded.
            if (each_) markUncounted(kind);
            if (values.empty()) place(wholeDecision, make(unknown), combining);
            for (const Value& value : values) place(wholeDecision, make(value), combining);
            return;
        }
        // Equal counts pair by position: two parties with 300000 and 200000 get one amount each. A
        // single value is repeated for all parties if the text says each, or if the kind is not a
        // sum of money. Any other mismatch, such as three parties with two amounts or with none,
        // gives every party an unknown value.
        if (values.size() == parties.size()) {
            for (std::size_t i = 0; i < parties.size(); ++i) place(parties[i], make(values[i]), combining);
        } else if (values.size() == 1 && (each_ || !shared)) {
            for (const std::size_t party : parties) place(party, make(values[0]), combining);
        } else if (values.size() == 1) {
            // One amount for several parties, not each: a joint fine of the decision.
            place(wholeDecision, make(values[0]), combining);
        } else {
            for (const std::size_t party : parties) place(party, make(unknown), combining);
        }
    }

    static std::vector<std::optional<Amount>> amountsOf(const std::vector<const Token*>& tokens) {
        std::vector<std::optional<Amount>> amounts;
        for (const Token* token : tokens) amounts.push_back(token->amount);
        return amounts;
    }

    static void setAmount(Measure& measure, const std::optional<Amount>& amount) { measure.amount = amount; }
    static void setBan(Measure& measure, const std::optional<BanTerm>& ban) { measure.ban = ban; }
    static void setNothing(Measure&, const std::optional<Amount>&) {}

    void addPlain(MeasureKind kind, bool combining) {
        assign<std::optional<Amount>>(kind, {std::nullopt}, std::nullopt, combining, setNothing);
    }

    // "其中作为直接负责的主管人员罚款30万元，作为实际控制人罚款60万元": the
    // parts of the fine before, each with its role.
    void readParts(std::size_t from, std::size_t to) {
        std::vector<AmountPart> parts;
        for (std::size_t start = from; start < to;) {
            std::size_t end = start;
            while (end < to && text_[end] != U',') ++end;
            // Takes the first amount of the clause, provided it ends before the comma. A clause
            // without an amount adds no part.
            const auto token = std::lower_bound(tokens_.begin(), tokens_.end(), start,
                                                [](const Token& t, std::size_t value) { return t.start < value; });
            if (token != tokens_.end() && token->end <= end) {
                std::size_t roleStart = start;
                if (text_.hasAt(roleStart, U"作为")) roleStart += 2;
                std::size_t roleEnd = token->start;
                // The second search runs within the range the first has already shortened, so the
                // role stops at the earlier word. "作为实际控制人罚款60万元" gives the role "实际控制人" and the
                // amount 600000.
                for (const std::u32string_view word : {U"罚款", U"处以"}) {
                    const std::size_t found = text_.find(word, roleStart, roleEnd);
                    if (found != npos) roleEnd = found;
                }
                while (roleEnd > roleStart &&
                       (text_[roleEnd - 1] == U'被' || text_[roleEnd - 1] == U'的' || text_[roleEnd - 1] == U'并')) {
                    --roleEnd;
                }
                std::optional<core::Text> role;
                if (roleEnd > roleStart) role = text_.written(roleStart, roleEnd);
                parts.push_back(AmountPart{std::move(role), token->amount});
            }
            start = end + 1;
        }
        for (const auto& [owner, index] : lastFines_) {
            std::vector<Measure>& list = listOf(owner);
            // foldInto may have erased entries since the index was stored, hence the test of range
            // and kind before use.
            if (index < list.size() && list[index].kind == MeasureKind::fine) {
                list[index].parts.insert(list[index].parts.end(), parts.begin(), parts.end());
            }
        }
    }

    // `at` goes in as the end of the term and comes out as its start. It is left unchanged on
    // failure, so the caller can continue from it.
    std::optional<BanTerm> termEndingAt(std::size_t& at) const {
        if (at >= 2 && text_.hasAt(at - 2, U"终身")) {
            at -= 2;
            return BanTerm{true, 0};
        }
        if (at < 2 || text_[at - 1] != U'年') return std::nullopt;
        std::size_t start = at - 1;
        // The character before 年 settles the script, and the walk back stays within it; ASCII and
        // Chinese numerals are not mixed in one term.
        const bool arabic = isAsciiDigit(text_[start - 1]);
        while (start > 0 && (arabic ? isAsciiDigit(text_[start - 1]) : isChineseNumeral(text_[start - 1]))) --start;
        if (start == at - 1 || text_.bareNumberWithin(start, at)) return std::nullopt;
        std::optional<std::uint64_t> years;
        const std::u32string_view digits = text_.folded().substr(start, at - 1 - start);
        if (arabic) {
            years = 0;
            for (const char32_t d : digits) years = *years * 10 + static_cast<std::uint64_t>(d - U'0');
        } else {
            years = parseChineseInteger(digits);
        }
        // The upper bound also keeps calendar years out: "2021年" is no ban term. It is checked
        // before the narrowing to int.
        if (!years || *years == 0 || *years > longestBanYears) return std::nullopt;
        at = start;
        return BanTerm{false, static_cast<int>(*years)};
    }

    // "采取10年证券市场禁入措施", "终身证券市场禁入", "分别采取10年、5年…",
    // "市场禁入措施，禁入期限为10年".
    std::vector<std::optional<BanTerm>> banTerms(std::size_t market, std::size_t to) const {
        std::size_t at = market;
        if (at >= 2 && text_.hasAt(at - 2, U"证券")) at -= 2;
        if (at >= 2 && text_.hasAt(at - 2, U"期货")) at -= 2;
        if (at >= 1 && text_[at - 1] == U'的') at -= 1;
        std::vector<std::optional<BanTerm>> terms;
        // Collects terms from right to left as long as 、 or a comma stands before the one just
        // read. "10年、5年" is gathered as 5, 10 and then reversed, ready for pairing with the
        // parties.
        while (const std::optional<BanTerm> term = termEndingAt(at)) {
            terms.push_back(term);
            if (at == 0 || (text_[at - 1] != U'、' && text_[at - 1] != U',')) break;
            --at;
        }
        std::reverse(terms.begin(), terms.end());
        if (!terms.empty()) return terms;
        // With no term in front, "期限" is looked for within 16 characters from "市场", and not beyond
        // the sentence. An empty result makes assign record a ban with an unknown term.
        const std::size_t period = text_.find(U"期限", market, std::min(to, market + 16));
        if (period != npos) {
            std::size_t after = period + 2;
            while (text_[after] == U'为' || text_[after] == U':') ++after;
            std::size_t end = after;
            while (end < to && (isAsciiDigit(text_[end]) || isChineseNumeral(text_[end]))) ++end;
            if (text_.hasAt(after, U"终身")) return {BanTerm{true, 0}};
            if (text_[end] == U'年') {
                ++end;
                if (std::optional<BanTerm> term = termEndingAt(end)) return {term};
            }
        }
        return {};
    }

    // These words address someone without a listed name. Clearing the targets then sends what
    // follows to the decision, not to the party named before.
    bool resetsTargets(std::size_t at) const {
        for (const std::u32string_view word : {U"你", U"当事人", U"上述当事人", U"该公司", U"本人"}) {
            if (text_.hasAt(at, word)) return true;
        }
        return false;
    }

    // A new set of names needs its own "分别" or 各, so the old flag must not carry over.
    void setTargets(Targets targets) {
        targets_ = std::move(targets);
        each_ = false;
    }

    void readSentence(std::size_t from, std::size_t to) {
        from = afterItemNumber(text_, from, to);
        targets_ = {};
        each_ = false;
        // Settled for the whole sentence before any measure is placed, because place must know
        // whether a value replaces earlier ones.
        const bool combining = text_.find(U"综合上述", from, to) != npos || text_.find(U"综上", from, to) != npos ||
                               text_.find(U"合并处以", from, to) != npos;
        for (std::size_t at = from; at < to;) {
            // Tested before the other words, and ends the sentence: the amounts after 其中 belong to
            // a fine already laid, and reading on would count them a second time.
            if (text_.hasAt(at, U"其中")) {
                readParts(at + 2, to);
                return;
            }
            // "针对" and "对于" introduce no target. "对其" refers back, so the current targets stay in
            // force.
            if (text_[at] == U'对' && (at == 0 || text_[at - 1] != U'针') && text_[at + 1] != U'于' &&
                text_[at + 1] != U'其') {
                Targets targets = targetsAt(at + 1, to);
                if (!targets.parties.empty()) {
                    at = targets.end;
                    setTargets(std::move(targets));
                    continue;
                }
                if (resetsTargets(at + 1)) setTargets({});
            }
            // Sets the flag without moving on. 各 must be followed by the start of a measure's
            // wording, since it has other uses.
            if (text_.hasAt(at, U"分别") ||
                (text_[at] == U'各' && std::u32string_view{U"处罚给没采并"}.find(text_[at + 1]) != npos)) {
                each_ = true;
            }
            if (text_.hasAt(at, U"责令")) {
                Targets targets = targetsAt(at + 2, to);
                const std::size_t after = targets.parties.empty() ? at + 2 : targets.end;
                if (!targets.parties.empty()) setTargets(std::move(targets));
                const std::size_t reach = std::min(to, after + orderReach);
                // Without "改正" or "整改" in reach no measure is recorded, but names found after "责令"
                // remain the targets.
                if (text_.find(U"改正", after, reach) != npos || text_.find(U"整改", after, reach) != npos) {
                    addPlain(MeasureKind::orderToCorrect, combining);
                }
                at = after;
                continue;
            }
            // "免予警告" and "不予警告" say that no warning is given.
            if (text_.hasAt(at, U"警告") &&
                !(at >= 2 && (text_.hasAt(at - 2, U"免予") || text_.hasAt(at - 2, U"不予")))) {
                addPlain(MeasureKind::warning, combining);
                at += 2;
                continue;
            }
            if (text_.hasAt(at, U"没收")) {
                Targets targets = targetsAt(at + 2, to);
                const std::size_t after = targets.parties.empty() ? at + 2 : targets.end;
                if (!targets.parties.empty()) setTargets(std::move(targets));
                // "所得" is preferred and "收入" is the fallback. If neither is near, the confiscation
                // is not recorded and the scan resumes after the names.
                std::size_t gains = text_.find(U"所得", after, std::min(to, after + gainsReach));
                if (gains == npos) gains = text_.find(U"收入", after, std::min(to, after + gainsReach));
                if (gains != npos) {
                    const std::vector<const Token*> amounts = amountsAfter(gains + 2);
                    assign<std::optional<Amount>>(MeasureKind::confiscation, amountsOf(amounts), std::nullopt,
                                                  combining, setAmount);
                    at = amounts.empty() ? gains + 2 : amounts.back()->end;
                    continue;
                }
                at = after;
                continue;
            }
            if (text_.hasAt(at, U"罚款")) {
                // An amount in front, as in "30万元罚款", takes precedence; the text behind is tried
                // only when there is none. With neither, assign still records a fine of unknown
                // amount, which leaves the total unset.
                std::vector<const Token*> amounts = amountsBefore(at);
                std::size_t next = at + 2;
                if (amounts.empty()) {
                    amounts = amountsAfter(at + 2);
                    if (!amounts.empty()) next = amounts.back()->end;
                }
                if (text_[at - 1] == U'各' || text_[at + 2] == U'各') each_ = true;
                assign<std::optional<Amount>>(MeasureKind::fine, amountsOf(amounts), std::nullopt, combining,
                                              setAmount);
                at = next;
                continue;
            }
            // "禁入" counts only directly after "市场", whose position banTerms needs as its starting
            // point.
            if (text_.hasAt(at, U"禁入") && at >= 2 && text_.hasAt(at - 2, U"市场")) {
                const std::vector<std::optional<BanTerm>> terms = banTerms(at - 2, to);
                assign<std::optional<BanTerm>>(MeasureKind::marketBan, terms, std::nullopt, combining, setBan);
                at += 2;
                continue;
            }
            ++at;
        }
    }

    const ReadingText& text_;
    const DecisionPart part_;
    const std::size_t partyCount_;
    // Stays empty; it lets assign bind a reference to a list in both cases without copying.
    const std::vector<std::size_t> noParties_;
    std::vector<std::pair<std::u32string, std::size_t>> forms_;
    std::vector<Token> tokens_;
    MeasuresRead result_;
    // The fines the last "罚款" laid, which a following 其中 divides.
    std::vector<std::pair<std::size_t, std::size_t>> lastFines_;
    Targets targets_;
    bool each_ = false;
};

}  // namespace

MeasuresRead readMeasures(const ReadingText& text, const DecisionPart& part, const std::vector<Party>& parties) {
    return MeasureReader{text, part, parties}.read();
}

}  // namespace csrc::decisions
