// The rank-value, name and label sorts (with the classic order of equal keys) and limits.
#include "perf/engine/result_table.h"

#include <gtest/gtest.h>

#include <string>

namespace zq::perf {
namespace {

// Rows named by the letters of `names`, rank values from `values`, labels the names
// lower case, rank numbers 1..n.
ResultTable table_of(const std::string& names, std::initializer_list<float> values) {
    ResultTable t;
    auto v = values.begin();
    for (char c : names) {
        ResultRow r;
        r.name = std::string(1, c);
        r.label = std::string(1, static_cast<char>(c - 'A' + 'a'));
        r.item[kRankValue] = v != values.end() ? *v++ : 0;
        r.item[kValueNow] = static_cast<float>(c);
        r.rank = t.count() + 1;
        t.rows.push_back(r);
    }
    return t;
}

std::string names(const ResultTable& t) {
    std::string s;
    for (const ResultRow& r : t.rows) s += r.name;
    return s;
}

TEST(SortRows, RankValueInBothOrders) {
    struct Case {
        std::string in;
        std::initializer_list<float> values;
        bool high_to_low;
        std::string out;
    } cases[] = {
        {"ABCDE", {3, -1, 7, 0, 2.5F}, true, "CAEDB"},
        {"ABCDE", {3, -1, 7, 0, 2.5F}, false, "BDEAC"},
        {"A", {5}, true, "A"},
        {"", {}, true, ""},
        // Equal values change places in "High to Low" (hand-run through the gaps).
        {"AB", {1, 1}, true, "BA"},
        {"ABC", {1, 1, 1}, true, "ABC"},
        {"ABCD", {1, 1, 1, 1}, true, "BADC"},
        {"ABCD", {2, 1, 1, 0}, true, "ACBD"},
        // ... and keep their places in "Low to High".
        {"ABCD", {1, 1, 1, 1}, false, "ABCD"},
    };
    for (const Case& c : cases) {
        ResultTable t = table_of(c.in, c.values);
        t.high_to_low = c.high_to_low;
        sort_rows(t, SortKey::kRank);
        EXPECT_EQ(names(t), c.out) << c.in << (c.high_to_low ? " high" : " low");
        EXPECT_EQ(t.sort_key, SortKey::kRank);
        // Whole rows move: items and rank numbers stay with their names.
        for (const ResultRow& r : t.rows) {
            EXPECT_EQ(r.item[kValueNow], static_cast<float>(r.name[0]));
            EXPECT_EQ(r.rank, r.name[0] - 'A' + 1);
        }
    }
}

TEST(SortRows, NamesAndLabelsByCharacterCode) {
    ResultTable t = table_of("ABCD", {});
    t.rows[0].name = "IBM2";
    t.rows[1].name = "GM2";
    t.rows[2].name = "IB";
    t.rows[3].name = "GM2";
    t.rows[0].label = "zeta";
    t.rows[1].label = "Zeta";
    t.rows[2].label = "alpha";
    t.rows[3].label = "Alpha co";
    t.high_to_low = false;  // no influence on texts
    sort_rows(t, SortKey::kName);
    EXPECT_EQ(t.rows[0].name + t.rows[1].name + t.rows[2].name + t.rows[3].name, "GM2GM2IBIBM2");
    sort_rows(t, SortKey::kLabel);
    EXPECT_EQ(t.rows[0].label, "Alpha co");
    EXPECT_EQ(t.rows[1].label, "Zeta");
    EXPECT_EQ(t.rows[2].label, "alpha");
    EXPECT_EQ(t.rows[3].label, "zeta");
    EXPECT_EQ(t.sort_key, SortKey::kLabel);
    renumber(t);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(t.rows[static_cast<size_t>(i - 1)].rank, i);
}

TEST(Limits, AllItemsAndOneItem) {
    ResultTable t = table_of("ABC", {4, -2, 9});
    t.at(2, 30) = 1e6F;
    const Limits all = compute_limits(t);
    EXPECT_EQ(all.min[kRankValue], -2);
    EXPECT_EQ(all.max[kRankValue], 9);
    EXPECT_EQ(all.min[kValueNow], 'A');
    EXPECT_EQ(all.max[kValueNow], 'C');
    EXPECT_EQ(all.min[30], 0);
    EXPECT_EQ(all.max[30], 1e6F);

    t.global_limits = all;
    t.at(1, kRankValue) = -5;
    recompute_limits(t, kRankValue);
    EXPECT_EQ(t.global_limits.min[kRankValue], -5);
    EXPECT_EQ(t.global_limits.max[kRankValue], 9);
    EXPECT_EQ(t.global_limits.max[30], 1e6F);  // other items untouched
}

}  // namespace
}  // namespace zq::perf
