// The portfolio statement: positions and their gains worked out by hand, the totals, the
// printed lines at their columns, and the screens of key J to the screen and the printer.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "perf/statement/statement.h"
#include "platform/printer/printer.h"
#include "ui_fixture.h"

namespace zq::perf {
namespace {

// One row of test data, filled by position, so the order of the members matters. The dividend
// comes last with a default, and rows without one can leave it out. Dates are YYMMDD numbers kept
// as float, which is exact for them: whole numbers up to 16777216 have no rounding.
struct Trade {
    const char* name;
    float value_now, shares, buy_date, buy_price, commissions, sell_date, sell_price;
    float dividend = 0;
};

ResultRow row_of(const Trade& tr) {
    ResultRow r;
    r.name = tr.name;
    r.item[kValueNow] = tr.value_now;
    r.item[kShares] = tr.shares;
    r.item[kBuyDate] = tr.buy_date;
    r.item[kBuyPrice] = tr.buy_price;
    r.item[kCommissions] = tr.commissions;
    r.item[kSellDate] = tr.sell_date;
    r.item[kSellPrice] = tr.sell_price;
    r.item[15] = tr.dividend;
    return r;
}

// One of each kind of row, in this order; qualifying date 920101.
const std::vector<Trade> kBook = {
    {"LONG", 12, 100, 920105, 10, 5, 0, 0},        // OL: sold at the value now, +195
    {"LOSS", 30, 50, 920110, 20, 10, 920201, 18},  // CL: -110
    {"SHORT", 35, 10, 0, 0, 0, 920115, 30},        // OS: bought at the value now, -50
    {"NONE", 50, 0, 920105, 10, 5, 920201, 12},    // no shares: skipped
    {"DAY", 15, 20, 920301, 15, 8, 920301, 15},    // DT: the commission alone, -8
    {"COVER", 44, 10, 920305, 40, 0, 920210, 45},  // CS: +50
    {"OLDCL", 20, 10, 911201, 10, 0, 911231, 20},  // CL sold before 920101: skipped
    {"NODATE", 20, 10, 0, 10, 0, 920201, 20},      // a buy price without a date
    {"DIV", 6, 10, 900101, 5, 0, 0, 0, 2.5F},      // OL bought years ago, +10
};

// The limits are worked out from the rows, so they have to be computed after the last row is
// added. Both sets start out equal.
ResultTable book() {
    ResultTable t;
    for (const Trade& tr : kBook) t.rows.push_back(row_of(tr));
    t.global_limits = compute_limits(t);
    t.screen_limits = t.global_limits;
    return t;
}

// Columns count from 1 as on paper, so column 60 is index 59. A line that ends before the column
// gives an empty string, where substr alone would throw; one that ends within the range gives a
// shorter text.
std::string from(const std::string& line, int col, size_t len) {
    return col - 1 < static_cast<int>(line.size()) ? line.substr(static_cast<size_t>(col - 1), len)
                                                   : "";
}

// The gain is shares * (sell price - buy price) - commissions, with the value now in place of the
// side still open. LONG: 100 * (12 - 10) - 5 = 195; SHORT: 10 * (30 - 35) = -50. The dividend of
// DIV does not count: 10 * (6 - 5) = 10.
TEST(StatementPositions, EachRowByHand) {
    struct Expect {
        const char* code;  // nullptr: skipped
        float gain, buy_price, sell_price;
    };
    // Matched to kBook by index, so a row added there needs its entry at the same place here.
    const Expect expect[] = {
        {"OL", 195, 10, 12}, {"CL", -110, 20, 18}, {"OS", -50, 35, 30},
        {nullptr, 0, 0, 0},  {"DT", -8, 15, 15},   {"CS", 50, 40, 45},
        {nullptr, 0, 0, 0},  {nullptr, 0, 0, 0},   {"OL", 10, 5, 6},
    };
    for (size_t k = 0; k < kBook.size(); ++k) {
        const auto p = position_of(row_of(kBook[k]), 920101);
        if (!expect[k].code) {
            EXPECT_FALSE(p) << kBook[k].name;
            continue;
        }
        ASSERT_TRUE(p) << kBook[k].name;
        EXPECT_STREQ(position_code(p->type), expect[k].code) << kBook[k].name;
        // Comparing floats for equality works here because the prices, shares and commissions of
        // the listed rows are small whole numbers, so nothing is rounded.
        EXPECT_EQ(p->gain, expect[k].gain) << kBook[k].name;
        EXPECT_EQ(p->buy_price, expect[k].buy_price) << kBook[k].name;
        EXPECT_EQ(p->sell_price, expect[k].sell_price) << kBook[k].name;
    }
}

// A closed position is tested by the date that closed it: the sell date of a long, the buy date of
// a short. The qualifying date itself still counts. Open positions are listed however old they
// are. A price without its date does not make a side open; the row is left out.
TEST(StatementPositions, QualifyingDateAndMissingData) {
    struct Case {
        const char* what;
        Trade trade;
        float qualifying;
        bool listed;
    };
    // The rows with missing data use a qualifying date of 0, which no date lies before, so the
    // missing value alone can be the reason that they are left out.
    const Case cases[] = {
        {"long closed on the qualifying date", {"A", 0, 1, 911201, 1, 0, 920101, 2}, 920101, true},
        {"long closed a day before", {"A", 0, 1, 920101, 1, 0, 920101, 2}, 920102, false},
        {"day trade tested by its buy date", {"A", 0, 1, 920102, 1, 0, 920102, 2}, 920102, true},
        {"short closed before: its buy date", {"A", 0, 1, 911231, 1, 0, 911201, 2}, 920101, false},
        {"short covered after", {"A", 0, 1, 920105, 1, 0, 911201, 2}, 920101, true},
        {"open long bought long ago", {"A", 3, 1, 800101, 1, 0, 0, 0}, 920101, true},
        {"open short sold long ago", {"A", 3, 1, 0, 0, 0, 800101, 2}, 920101, true},
        {"no prices", {"A", 3, 1, 920105, 0, 0, 920106, 0}, 0, false},
        {"no dates", {"A", 3, 1, 0, 1, 0, 0, 2}, 0, false},
        {"sell price without a sell date", {"A", 3, 1, 920105, 1, 0, 0, 2}, 0, false},
        {"short without a sell date", {"A", 3, 1, 920105, 0, 0, 0, 2}, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(position_of(row_of(c.trade), c.qualifying).has_value(), c.listed) << c.what;
    }
}

// Losses are summed as positive amounts, and a day trade counts as closed: 110 + 8 = 118. Open
// gains are 195 + 10 = 205. The commissions are those of listed rows, 5 + 10 + 8 = 23; the 5 of
// NONE stays out.
TEST(StatementTotalsTest, OpenClosedAndNet) {
    StatementTotals s;
    for (const Trade& tr : kBook) {
        if (const auto p = position_of(row_of(tr), 920101)) s.add(*p);
    }
    EXPECT_EQ(s.open_gains, 205);
    EXPECT_EQ(s.open_losses, 50);
    EXPECT_EQ(s.closed_gains, 50);
    EXPECT_EQ(s.closed_losses, 118);
    EXPECT_EQ(s.total_gains, 255);
    EXPECT_EQ(s.total_losses, 168);
    EXPECT_EQ(s.commissions, 23);

    const auto lines = statement_totals(s);
    ASSERT_EQ(lines.size(), 12U);
    EXPECT_EQ(from(lines[0], 60, 17), "-------- --------");
    // The label part fills 23 + 15 + 21 = 59 columns. The loss then takes columns 60 to 67 and the
    // gain 69 to 76, with one blank between them.
    EXPECT_EQ(lines[2], std::string(23, ' ') + "Open Positions:" + std::string(21, ' ') +
                            "   50.00" + " " + "  205.00");
    EXPECT_EQ(from(lines[4], 24, 19), "Net Open Positions:");
    // 205 - 50 = 155, a net gain, so it stands in the gain column.
    EXPECT_EQ(from(lines[4], 69, 8), "  155.00");
    EXPECT_EQ(from(lines[6], 60, 17), "  118.00    50.00");
    // A net closed loss: a positive amount in the loss column.
    EXPECT_EQ(from(lines[8], 60, 8), "   68.00");
    // The line ends with the loss amount, 59 + 8 = 67, without blanks for the gain column.
    EXPECT_EQ(lines[8].size(), 67U);
    EXPECT_EQ(from(lines[9], 60, 17), "======== ========");
    EXPECT_EQ(from(lines[10], 24, 16), "Total Portfolio:");
    EXPECT_EQ(from(lines[10], 60, 17), "  168.00   255.00");
    EXPECT_EQ(from(lines[11], 24, 9), "Net GAIN:");
    // 255 - 168 = 87, from the two total amounts.
    EXPECT_EQ(from(lines[11], 69, 8), "   87.00");

    // Only the total is set here, so the last line must work from the total fields and not add up
    // the open and closed amounts again.
    StatementTotals loss;
    loss.total_losses = 10;
    EXPECT_EQ(from(statement_totals(loss)[11], 24, 9), "Net LOSS:");
    EXPECT_EQ(from(statement_totals(loss)[11], 60, 8), "   10.00");
}

TEST(StatementLines, PicturesHeadingsAndRows) {
    // The picture is 8 characters wide with two decimals. A positive value too large for it loses
    // decimals: 123456.70 would need 9 characters and gets one decimal, 1234567 gets none. The
    // negative value keeps both decimals, grows to 10 characters and is marked with %.
    EXPECT_EQ(price_text(12.345F), "   12.35");
    EXPECT_EQ(price_text(-99999), "%-99999.00");  // too wide for its picture
    EXPECT_EQ(price_text(123456.7F), "123456.7");
    EXPECT_EQ(price_text(1234567), " 1234567");

    const auto h = statement_heading("920101", "920314");
    ASSERT_EQ(h.size(), 5U);
    // find counts from 0, so column 22 gives 21.
    EXPECT_EQ(h[0].find("PORTFOLIO STATEMENT:  920101 to 920314"),
              21U);  // column (81 - 38) / 2, rounded
    EXPECT_EQ(h[2],
              "No.  Name     Buy     Buy    Shares  Total  Sell    Sell     Loss     Gain   ID");
    EXPECT_EQ(from(h[3], 13, 6), "  Date");
    EXPECT_EQ(from(h[3], 36, 7), "  Comm$");
    EXPECT_EQ(from(h[3], 51, 7), "  Price");

    // For a long still held, OPEN takes the place of the sell date while the sell price shows the
    // value now, 12.00.
    const auto open_long = position_of(row_of(kBook[0]), 920101);
    EXPECT_EQ(statement_row(*open_long, "LONG", 1),
              " 1  LONG    920105    10.00   100     5.00  OPEN     12.00            195.00 OL");
    const auto open_short = position_of(row_of(kBook[2]), 920101);
    // For an open short the same word stands under the buy date. The loss of 50 is printed without
    // a sign, as its column already tells it is a loss, and the gain column stays blank.
    const std::string s = statement_row(*open_short, "SHORT", 2);
    EXPECT_EQ(from(s, 13, 7), " OPEN  ");
    EXPECT_EQ(from(s, 35, 9), "         ");  // no commissions
    EXPECT_EQ(from(s, 44, 6), "920115");
    EXPECT_EQ(from(s, 60, 10), "   50.00  ");
    EXPECT_EQ(from(s, 78, 2), "OS");
}

TEST(StatementLines, QualifyingDates) {
    for (const char* good : {"920101", "991231", "010101"}) {
        EXPECT_TRUE(valid_qualifying_date(good)) << good;
    }
    // Refused are a year, month or day of 00, a length other than six, and characters that are no
    // digits; "92-1-1" and "ABCDEF" have the right length and fail on the last rule.
    for (const char* bad : {"000101", "920001", "920100", "92011", "9201011", "92-1-1", "ABCDEF"}) {
        EXPECT_FALSE(valid_qualifying_date(bad)) << bad;
    }
    // The year keeps its last two digits, and each part is filled with a zero to two places.
    EXPECT_EQ(yymmdd({2005, 3, 7}), "050307");
    EXPECT_EQ(yymmdd({1992, 12, 31}), "921231");
}

class StatementScreens : public zq::testing::UiTest {
  protected:
    // Returns true when the statement came to its end with this script and false when it still
    // waits for a key. The statement changes qualifying_ itself, so a later call in the same test
    // starts from the new date.
    bool statement(const std::string& script) {
        keys.text(script);
        return run([&] { portfolio_statement(ui, out_, t_, qualifying_, clock.now()); });
    }
    ResultTable t_ = book();
    std::string qualifying_ = "920101";
    platform::MemoryPrinter printer_;
    // Members are initialised in the order they are declared, so printer_ has to stand before the
    // channel that is built on it.
    errtrap::OutputChannel out_{ui, printer_};
};

TEST_F(StatementScreens, OpeningScreenShowsTheDateRanges) {
    ASSERT_FALSE(statement(""));
    EXPECT_EQ(row(1).find("[PORTFOLIO STATEMENT]"), 29U);
    EXPECT_NE(row(4).find(" Current Qualifying Date = 920101"), std::string::npos);
    EXPECT_EQ(text(8, 30, 8), "EARLIEST");
    EXPECT_EQ(text(8, 45, 6), "LATEST");
    // The low four bits of a text attribute are the foreground colour; the background is not part
    // of this check.
    EXPECT_EQ(attr(8, 30) & 0x0F, 15);
    EXPECT_EQ(text(10, 15, 9), "BUY DATE:");
    EXPECT_EQ(text(10, 30, 6), " OPEN ");  // some rows have no buy date
    EXPECT_EQ(text(10, 45, 7), " 920305");
    EXPECT_EQ(text(12, 15, 10), "SELL DATE:");
    EXPECT_EQ(text(12, 30, 6), " OPEN ");
    EXPECT_EQ(text(21, 21, 39), "Change Qualifying Date (Y/N) or <Esc>: ");
    EXPECT_NE(row(25).find("All Transactions Occuring Since Qualifying Date will be Included"),
              std::string::npos);
}

TEST_F(StatementScreens, NoTransactionDates) {
    for (ResultRow& r : t_.rows) r.item[kBuyDate] = r.item[kSellDate] = 0;
    // The limits are stored beside the rows and don't follow a change in them. screen_limits keeps
    // the old dates and the message still comes, so it does not decide here.
    t_.global_limits = compute_limits(t_);
    ASSERT_TRUE(statement(" "));
    EXPECT_NE(row(25).find("NO Transaction Dates Indicated - <SPACEBAR> to Continue"),
              std::string::npos);
    EXPECT_EQ(printer_.opens(), 0);
}

TEST_F(StatementScreens, ChangingTheQualifyingDate) {
    // A short text beeps and asks again; one with a zero month restarts with the old
    // date; a good one restarts with it; Esc then leaves.
    ASSERT_TRUE(statement("Y9201\r920001\r\x1b"));
    EXPECT_EQ(qualifying_, "920101");
    ASSERT_TRUE(statement("\x1b"));
    ASSERT_TRUE(statement("Y920215\r\x1b"));
    EXPECT_EQ(qualifying_, "920215");
    ASSERT_TRUE(statement("Y\r"));  // an empty date: back to the menu
    EXPECT_EQ(qualifying_, "920215");
}

TEST_F(StatementScreens, StatementToThePrinter) {
    ASSERT_TRUE(statement("NY N")) << screen();
    // Lines end in CR LF; the prefix codes (three zeros) come first, the suffix last.
    std::vector<std::string> lines;
    const std::string& out = printer_.bytes();
    // Splits at each CR LF. What follows the last one becomes a line of its own, and this is how
    // the suffix gets its place at the end of the list.
    for (size_t at = 0;;) {
        const size_t end = out.find("\r\n", at);
        lines.push_back(out.substr(at, end == std::string::npos ? end : end - at));
        if (end == std::string::npos) break;
        at = end + 2;
    }
    const std::string nul3(3, '\0');
    // 5 heading lines, 6 rows, 12 lines of totals and the suffix make 24. The totals therefore
    // start at index 11 and their last line is at 22.
    ASSERT_EQ(lines.size(), 24U) << out;
    EXPECT_EQ(lines[0], nul3 + std::string(21, ' ') + "PORTFOLIO STATEMENT:  920101 to 920314");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2].substr(0, 9), "No.  Name");
    EXPECT_EQ(lines[3], std::string(12, ' ') + "  Date   Price" + std::string(9, ' ') +
                            "  Comm$  Date    Price");
    EXPECT_EQ(lines[4], "");
    const char* names[] = {"LONG", "LOSS", "SHORT", "DAY", "COVER", "DIV"};
    // The numbers count the listed rows and not the places in the table: NONE is skipped, so DAY,
    // the fifth row of the book, is printed as 4.
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(from(lines[5 + k], 1, 4 + std::strlen(names[k])),
                  " " + std::to_string(k + 1) + "  " + names[k]);
    }
    EXPECT_EQ(from(lines[11], 60, 17), "-------- --------");
    EXPECT_EQ(from(lines[22], 24, 9), "Net GAIN:");
    EXPECT_EQ(lines[23], nul3);  // the suffix; no form feed
    EXPECT_FALSE(printer_.is_open());
}

