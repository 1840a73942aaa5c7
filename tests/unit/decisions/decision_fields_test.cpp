// SPDX-License-Identifier: MIT
#include "decisions/decision_fields.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "fields_text.hpp"
#include "fixture_text.hpp"

namespace csrc::decisions {
namespace {

// Compares what extractDecision gets from a whole decision text with a result built by hand. The
// small builders make measures, parties, dates and numbers, fields() joins them into a
// DecisionFields, and decisionCases() pairs each result with a fixture file or an inline text. The
// comparison takes in the whole result, so a case must also state what is not found. Amounts are
// kept in fen, while most builders take yuan.
Measure warning() { return Measure{MeasureKind::warning, std::nullopt, {}, std::nullopt}; }
Measure order() { return Measure{MeasureKind::orderToCorrect, std::nullopt, {}, std::nullopt}; }
// Takes fen for sums that are not whole yuan, such as 4'141'279 for 41,412.79 yuan. The parts are
// the single amounts that a combined fine was added up from.
Measure fineFen(std::int64_t fen, std::vector<AmountPart> parts = {}) {
    return Measure{MeasureKind::fine, Amount::ofFen(fen), std::move(parts), std::nullopt};
}
// One yuan is 100 fen, so fine(300'000) holds 30'000'000 fen.
Measure fine(std::int64_t yuan, std::vector<AmountPart> parts = {}) { return fineFen(yuan * 100, std::move(parts)); }
// A fine that the text imposes but whose amount could not be read. It is still listed as a
// measure, which keeps it distinct from no fine at all, and it leaves the decision's total
// unknown.
Measure unreadFine() { return Measure{MeasureKind::fine, std::nullopt, {}, std::nullopt}; }
Measure confiscationFen(std::int64_t fen) {
    return Measure{MeasureKind::confiscation, Amount::ofFen(fen), {}, std::nullopt};
}
Measure unreadConfiscation() { return Measure{MeasureKind::confiscation, std::nullopt, {}, std::nullopt}; }
Measure ban(int years) { return Measure{MeasureKind::marketBan, std::nullopt, {}, BanTerm{false, years}}; }
// The flag carries the meaning here; the 0 is just the value the year count has when a ban has no
// term.
Measure lifetimeBan() { return Measure{MeasureKind::marketBan, std::nullopt, {}, BanTerm{true, 0}}; }
// The role is nullopt when the text gives an amount for one of several items without tying it to a
// capacity in which the person acted.
AmountPart part(std::optional<core::Text> role, std::int64_t yuan) {
    return AmountPart{std::move(role), Amount::ofYuan(yuan)};
}

// Persons have no short names and no credit code, so those two members are filled in as empty
// here.
Party person(core::Text name, std::optional<int> born, std::optional<core::Text> role, std::vector<Measure> measures) {
    return Party{std::move(name), PartyKind::person, {}, std::nullopt, born, std::move(role), std::move(measures)};
}

// The counterpart of person(): birth year and role stay empty. The code is nullopt both when the
// text has none and when its check character does not hold.
Party company(core::Text name, std::vector<core::Text> shortNames, std::optional<core::Text> code,
              std::vector<Measure> measures) {
    return Party{std::move(name), PartyKind::company, std::move(shortNames), std::move(code),
                 std::nullopt,    std::nullopt,       std::move(measures)};
}

// Returns an optional so that a case can pass it where fields() expects a total that may be
// missing.
std::optional<Amount> yuan(std::int64_t value) { return Amount::ofYuan(value); }
std::optional<CalendarDate> date(int y, int m, int d) { return CalendarDate{y, m, d}; }
// The prefix is what stands before the bracketed year, and is empty when nothing does: 〔2026〕3号
// gives "", 2026 and "3". The serial is kept as text.
std::optional<DocumentNumber> number(core::Text prefix, int year, core::Text serial) {
    return DocumentNumber{std::move(prefix), year, std::move(serial)};
}

struct DecisionCase {
    const char* what;
    // A case sets one of these two pointers and leaves the other null.
    const char* fixture;     // a file of tests/fixtures/decisions/, or
    const char* inlineText;  // the text itself
    DecisionFields expected;
};

void PrintTo(const DecisionCase& c, std::ostream* out) { *out << c.what; }

class DecisionFieldsTest : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(DecisionFieldsTest, ReadsEveryFieldOrMarksItNotFound) {
    const DecisionCase& c = GetParam();
    // The fixture wins when it is set. Otherwise inlineText must not be null, because a string is
    // built from it; an empty text is a valid case and is written "".
    const core::Text text = c.fixture ? testing::fixtureText(c.fixture) : core::Text{c.inlineText};
    EXPECT_EQ(extractDecision(text), c.expected);
}

// The arguments follow the order in which cases are easiest to read, not that of DecisionFields,
// where decisionFound comes second. Inside this function the parameter fine hides the builder of
// the same name. A decision that was not found has to be stated by passing false at the end.
DecisionFields fields(std::vector<Party> parties, std::vector<Measure> measures, std::optional<Amount> fine,
                      std::optional<Amount> confiscation, std::optional<CalendarDate> signed_,
                      std::optional<DocumentNumber> documentNumber, bool decisionFound = true) {
    return DecisionFields{std::move(parties), decisionFound, std::move(measures),      fine,
                          confiscation,       signed_,       std::move(documentNumber)};
}

std::vector<DecisionCase> decisionCases() {
    // Builds persons who share a role prefix and get the same warning and fine. Names and roles
    // are paired by index, so roles must be at least as long as named: the second of 沈清和, 顾北辰 gets
    // 财务总监, the second role.
    const auto persons = [](std::vector<std::pair<const char*, int>> named, const char* rolePrefix,
                            std::vector<const char*> roles, std::int64_t each) {
        std::vector<Party> parties;
        for (std::size_t i = 0; i < named.size(); ++i) {
            parties.push_back(
                person(named[i].first, named[i].second, core::Text{rolePrefix} + roles[i], {warning(), fine(each)}));
        }
        return parties;
    };
    // Holds thirteen parties, the company and then twelve persons. Their order counts, because
    // vectors compare element by element. The fines add up to the total expected below: 6,000,000
    // + 3,000,000 + 2 × 1,500,000 + 4 × 800,000 + 5 × 500,000 = 17,700,000 yuan.
    std::vector<Party> twelve{company("星河远航科技股份有限公司", {"星河远航", "公司"}, "91330108MA27Y3K8DQ",
                                      {order(), warning(), fine(6'000'000)})};
    // One group for each amount, since persons() gives all its members the same fine.
    for (std::vector<Party> group : {
             persons({{"陆明远", 1968}}, "星河远航", {"董事长"}, 3'000'000),
             persons({{"沈清和", 1975}, {"顾北辰", 1979}}, "星河远航", {"总经理", "财务总监"}, 1'500'000),
             persons({{"温以宁", 1981}, {"罗敬亭", 1966}, {"韦知秋", 1972}, {"苏砚舟", 1984}}, "星河远航",
                     {"董事会秘书", "董事", "独立董事", "副总经理"}, 800'000),
             persons({{"程望月", 1988}, {"邵一帆", 1990}, {"叶晚晴", 1986}, {"钟离远", 1977}, {"柏青岚", 1980}},
                     "星河远航", {"监事会主席", "监事", "职工监事", "副总经理", "财务经理"}, 500'000),
         }) {
        twelve.insert(twelve.end(), group.begin(), group.end());
    }

    // The totals follow a few rules. A combined amount replaces its items, which stay as parts and
    // are not added again: 1,100,000 + 900,000 + 1,000,000 = 3,000,000. A total is nullopt, not
    // zero, when there is no such measure. It is also nullopt when one amount is unread, as in the
    // noise text, where 1,200,000 and 400,000 are known but a third fine is not, or when it is
    // unclear how many parties an amount applies to or whose items it sums. Measures that cannot
    // be tied to named parties go to the decision itself.
    return {
        {"one company and twelve persons, with 分别 over several of them", "company_and_twelve_persons.txt", nullptr,
         fields(twelve, {}, yuan(17'700'000), std::nullopt, date(2026, 9, 28), number("", 2026, "41"))},
        {"one person's roles (其中) and a combined total (综合上述), each counted once, in Chinese numerals",
         "roles_and_combined_total.txt", nullptr,
         fields({company("青禾实业集团有限公司", {"青禾集团"}, std::nullopt, {warning(), fine(1'100'000)}),
                 person("韩立言", 1971, "青禾集团董事长",
                        {warning(), fine(900'000, {part("直接负责的主管人员", 300'000), part("实际控制人", 600'000)})}),
                 person("周望舒", 1983, "青禾集团财务总监",
                        {warning(), fine(1'000'000, {part(std::nullopt, 500'000), part(std::nullopt, 500'000)})})},
                {}, yuan(3'000'000), std::nullopt, date(2026, 11, 3), number("", 2026, "57"))},
        {"masked persons born in a year, confiscations with decimals, a body date that is not the signature",
         "bureau_masked_confiscation.txt", nullptr,
         fields({person("付某庆", 1985, std::nullopt, {confiscationFen(4'141'279), fineFen(4'141'279)}),
                 person("陈*", 1990, std::nullopt, {confiscationFen(800'000), fine(50'000)})},
                {}, Amount::ofFen(9'141'279), Amount::ofFen(4'941'279), date(2026, 6, 15), number("沪", 2026, "23"))},
        {"a ban for life and bans of ten and five years with 分别", "market_ban.txt", nullptr,
         fields({person("陆明远", 1968, "星河远航科技股份有限公司董事长", {lifetimeBan()}),
                 person("沈清和", 1975, "星河远航科技股份有限公司总经理", {ban(10)}),
                 person("顾北辰", 1979, "星河远航科技股份有限公司财务总监", {ban(5)})},
                {}, std::nullopt, std::nullopt, date(2026, 7, 2), number("", 2026, "19"))},
        {"a signature in Chinese numerals after an order's deadline standing alone on its line",
         "deadline_before_signature.txt", nullptr,
         fields({company("明澜资产管理（杭州）有限公司", {"明澜资产"}, "91330102MA2GL6W4PF",
                         {order(), warning(), fine(300'000)})},
                {}, yuan(300'000), std::nullopt, date(2026, 10, 12), number("浙", 2026, "8"))},
        {"noise: a split number, wrapped lines, spaced words and amounts, page numbers inside amounts", "noise.txt",
         nullptr,
         fields({company("云杉数据服务有限公司", {"云杉数据"}, std::nullopt, {order(), warning(), fine(1'200'000)}),
                 person("罗敬亭", 1966, "云杉数据董事长", {warning(), fine(400'000)}),
                 person("温以宁", 1981, "云杉数据财务负责人", {warning(), unreadFine()})},
                {}, std::nullopt, std::nullopt, date(2026, 12, 1), number("北京证监局行政处罚决定书", 2026, "53"))},
        {"a decision that is an attachment: every field not found", "attachment_only.txt", nullptr,
         fields({}, {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false)},
        {"measures on 你公司 are the decision's as a whole; a number in square brackets", "unnamed_single_party.txt",
         nullptr,
         fields({company("岭南启明咨询有限公司", {}, std::nullopt, {})}, {order(), warning(), fine(100'000)},
                yuan(100'000), std::nullopt, date(2026, 3, 9), number("粤", 2026, "7"))},
        {"见附件 alone", nullptr, "见附件",
         fields({}, {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false)},
        {"an empty text", nullptr, "", fields({}, {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false)},
        {"one amount for several parties without 分别 is one fine of the decision", nullptr,
         "当事人：甲，男，1970年出生。\n乙，女，1971年出生。\n依据规定，我会决定：对甲、乙给予警告，并处以30万元罚款。"
         "\n"
         "中国证监会\n二○二六年一月五日\n",
         fields({person("甲", 1970, std::nullopt, {warning()}), person("乙", 1971, std::nullopt, {warning()})},
                {fine(300'000)}, yuan(300'000), std::nullopt, date(2026, 1, 5), std::nullopt)},
        {"分别 with as many amounts as parties gives each its own, in order", nullptr,
         "当事人：甲，男，1970年出生。\n乙，女，1971年出生。\n依据规定，我会决定：对甲、乙分别处以30万元、20万元罚款。",
         fields({person("甲", 1970, std::nullopt, {fine(300'000)}), person("乙", 1971, std::nullopt, {fine(200'000)})},
                {}, yuan(500'000), std::nullopt, std::nullopt, std::nullopt)},
        {"分别 over parties the decision does not name one by one cannot be added up", nullptr,
         "当事人：甲，男，1970年出生。\n乙，女，1971年出生。\n依据规定，我会决定：对上述当事人分别处以10万元罚款。",
         fields({person("甲", 1970, std::nullopt, {}), person("乙", 1971, std::nullopt, {})}, {fine(100'000)},
                std::nullopt, std::nullopt, std::nullopt, std::nullopt)},
        {"a combined total on the one party's items, named as 当事人, replaces them", nullptr,
         "当事人：甲，男，1970年出生。\n依据规定，我会决定：一、对甲处以十万元罚款；二、对甲处以十万元罚款；综合上述两"
         "项，对当事"
         "人给予警告，并处以二十万元罚款。",
         fields({person("甲", 1970, std::nullopt, {})},
                {warning(), fine(200'000, {part(std::nullopt, 100'000), part(std::nullopt, 100'000)})}, yuan(200'000),
                std::nullopt, std::nullopt, std::nullopt)},
        {"a combined total named as 当事人 among several parties cannot be told whose items it sums", nullptr,
         "当事人：甲，男，1970年出生。\n乙，女，1971年出生。\n依据规定，我会决定：一、对甲处以十万元罚款；二、对乙给予"
         "警告；"
         "综合上述两项，对当事人处以二十万元罚款。",
         fields({person("甲", 1970, std::nullopt, {fine(100'000)}), person("乙", 1971, std::nullopt, {warning()})},
                {fine(200'000)}, std::nullopt, std::nullopt, std::nullopt, std::nullopt)},
        {"a name among the targets that is no party leaves the sentence to the decision as a whole", nullptr,
         "当事人：甲，男，1970年出生。\n依据规定，我会决定：对甲、丙给予警告，并分别处以10万元罚款。",
         fields({person("甲", 1970, std::nullopt, {})}, {warning(), fine(100'000)}, std::nullopt, std::nullopt,
                std::nullopt, std::nullopt)},
        {"a thousands group of two digits and a fine of a multiple of the gains are not read", nullptr,
         "当事人：甲，男，1970年出生。\n依据规定，我会决定：对甲没收违法所得4,12.79元，并处以违法所得一倍的罚款。",
         fields({person("甲", 1970, std::nullopt, {unreadConfiscation(), unreadFine()})}, {}, std::nullopt,
                std::nullopt, std::nullopt, std::nullopt)},
        {"parties without a 当事人 label, and a legal representative who is not a party", nullptr,
         "张三，男，1970年出生，时任某某公司董事，住址：北京市。\n南山微光有限公司，住所：北京市。法定代表人：李四。\n"
         "依据规定，我局决定：对张三给予警告，并处以5万元罚款；对南山微光有限公司给予警告。\n2026年1月5日",
         fields({person("张三", 1970, "某某公司董事", {warning(), fine(50'000)}),
                 company("南山微光有限公司", {}, std::nullopt, {warning()})},
                {}, yuan(50'000), std::nullopt, date(2026, 1, 5), std::nullopt)},
        {"a credit code whose check character does not hold is not found", nullptr,
         "当事人：南山微光有限公司，统一社会信用代码：91330108MA27Y3K8DA，住所：北京市。\n依据规定，我局决定：对"
         "南山微光有限公司给予警告。",
         fields({company("南山微光有限公司", {}, std::nullopt, {warning()})}, {}, std::nullopt, std::nullopt,
                std::nullopt, std::nullopt)},
        {"a number the body cites is not the decision's", nullptr,
         "当事人：甲，男，1970年出生。\n经查，甲曾因沪〔2020〕5号决定受到处罚。\n依据规定，我局决定：对甲给予警告。",
         fields({person("甲", 1970, std::nullopt, {warning()})}, {}, std::nullopt, std::nullopt, std::nullopt,
                std::nullopt)},
        {"bytes that are not UTF-8 in the body leave the rest readable", nullptr,
         "〔2026〕3号\n当事人：甲，男，1970年出生。\n经查，\xff\xfe\xc3("
         "\xed\xa0\x80。\n依据规定，我局决定：对甲给予警告。",
         fields({person("甲", 1970, std::nullopt, {warning()})}, {}, std::nullopt, std::nullopt, std::nullopt,
                number("", 2026, "3"))},
    };
}

// The cases come from a function because their vectors and strings are built at run time. The
// names and inline texts are pointers to string literals, so they stay valid after decisionCases()
// has returned.
INSTANTIATE_TEST_SUITE_P(Texts, DecisionFieldsTest, ::testing::ValuesIn(decisionCases()));

}  // namespace
}  // namespace csrc::decisions
