// The sorting, ranking criteria and formula screens driven by scripted keys.
#include "perf/engine/ranking_screens.h"

#include <gtest/gtest.h>

#include <string>

#include "ui_fixture.h"

namespace zq::perf {
namespace {

// Drives the ranking screens with scripted keys and checks what they show and what they do to a
// shared table of three rows. When the script ends while a screen still waits, run gives false and
// the screen stays up for the layout checks; when the screen returns by itself, run gives true.
// Loops over several scripts put the table back after each one, since a ranking changes its order,
// label and items.
class RankingScreensTest : public testing::UiTest {
  protected:
    // Headings carry their item number, so a text such as H14 on the screen tells which item was
    // drawn there.
    RankingScreensTest() {
        for (int x = 1; x < kItemCount; ++x)
            table.headings[static_cast<size_t>(x)] = "H" + std::to_string(x);
        table.headings[1] = "VALUE NOW";
        table.headings[2] = "VAL @-10";
        table.second_headings[1] = "920108";
        table.second_headings[7] = "10-DAY";
        add("UP", 12, 10);
        add("DOWN", 9, 10);
        add("FLAT", 10, 10);
    }
    void add(const char* name, float now, float then) {
        ResultRow row;
        row.name = name;
        row.item[1] = now;
        row.item[2] = then;
        // Read before the row is added, so UP gets 0, DOWN 1 and FLAT 2. Ranking by item 3 from
        // high to low therefore gives FLAT DOWN UP, an order no other case here produces.
        row.item[3] = static_cast<float>(table.count());  // 0, 1, 2
        row.rank = table.count() + 1;
        table.rows.push_back(row);
    }
    std::string order() const {
        std::string s;
        for (const ResultRow& r : table.rows) s += r.name + " ";
        return s;
    }
    ResultTable table;
};

TEST_F(RankingScreensTest, TechnicalScreenLayout) {
    EXPECT_FALSE(run([&] { technical_ranking_criteria(ui, table); }));
    EXPECT_NE(row(2).find(" TECHNICAL RANKING CRITERIA "), std::string::npos);
    EXPECT_EQ(text(9, 27, 13), "<1> VALUE NOW");
    EXPECT_EQ(text(9, 45, 6), "920108");
    EXPECT_EQ(text(15, 27, 6), "<7> H7");
    EXPECT_EQ(text(15, 45, 6), "10-DAY");
    EXPECT_EQ(text(17, 27, 6), "<9> H9");
    EXPECT_EQ(text(18, 27, 26), "<0> Return to Program Menu");
    EXPECT_NE(row(5).find(" Current Criteria = % CHANGE VALUE"), std::string::npos);
    EXPECT_EQ(text(21, 31, 11), "Select One:");
    EXPECT_NE(row(25).find("Select Primary Variable for Ranking"), std::string::npos);
}

TEST_F(RankingScreensTest, TechnicalKeys) {
    // The first key picks A, the second B, the third the formula; 0 in place of B ranks by A
    // alone. On the first choice 0, Esc or another key leaves silently, while a wrong key for B
    // beeps and waits. The strings with Esc are split because a hex escape would swallow the
    // digits after it.
    struct Case {
        const char* keys;
        bool ranked;
        int beeps;
        const char* label;
        const char* order;
    } cases[] = {
        {"0", false, 0, "% CHANGE VALUE", "UP DOWN FLAT "},
        {"X", false, 0, "% CHANGE VALUE", "UP DOWN FLAT "},
        {"\x1b", false, 0, "% CHANGE VALUE", "UP DOWN FLAT "},
        {"11X0", true, 2, "VALUE NOW", "UP FLAT DOWN "},  // A again and X beep
        {"1\x1b"
         "30",
         true, 0, "H3", "FLAT DOWN UP "},                       // Esc starts again
        {"1297", false, 1, "% CHANGE VALUE", "UP DOWN FLAT "},  // 9 beeps, 7 cancels
        {"12\x1b"
         "30",
         true, 0, "H3", "FLAT DOWN UP "},
        {"125", true, 0, "% CHANGE: VALUE NOW AND VAL @-10", "UP FLAT DOWN "},
    };
    for (const Case& c : cases) {
        ResultTable saved = table;
        // The console counts beeps across all cases, so only the difference belongs to this
        // script.
        const int beeps = console.beeps();
        keys.text(c.keys);
        bool ranked = false;
        ASSERT_TRUE(run([&] { ranked = technical_ranking_criteria(ui, table); })) << c.keys;
        EXPECT_EQ(ranked, c.ranked) << c.keys;
        EXPECT_EQ(console.beeps() - beeps, c.beeps) << c.keys;
        EXPECT_EQ(table.ranking_label, c.label) << c.keys;
        EXPECT_EQ(order(), c.order) << c.keys;
        table = saved;
    }
}

TEST_F(RankingScreensTest, FormulaScreenShowsTheChoices) {
    // Two keys choose A and B, and the script ends with the formula screen waiting.
    keys.text("12");
    EXPECT_FALSE(run([&] { technical_ranking_criteria(ui, table); }));
    EXPECT_NE(row(2).find("RANKING FORMULA"), std::string::npos);
    EXPECT_EQ(text(6, 23, 16), " A = VALUE NOW  ");
    EXPECT_EQ(text(6, 45, 13), " B = VAL @-10");
    EXPECT_EQ(text(9, 23, 7), "FORMULA");
    EXPECT_EQ(text(9, 45, 11), "DESCRIPTION");
    EXPECT_EQ(text(15, 23, 15), "<5> (A-B)/B*100");
    EXPECT_EQ(text(15, 45, 8), "% Change");
    EXPECT_EQ(text(17, 23, 10), "<7> Cancel");
    EXPECT_NE(row(25).find("Select Desired Formulation for Ranking"), std::string::npos);
    EXPECT_NE(attr(6, 24), attr(9, 24));  // A and B in reverse colours
}

TEST_F(RankingScreensTest, AllItemsScreenLayoutAndEntries) {
    EXPECT_FALSE(run([&] { ranking_criteria(ui, table, true); }));
    EXPECT_EQ(text(6, 1, 14), "1>  VALUE NOW ");
    EXPECT_EQ(text(6, 21, 7), "14> H14");
    // Thirteen items stand in a column from row 6 on, so item 52 is the thirteenth of the fourth
    // column: row 18, column 61.
    EXPECT_EQ(text(18, 61, 7), "52> H52");
    EXPECT_NE(attr(14, 5), attr(6, 25));  // headings 1..9 bright, the others not
    EXPECT_EQ(attr(6, 25), attr(6, 21));
    EXPECT_NE(row(4).find(" Current Criteria = % CHANGE VALUE"), std::string::npos);

    struct Case {
        // In the third script 53, abc and 2.5 are refused for A before 3 is taken; then 3 again,
        // an empty entry and 99 are refused for B, which makes six beeps. The final 0 ranks by
        // item 3 alone and leaves detail_b at 0.
        const char* keys;
        bool ranked;
        int beeps;
        const char* label;
        int detail_b;
    } cases[] = {
        {"\r", false, 0, "% CHANGE VALUE", 2},
        {"0\r", false, 0, "% CHANGE VALUE", 2},
        {"53\rabc\r2.5\r3\r3\r\r99\r0\r", true, 6, "H3", 0},
        {"1\r2\r6", true, 0, "% RELATIVE: VALUE NOW AND VAL @-10", 2},
        {"1\r2\r7", false, 0, "% CHANGE VALUE", 2},
        {"1\r2\r\x1b"
         "0",
         false, 0, "% CHANGE VALUE", 2},  // on to the technical screen
    };
    for (const Case& c : cases) {
        ResultTable saved = table;
        const int beeps = console.beeps();
        keys.text(c.keys);
        bool ranked = false;
        ASSERT_TRUE(run([&] { ranked = ranking_criteria(ui, table, true); })) << c.keys;
        EXPECT_EQ(ranked, c.ranked) << c.keys;
        EXPECT_EQ(console.beeps() - beeps, c.beeps) << c.keys;
        EXPECT_EQ(table.ranking_label, c.label) << c.keys;
        EXPECT_EQ(table.detail_b, c.detail_b) << c.keys;
        table = saved;
    }

    const int beeps = console.beeps();
    // With false as the last argument the call beeps once and returns without ranking, so it needs
    // neither run nor a script.
    EXPECT_FALSE(ranking_criteria(ui, table, false));
    EXPECT_EQ(console.beeps() - beeps, 1);
}

TEST_F(RankingScreensTest, SortingScreensAndReverseOrder) {
    sort_screen(ui, table, SortKey::kName);
    EXPECT_EQ(order(), "DOWN FLAT UP ");
    EXPECT_NE(row(1).find("[ SORTING DATA ]"), std::string::npos);
    EXPECT_NE(row(8).find("SORTING BY NAME"), std::string::npos);
    EXPECT_EQ(table.rows[0].rank, 2);  // ranks move with their rows

    // Rank values are given in the order the name sort left, so that sorting them low to high
    // keeps the rows where they are. The ranks, 2, 3 and 1 until then, become 1, 2 and 3 and show
    // that the renumbering took place.
    table.rows[0].item[0] = 1;  // DOWN
    table.rows[1].item[0] = 2;  // FLAT
    table.rows[2].item[0] = 3;  // UP
    reverse_rank_order(ui, table);
    EXPECT_FALSE(table.high_to_low);
    EXPECT_EQ(order(), "DOWN FLAT UP ");
    EXPECT_NE(row(8).find("SORTING BY RANK"), std::string::npos);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(table.rows[static_cast<size_t>(i - 1)].rank, i);
    // The second reversal turns the direction back to high to low.
    reverse_rank_order(ui, table);
    EXPECT_EQ(order(), "UP FLAT DOWN ");
    EXPECT_EQ(table.rows[0].rank, 1);
}

}  // namespace
}  // namespace zq::perf