TEST_F(StatementScreens, LaterQualifyingDateDropsClosedPositions) {
    qualifying_ = "920220";
    ASSERT_TRUE(statement("NY N"));
    const std::string& out = printer_.bytes();
    EXPECT_EQ(out.find("LOSS"), std::string::npos);  // sold 920201
    // With LOSS gone, LONG, SHORT and DAY are 1 to 3 and COVER moves up from 5 to 4. It stays
    // because its closing buy date, 920305, is after 920220.
    EXPECT_NE(out.find(" 4  COVER"), std::string::npos);
    EXPECT_NE(out.find("   Net GAIN:"), std::string::npos);
}

// The pause comes after the first row, so LONG is printed and LOSS is not. Esc at the pause drops
// the other rows together with the totals. The keys are queued here in three parts, as statement()
// takes plain text and can't place a key ahead.
TEST_F(StatementScreens, EscSkipsTheTotals) {
    keys.text("NY ");
    keys.ahead(platform::PcKey::ch('x'));  // a key during the rows: the pause
    keys.text("\x1bN");
    ASSERT_TRUE(run([&] { portfolio_statement(ui, out_, t_, qualifying_, clock.now()); }));
    const std::string& out = printer_.bytes();
    EXPECT_NE(out.find("LONG"), std::string::npos);
    EXPECT_EQ(out.find("LOSS"), std::string::npos);
    EXPECT_EQ(out.find("Positions"), std::string::npos);
}

TEST_F(StatementScreens, OnTheScreenItWaitsForAKey) {
    // The second N sends the statement to the screen, where the Y of the tests above chose the
    // printer. It returns false because the last prompt is left unanswered, with the totals still
    // in view.
    ASSERT_FALSE(statement("NN"));
    EXPECT_NE(row(25).find("Press <SPACEBAR> to Continue"), std::string::npos);
    EXPECT_NE(screen().find("Net GAIN:"), std::string::npos) << screen();
    EXPECT_EQ(printer_.opens(), 0);
}

}  // namespace
}  // namespace zq::perf
