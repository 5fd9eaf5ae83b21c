// Screening: the pass test against the screen limits, the lines of the criteria table and
// of the result list, and the screens of keys S, T, U and V on a small result table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "perf/screening/screening.h"
#include "platform/printer/printer.h"
#include "ui_fixture.h"

namespace zq::perf {
namespace {

// Five rows R1..R5: value now 100 + 10k, value then 100, rank value 2k, average volume
// 1000k, earnings (item 16) 3k; limits as a run leaves them.
ResultTable small_table() {
    ResultTable t;
    for (int x = 0; x < kItemCount; ++x)
        t.headings[static_cast<size_t>(x)] = "H" + std::to_string(x);
    // The named headings replace the numbered ones from the loop, so they must be set after it.
    t.headings[kRankValue] = "RANK VALUE";
    t.headings[kValueNow] = "VALUE NOW";
    t.headings[kAvgVolume] = "AVG-VOLUME";
    t.headings[16] = "EARNINGS";
    for (int k = 1; k <= 5; ++k) {
        ResultRow r;
        r.name = "R" + std::to_string(k);
        r.label = "LABEL " + std::to_string(k);
        r.rank = k;
        const auto f = static_cast<float>(k);
        r.item[kRankValue] = 2 * f;
        r.item[kValueNow] = 100 + 10 * f;
        r.item[kValueThen] = 100;
        r.item[kAvgVolume] = 1000 * f;
        r.item[16] = 3 * f;
        t.rows.push_back(r);
    }
    // Computed once all rows are in. The screen limits start equal to the global ones, 110 to 150
    // for the value now and 1000 to 5000 for the average volume, so at first every row passes.
    t.global_limits = compute_limits(t);
    t.screen_limits = t.global_limits;
    return t;
}

// passing_rows numbers the rows from 1, hence the step down by one.
std::vector<std::string> names(const ResultTable& t, const std::vector<int>& rows) {
    std::vector<std::string> out;
    for (int i : rows) out.push_back(t.rows[static_cast<size_t>(i - 1)].name);
    return out;
}

// Columns count from 1. The guard is needed because substr throws when it starts beyond the end,
// and a short line should simply compare unequal.
std::string from(const std::string& line, int col, size_t len) {
    return col - 1 < static_cast<int>(line.size()) ? line.substr(static_cast<size_t>(col - 1), len)
                                                   : "";
}

TEST(ScreeningPass, LimitsAreInclusiveAndEveryItemMustPass) {
    struct Case {
        const char* what;
        std::vector<int> items;
        int item;  // the item whose limits are set
        float min, max;
        std::vector<std::string> passing;
    };
    // Limits are set for one item per case, and other chosen items keep the full range. With 120
    // to 140, R2 at 120 and R4 at 140 both pass, which shows that both ends belong to the range.
    const Case cases[] = {
        {"limits equal to row values", {kValueNow}, kValueNow, 120, 140, {"R2", "R3", "R4"}},
        {"a band between two rows", {kValueNow}, kValueNow, 121, 129, {}},
        {"one value alone", {kValueNow}, kValueNow, 130, 130, {"R3"}},
        {"second item narrows", {kAvgVolume, kValueNow}, kValueNow, 140, 150, {"R4", "R5"}},
        {"rank value item", {kRankValue}, kRankValue, 0, 4, {"R1", "R2"}},
        {"cleared limits",
         {kValueNow, 16, kAvgVolume},
         kValueNow,
         110,
         150,
         {"R1", "R2", "R3", "R4", "R5"}},
    };
    for (const Case& c : cases) {
        // A fresh table for each case, so the limits set by one do not reach the next.
        ResultTable t = small_table();
        t.screen_limits.min[static_cast<size_t>(c.item)] = c.min;
        t.screen_limits.max[static_cast<size_t>(c.item)] = c.max;
        EXPECT_EQ(names(t, passing_rows(t, c.items)), c.passing) << c.what;
    }
}

TEST(ScreeningPass, LimitsOfAnItemNotChosenDoNotCount) {
    ResultTable t = small_table();
    t.screen_limits.min[kAvgVolume] = 99999;  // no row reaches it
    EXPECT_EQ(passing_rows(t, {kValueNow}).size(), 5U);
    EXPECT_TRUE(passing_rows(t, {kValueNow, kAvgVolume}).empty());
    ScreenFilter f{{kValueNow, kAvgVolume}, true};
    // Puts the limits of the chosen items back to the global ones and drops the mark that values
    // were entered.
    clear_screen_limits(t, f);
    EXPECT_FALSE(f.values_set);
    EXPECT_EQ(f.items.size(), 2U);  // the items stay chosen
    EXPECT_EQ(passing_rows(t, f.items).size(), 5U);
}

TEST(ScreeningLines, CriteriaAndResultColumns) {
    ResultTable t = small_table();
    // A negative limit shows that column 44 is the place of the sign; positive numbers have a
    // blank there.
    t.screen_limits.min[kValueNow] = -5.5F;
    // Four items on purpose: the criteria have a line for each, but the result list has columns
    // for three.
    const ScreenFilter f{{kValueNow, kAvgVolume, 16, kRankValue}, true};
    const std::string h = criteria_heading();
    EXPECT_EQ(from(h, 15, 3), "NO.");
    EXPECT_EQ(from(h, 20, 15), "PORTFOLIO LABEL");
    EXPECT_EQ(from(h, 45, 7), "MINIMUM");
    EXPECT_EQ(from(h, 60, 7), "MAXIMUM");
    const std::string c1 = criteria_line(t, f, 1);
    EXPECT_EQ(from(c1, 15, 1), "1");
    EXPECT_EQ(from(c1, 20, 9), "VALUE NOW");
    EXPECT_EQ(from(c1, 44, 5), "-5.5 ");
    EXPECT_EQ(from(c1, 59, 5), " 150");
    EXPECT_EQ(from(criteria_line(t, f, 2), 44, 6), " 1000 ");

    const std::string head = filter_heading(t, f.items);
    EXPECT_EQ(from(head, 1, 3), "NO.");
    EXPECT_EQ(from(head, 5, 4), "RANK");
    EXPECT_EQ(from(head, 11, 9), "    LABEL");
    EXPECT_EQ(from(head, 36, 9), "VALUE NOW");
    EXPECT_EQ(from(head, 50, 10), "AVG-VOLUME");
    EXPECT_EQ(from(head, 64, 8), "EARNINGS");
    EXPECT_EQ(head.find("RANK VALUE"), std::string::npos);  // a fourth item is no column

    const std::string row = filter_row(t, f.items, 2, 4);
    EXPECT_EQ(from(row, 1, 3), " 2 ");
    EXPECT_EQ(from(row, 5, 3), " 4 ");
    EXPECT_EQ(from(row, 11, 7), "LABEL 4");
    EXPECT_EQ(from(row, 36, 10), "   140.000");
    EXPECT_EQ(from(row, 50, 10), "      4000");  // a volume: a whole number
    EXPECT_EQ(from(row, 64, 10), "    12.000");
    // The third column starts at 64 and is ten wide, so the line ends at 73.
    EXPECT_EQ(row.size(), 73U);

    EXPECT_EQ(filter_heading(t, {kValueNow}).find("AVG"), std::string::npos);
    EXPECT_EQ(centred80("PORTFOLIO SCREENING CRITERIA").find('P'), 25U);  // column 26
}

// Holds the table, filter and printer that one screening key leaves for the next, so a test can
// choose items with one key and list the rows with another. The printer keeps its bytes in memory.
class ScreeningScreens : public zq::testing::UiTest {
  protected:
    // True means that the screen returned by itself, false that it was still waiting when the
    // script ended.
    bool key(char k, const std::string& script) {
        keys.text(script);
        return run([&] { screening_key(ui, out_, t_, f_, k, "SCREEN THE FILES"); });
    }
    bool screen_has(const std::string& s) const { return screen().find(s) != std::string::npos; }

