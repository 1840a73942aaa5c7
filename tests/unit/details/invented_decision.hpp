// SPDX-License-Identifier: MIT
#pragma once

// An invented decision on a company and a person, as a PDF attachment holds
// it: 30 万元 of fines in all.

namespace csrc::testing {

inline constexpr const char* inventedDecision = R"(行政处罚决定书
〔2026〕52号
当事人：甲乙精密制造股份有限公司，住所：湖北省武汉市洪山区。
丙某丁，男，1975年3月出生，时任甲乙精密制造股份有限公司董事长，住址：湖北省武汉市武昌区。
依据《证券法》的有关规定，我局对甲乙精密制造股份有限公司信息披露违法行为进行了立案调查、审理。
依据《证券法》第一百九十七条第二款的规定，我局决定：
一、对甲乙精密制造股份有限公司给予警告，并处以20万元罚款；
二、对丙某丁给予警告，并处以10万元罚款。
中国证券监督管理委员会湖北监管局
2026年12月11日)";

}  // namespace csrc::testing
