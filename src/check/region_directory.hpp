// SPDX-License-Identifier: MIT
#pragma once

// The fixed directory of the regulator's 37 enforcement-disclosure list
// pages. Its order is the order of the drop-down's items and the order in
// which a selection is compared.

#include <array>
#include <cstddef>
#include <string_view>

#include "core/text.hpp"

namespace csrc::check {

// Keeps a compile-time table that pairs each region's name with the path and query of its list
// page, and derives two things from it: the names for the drop-down and the full address of a
// page. The names are copied out index by index, so item i of regionDisplayNames and entry i of
// regionDirectory are the same region and a selected index fits either. The tables hold views of
// string literals; text is allocated only when regionAddress joins a host and a path.
struct RegionEntry {
    // A view that owns nothing: whatever a new entry points at must outlive the table, as a string
    // literal does.
    std::string_view displayName;
    // The leading "/" is needed because regionAddress strips the host's trailing slashes and adds
    // none of its own.
    std::string_view pagePath;  // path and query, from "/"
};

using RegionDirectory = std::array<RegionEntry, 37>;

// The array type fixes the size: a surplus row fails to compile, but a missing one compiles and
// leaves an entry with empty views at the end. Rows do not follow the number in the path (四川,
// c104900, stands before 贵州, c104862), so sorting them would change which region an index means.
// The first row has no channelid, so channelOf gives an empty text for its address.
inline constexpr RegionDirectory regionDirectory{{
    {"证监会总站", "/csrc/c101971/zfxxgk_zdgk.shtml"},
    {"北京", "/beijing/c103570/zfxxgk_zdgk.shtml?channelid=53be9cf2273744cda5c5780e0dded972"},
    {"天津", "/tianjin/c103608/zfxxgk_zdgk.shtml?channelid=8dce98784326429e9c97515b634723fe"},
    {"河北", "/hebei/c103646/zfxxgk_zdgk.shtml?channelid=e838879760e84c668062433e2cdbc389"},
    {"山西", "/shanxi/c103684/zfxxgk_zdgk.shtml?channelid=085ed9d1e1dc437cb9945e961fb2f5a0"},
    {"内蒙古", "/neimenggu/c103722/zfxxgk_zdgk.shtml?channelid=e4f2dbcdd85c4bac9a9e9a6f2d093d19"},
    {"辽宁", "/liaoning/c103760/zfxxgk_zdgk.shtml?channelid=94cc260b27d2430b8c39c21e4627cf2e"},
    {"吉林", "/jilin/c103798/zfxxgk_zdgk.shtml?channelid=9a3520fd5ea644c2ad6e05acd0a05401"},
    {"黑龙江", "/heilongjiang/c103836/zfxxgk_zdgk.shtml?channelid=370916bda2524acdb187191fbba13f44"},
    {"上海", "/shanghai/c103874/zfxxgk_zdgk.shtml?channelid=c8318fc200764e38b30116c2d5f72b4b"},
    {"江苏", "/jiangsu/c103912/zfxxgk_zdgk.shtml?channelid=b335834574a34e43874ef3dba68d5be5"},
    {"浙江", "/zhejiang/c103950/zfxxgk_zdgk.shtml?channelid=441d2ae10ef240cbbcfca758a73356f2"},
    {"安徽", "/anhui/c103988/zfxxgk_zdgk.shtml?channelid=83fb5344bde849ea8973f3715a680a15"},
    {"福建", "/fujian/c104064/zfxxgk_zdgk.shtml?channelid=3df69151384a46cf8c8d11584cff5e94"},
    {"江西", "/jiangxi/c104178/zfxxgk_zdgk.shtml?channelid=97691c60bc9a4b96af8b79df53b13b74"},
    {"山东", "/shandong/c104216/zfxxgk_zdgk.shtml?channelid=3a1acab4996548faa7532b957ebf4f8e"},
    {"河南", "/henan/c104292/zfxxgk_zdgk.shtml?channelid=9724ed53f22a4333b91c65c349edaf48"},
    {"湖北", "/hubei/c104406/zfxxgk_zdgk.shtml?channelid=f0a7388893fa4c15a2d6482510e2fb31"},
    {"湖南", "/hunan/c104482/zfxxgk_zdgk.shtml?channelid=9182876b7fe841d3a2990998f5b756f3"},
    {"广东", "/guangdong/c104558/zfxxgk_zdgk.shtml?channelid=02a93424320e46dea2631da827f96174"},
    {"广西", "/guangxi/c104672/zfxxgk_zdgk.shtml?channelid=f12807ebb0f948afaf7070627fadad7e"},
    {"海南", "/hainan/c104748/zfxxgk_zdgk.shtml?channelid=6d27bb42929c46ae8487a14f41fab43b"},
    {"重庆", "/chongqing/c104824/zfxxgk_zdgk.shtml?channelid=febe5cf9074b4ce6a52fd3d34d7a5cba"},
    {"四川", "/sichuan/c104900/zfxxgk_zdgk.shtml?channelid=6cd6f0ccbd2f49c6af32878d34c54ae6"},
    {"贵州", "/guizhou/c104862/zfxxgk_zdgk.shtml?channelid=8bcfadbce6b74f178c37e6eafa9438b0"},
    {"云南", "/yunnan/c104786/zfxxgk_zdgk.shtml?channelid=99481e931fc94d13b8592449acb386a4"},
    {"西藏", "/xizang/c104710/zfxxgk_zdgk.shtml?channelid=10f9fd2824c444ffafeaed5192682d55"},
    {"陕西", "/shaanxi/c104634/zfxxgk_zdgk.shtml?channelid=f0dad1ecc157416ea412e4a0608e04bd"},
    {"甘肃", "/gansu/c104596/zfxxgk_zdgk.shtml?channelid=8e13b6a296324a60bc247a4a8a1df6a6"},
    {"青海", "/qinghai/c104520/zfxxgk_zdgk.shtml?channelid=439a663f89484376be17d4dcae953254"},
    {"宁夏", "/ningxia/c104444/zfxxgk_zdgk.shtml?channelid=45da89683b9d4a4c9657ebc12da2a73c"},
    {"新疆", "/xinjiang/c104368/zfxxgk_zdgk.shtml?channelid=3d0077b1d74e4965ade6bdf997d3fce3"},
    {"深圳", "/shenzhen/c104330/zfxxgk_zdgk.shtml?channelid=a3d847e5be4d40a5baaf387be4a56e9b"},
    {"大连", "/dalian/c104254/zfxxgk_zdgk.shtml?channelid=fd0d6ccfc90640ec8af49b99d4af14f2"},
    {"宁波", "/ningbo/c104140/zfxxgk_zdgk.shtml?channelid=8e2d5a7bf989489fb9caa99a39bfaa70"},
    {"厦门", "/xiamen/c104102/zfxxgk_zdgk.shtml?channelid=0c1b68108fca4de0b240caaa32f901ed"},
    {"青岛", "/qingdao/c104026/zfxxgk_zdgk.shtml?channelid=e3e00f2b72414f1c9ea951eeb010a6cf"},
}};

// The drop-down's items: the displayName column in table order.
inline constexpr std::array<std::string_view, regionDirectory.size()> regionDisplayNames = [] {
    // Sized from the directory, so a change of the region count is made in the RegionDirectory
    // alias alone.
    std::array<std::string_view, regionDirectory.size()> names{};
    for (std::size_t i = 0; i < regionDirectory.size(); ++i) {
        names[i] = regionDirectory[i].displayName;
    }
    return names;
}();

// The address of a region's list page on the site. A site host written with
// a trailing slash means the same site.
inline core::Text regionAddress(const core::Text& siteHost, const RegionEntry& entry) {
    // Trimming moves the end of this view only; the caller's siteHost stays as it was.
    std::string_view host{siteHost};
    // Removes every trailing slash, not just one: "host//" and "/beijing/x" give "host/beijing/x".
    // An empty host ends the loop at once and leaves the bare path as the result.
    while (host.ends_with('/')) {
        host.remove_suffix(1);
    }
    return core::Text{host} + core::Text{entry.pagePath};
}

}  // namespace csrc::check