    ResultTable t_ = small_table();
    ScreenFilter f_;
    // Has to stand before the output channel, which is built on it.
    platform::MemoryPrinter printer_;
    errtrap::OutputChannel out_{ui, printer_};
};

TEST_F(ScreeningScreens, ChoosingItemsThenSettingLimits) {
    // Choice 2 is item 1; 99 and 0 are refused; then the limits of item 1.
    keys.text("99\r0\r2\r9\r\r");
    keys.text("1\r115\r135\r");  // item number 1: min 115, max 135, back to the table
    // False because the criteria table waits for another item number after the limits are stored.
    ASSERT_FALSE(run([&] { screening_key(ui, out_, t_, f_, 'S', ""); })) << screen();
    EXPECT_EQ(f_.items, (std::vector<int>{kValueNow, kAvgVolume}));
    EXPECT_TRUE(f_.values_set);
    EXPECT_EQ(t_.screen_limits.min[kValueNow], 115);
    EXPECT_EQ(t_.screen_limits.max[kValueNow], 135);
    EXPECT_EQ(row(1).find("[ SCREENING CRITERIA ]"), 29U);
    EXPECT_EQ(text(5, 44, 10), " 115      ");
    EXPECT_EQ(text(5, 59, 4), " 135");
    EXPECT_EQ(text(6, 20, 10), "AVG-VOLUME");
    EXPECT_EQ(text(23, 21, 27), "Enter Item Number (1-2) and");
    // Of the values 110, 120, 130, 140 and 150, only 120 and 130 lie within 115 to 135.
    EXPECT_EQ(names(t_, passing_rows(t_, f_.items)), (std::vector<std::string>{"R2", "R3"}));
}

TEST_F(ScreeningScreens, ChoiceScreenListsEveryItem) {
    t_.ranking_label = "% CHANGE VALUE";
    ASSERT_FALSE(key('S', "3\r"));  // stops at the second item number
    EXPECT_EQ(row(1).find("[ SCREEN FILTER SELECTIONS ]"), 26U);
    EXPECT_NE(row(3).find("RANK VALUE = % CHANGE VALUE"), std::string::npos);
    EXPECT_EQ(text(5, 1, 14), "1>  RANK VALUE");
    // Fourteen choices fill a column from row 5 on, so choice 53 is the eleventh of the fourth
    // column: row 15, column 61.
    EXPECT_EQ(text(18, 1, 7), "14> H13");
    EXPECT_EQ(text(5, 21, 7), "15> H14");
    EXPECT_EQ(text(15, 61, 7), "53> H52");
    EXPECT_EQ(text(16, 61, 3), "   ");  // the list stops after choice 53
    EXPECT_EQ(text(23, 21, 17), "Enter Item No. 2 ");
    EXPECT_EQ(attr(7, 1), ui::Ui::attr_of(ui.bg(), ui.fg()));  // choice 3 marked
    EXPECT_NE(row(25).find("Select up to 17 Items <"), std::string::npos);
}

TEST_F(ScreeningScreens, NoItemChosenClearsTheLimits) {
    f_ = {{kValueNow}, true};
    t_.screen_limits.min[kValueNow] = 125;
    // An empty first entry ends the choice with nothing chosen. That empties the earlier filter
    // and puts its minimum of 125 back to the global 110.
    ASSERT_TRUE(key('S', "\r"));
    EXPECT_TRUE(f_.items.empty());
    EXPECT_FALSE(f_.values_set);
    EXPECT_EQ(t_.screen_limits.min[kValueNow], 110);
    // Without items these keys show the message and wait for one key, which the space supplies.
    for (char k : {'T', 'U', 'V'}) {
        ASSERT_TRUE(key(k, " ")) << k;
        EXPECT_NE(row(25).find("No Filter Items Selected - <SPACEBAR> to Continue"),
                  std::string::npos)
            << k;
    }
}

TEST_F(ScreeningScreens, LimitsOutsideTheirRangeAreRefused) {
    f_ = {{kValueNow}, false};
    // Maximum first: 130; then a minimum above it, one below the global minimum and a
    // word are refused before 120 is taken; a maximum above the global one is refused.
    keys.text("1\r\r130\r");
    // The empty minimum in the first round kept 110. Now 135 lies above the maximum of 130 just
    // stored, and the space answers the refusal.
    keys.text("1\r135\r ");
    // 100 is below the global minimum of 110 and xyz is no number; a space answers each refusal
    // before 120 is taken.
    keys.text("100\r xyz\r 120\r");
    // 151 exceeds the global maximum of 150; the empty entry after the refusal keeps 130.
    keys.text("151\r \r");
    keys.text("\r");
    ASSERT_TRUE(run([&] { screening_key(ui, out_, t_, f_, 'T', ""); })) << screen();
    EXPECT_TRUE(f_.values_set);
    EXPECT_EQ(t_.screen_limits.min[kValueNow], 120);
    EXPECT_EQ(t_.screen_limits.max[kValueNow], 130);
    EXPECT_EQ(t_.global_limits.min[kValueNow], 110);

    // The refusal names the global limits in bright white until a key.
    keys.text("1\r105\r");
    // The script stops at the refusal of 105, so the message is still on the screen.
    EXPECT_FALSE(run([&] { screening_key(ui, out_, t_, f_, 'T', ""); }));
    EXPECT_NE(row(25).find("VALUE OUT OF GLOBAL MIN-MAX LIMITS - <SPACEBAR> to CONTINUE"),
              std::string::npos);
    EXPECT_EQ(attr(25, 20) & 0x0F, 15);
}

TEST_F(ScreeningScreens, LimitShownRoundedCanBeEntered) {
    t_.rows[4].item[kValueNow] = 150.123456F;  // shown as 150.1235
    t_.global_limits = compute_limits(t_);
    t_.screen_limits = t_.global_limits;
    f_ = {{kValueNow}, false};
    // The rounded entry is slightly above the true maximum, so a plain comparison would refuse it.
    // It is taken as the exact global value, and R5 still passes.
    ASSERT_TRUE(key('T', "1\r\r150.1235\r\r"));
    EXPECT_EQ(t_.screen_limits.max[kValueNow], 150.123456F);
    EXPECT_EQ(passing_rows(t_, f_.items).size(), 5U);
}

TEST_F(ScreeningScreens, NoRowPasses) {
    f_ = {{kValueNow, kAvgVolume}, true};
    // Only R5 reaches 150, but its volume of 5000 exceeds 4000, so the two limits leave no row.
    t_.screen_limits.min[kValueNow] = 150;
    t_.screen_limits.max[kAvgVolume] = 4000;
    ASSERT_TRUE(key('V', " "));
    EXPECT_NE(row(23).find("NO FILES SATISY THIS CRITERIA"), std::string::npos);
    EXPECT_EQ(printer_.opens(), 0);
}

TEST_F(ScreeningScreens, FilterToTheScreen) {
    f_ = {{kValueNow}, true};
    t_.screen_limits.min[kValueNow] = 130;
    keys.text(" N");  // the count, then the screen
    // The list has been drawn and waits for the space bar, which the script does not supply.
    EXPECT_FALSE(run([&] { screening_key(ui, out_, t_, f_, 'V', "SCREEN THE FILES"); }));
    EXPECT_EQ(row(1).find("SCREEN THE FILES"), 31U);
    EXPECT_EQ(row(3).find("VALUE NOW"), 35U);
    EXPECT_EQ(text(5, 1, 17), " 1   3    LABEL 3");
    EXPECT_EQ(text(7, 1, 17), " 3   5    LABEL 5");
    EXPECT_EQ(row(8), "");
    EXPECT_NE(row(25).find("Press <SPACEBAR> to Continue"), std::string::npos);
}

TEST_F(ScreeningScreens, FilterToThePrinterWithItsCriteria) {
    f_ = {{kValueNow, kAvgVolume, 16, kRankValue}, true};
    t_.screen_limits.max[kRankValue] = 8;  // R5 fails on the fourth item
    t_.screen_limits.min[16] = 6;          // R1 fails on the third
    // The first three keys lead to the printed rows, and the fourth says whether the criteria
    // follow: Y here, N in the second run. After printed criteria one more key is read.
    ASSERT_TRUE(key('V', " Y YN")) << screen();
    const std::string b18(18, ' ');
    const std::string b4(4, ' ');
    auto row = [&](const char* m_rank, const char* label, const char* v, const char* vol,
                   const char* e) {
        return std::string(m_rank) + "    " + label + b18 + v + b4 + vol + b4 + e;
    };
    // Pads by the length reached so far, so the minimum starts in column 44 and the maximum in
    // column 59 whatever the heading. The values passed in begin with the blank for the sign.
    auto limit = [](const char* k, const char* heading, const char* lo, const char* hi) {
        std::string l = std::string(14, ' ') + k + "    " + heading;
        l += std::string(43 - l.size(), ' ') + lo;
        return l + std::string(58 - l.size(), ' ') + hi;
    };
    // Built by count, since a literal of zero bytes would give an empty string.
    const std::string nul3(3, '\0');
    const std::vector<std::string> want = {
        nul3 + std::string(31, ' ') + "SCREEN THE FILES",
        "",
        "NO. RANK      LABEL" + std::string(16, ' ') + "VALUE NOW     AVG-VOLUME    EARNINGS",
        "",
        row(" 1   2", "LABEL 2", "   120.000", "      2000", "     6.000"),
        row(" 2   3", "LABEL 3", "   130.000", "      3000", "     9.000"),
        row(" 3   4", "LABEL 4", "   140.000", "      4000", "    12.000"),
        "",
        "",
        std::string(25, ' ') + "PORTFOLIO SCREENING CRITERIA",
        "",
        std::string(14, ' ') + "NO.  PORTFOLIO LABEL          MINIMUM        MAXIMUM",
        limit("1", "VALUE NOW", " 110", " 150"),
        limit("2", "AVG-VOLUME", " 1000", " 5000"),
        limit("3", "EARNINGS", " 6", " 15"),
        limit("4", "RANK VALUE", " 2", " 8"),
        "",
        nul3,  // the suffix codes; no form feed
    };
    // Line ends go between the lines only, so the output stops right after the suffix codes.
    std::string joined;
    for (size_t k = 0; k < want.size(); ++k)
        joined += want[k] + (k + 1 < want.size() ? "\r\n" : "");
    EXPECT_EQ(printer_.bytes(), joined);
    EXPECT_EQ(printer_.closes(), 1);
    EXPECT_FALSE(printer_.is_open());

    // Without the criteria nothing follows the list.
    printer_.clear_bytes();
    ASSERT_TRUE(key('V', " Y N"));
    EXPECT_EQ(printer_.bytes().find("CRITERIA"), std::string::npos);
    EXPECT_NE(printer_.bytes().find("LABEL 4"), std::string::npos);
}

TEST_F(ScreeningScreens, EscEndsTheList) {
    f_ = {{kValueNow}, true};
    keys.text(" Y ");
    // A key already waiting is noticed while the rows are printed and pauses the list. Esc then
    // ends it, and N declines the criteria.
    keys.ahead(platform::PcKey::ch('x'));  // a key during the rows: the pause
    keys.text("\x1bN");
    ASSERT_TRUE(run([&] { screening_key(ui, out_, t_, f_, 'V', ""); })) << screen();
    EXPECT_NE(printer_.bytes().find("LABEL 1"), std::string::npos);
    // The pause comes after the first row, before the second is printed.
    EXPECT_EQ(printer_.bytes().find("LABEL 2"), std::string::npos);
}

}  // namespace
}  // namespace zq::perf
