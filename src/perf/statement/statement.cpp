/*
 * Turns result rows into a printed list of positions with their gains, losses and totals.
 * portfolio_statement first settles the qualifying date with the user, then opens the output and
 * takes each row through position_of, StatementTotals::add and statement_row, so the totals cover
 * exactly the rows that were printed. The functions that build lines return plain text and leave
 * the output to the caller. An accepted date is written back to the caller's string and so becomes
 * the current date of the next statement.
 */
#include "perf/statement/statement.h"

#include <cmath>
#include <string_view>

#include "perf/engine/pictures.h"
#include "perf/listing_format.h"
#include "shared/number.h"

namespace zq::perf {

namespace {

constexpr int kBrightWhite = 15;
constexpr int kAskRow = 21;
constexpr int kAskCol = 21;
constexpr int kColLoss = 60;
constexpr int kColGain = 69;
constexpr int kColCaption = 24;
constexpr int kDateItems[] = {kBuyDate, kSellDate};

constexpr std::string_view kTitle = "[PORTFOLIO STATEMENT]";
constexpr std::string_view kContinue = "Press <SPACEBAR> to Continue";

float item(const ResultRow& row, int x) {
    return row.item[static_cast<size_t>(x)];
}

std::string date_text(float date) {
    return date == 0 ? " OPEN" : num::text(date);
}

// Leaves the cursor on for the answer; the caller hides it once the key or line has been read.
void ask_at(ui::Ui& ui, int row, int col, const std::string& prompt) {
    ui.clear_row(row);
    ui.locate(row, col);
    ui.show_cursor(true);
    ui.print(prompt);
}

// Loss and gain in their columns.
std::string amounts(const std::string& caption, float loss, float gain) {
    Line l;
    l.at(kColCaption, caption).at(kColLoss, price_text(loss)).at(kColGain, price_text(gain));
    return l.str();
}

// A net amount: in the gain column when the gains are at least the losses.
std::string net(const std::string& caption, float gains, float losses) {
    Line l;
    l.at(kColCaption, caption);
    // Gains of 500 and losses of 800 give 300 in the loss column. The sign is dropped because the
    // column already tells it.
    l.at(gains >= losses ? kColGain : kColLoss, price_text(std::fabs(gains - losses)));
    return l.str();
}

// The text starts in the loss column; eight signs and a blank bring its second half to column 69,
// under the gains.
std::string rule(const char* text) {
    Line l;
    l.at(kColLoss, text);
    return l.str();
}

void opening_screen(ui::Ui& ui, const ResultTable& t, const std::string& qualifying_date) {
    ui.clear();
    ui.title_bar(kTitle, 1);
    ui.centre(" Current Qualifying Date = " + qualifying_date, 4);
    ui.color(kBrightWhite);
    ui.write("EARLIEST", 8, 30);
    ui.color(kBrightWhite);
    ui.write("LATEST", 8, 45);
    const char* captions[] = {"BUY DATE:", "SELL DATE:"};
    for (int k = 0; k < 2; ++k) {
        const auto x = static_cast<size_t>(kDateItems[k]);
        const int row = 10 + 2 * k;
        const float lo = t.global_limits.min[x];
        ui.write(captions[k], row, 15);
        // An unset date is stored as 0, so a minimum of 0 is shown as open instead of as a number.
        ui.write(lo > 0 ? num::str(lo) : " OPEN ", row, 30);
        ui.write(num::str(t.global_limits.max[x]), row, 45);
    }
}

// Reads the limits the run found instead of scanning the rows: when both limits of both date items
// are 0, there is nothing to state.
bool has_dates(const ResultTable& t) {
    for (int x : kDateItems) {
        const auto at = static_cast<size_t>(x);
        if (t.global_limits.min[at] != 0 || t.global_limits.max[at] != 0) return true;
    }
    return false;
}

// kRestart draws the opening screen again, so that it shows the date now in force and asks once
// more; kGoOn starts the output.
enum class Opening { kMenu, kRestart, kGoOn };

// The question about the qualifying date; a new date restarts the statement.
Opening qualifying_question(ui::Ui& ui, std::string& qualifying_date) {
    ui.status("All Transactions Occuring Since Qualifying Date will be Included");
    ask_at(ui, kAskRow, kAskCol, "Change Qualifying Date (Y/N) or <Esc>: ");
    const ui::KeyResult key = ui.key_wait();
    ui.show_cursor(false);
    if (key.is(27)) return Opening::kMenu;
    if (!key.is('Y')) return Opening::kGoOn;
    for (;;) {
        ask_at(ui, kAskRow, kAskCol, "Enter New Qualifying Date (YYMMDD): ");
        const ui::LineResult answer = ui.line_entry();
        ui.show_cursor(false);
        if (answer.text.empty()) return Opening::kMenu;
        if (answer.text.size() != 6) {
            ui.beep();
            continue;
        }
        // Six characters that make no valid date keep the old date and go back to the opening
        // screen, whereas a wrong length is asked again on the spot.
        if (!valid_qualifying_date(answer.text)) {
            ui.beep();
            return Opening::kRestart;
        }
        qualifying_date = answer.text;
        return Opening::kRestart;
    }
}

}  // namespace

const char* position_code(PositionType type) {
    switch (type) {
        case PositionType::kOpenShort:
            return "OS";
        case PositionType::kClosedShort:
            return "CS";
        case PositionType::kOpenLong:
            return "OL";
        case PositionType::kClosedLong:
            return "CL";
        case PositionType::kDayTrade:
            break;
    }
    return "DT";
}

bool is_open(PositionType type) {
    return type == PositionType::kOpenShort || type == PositionType::kOpenLong;
}

// The prices decide the side: no sell price means an open long, no buy price an open short. With
// both prices the order of the dates decides, a sale before the purchase being a closed short. A
// price without its date gives no position.
std::optional<Position> position_of(const ResultRow& row, float qualifying_date) {
    Position p;
    p.shares = item(row, kShares);
    p.buy_date = item(row, kBuyDate);
    p.buy_price = item(row, kBuyPrice);
    p.commissions = item(row, kCommissions);
    p.sell_date = item(row, kSellDate);
    p.sell_price = item(row, kSellPrice);
    if (p.shares == 0) return std::nullopt;
    if (p.buy_price == 0 && p.sell_price == 0) return std::nullopt;
    if (p.buy_date == 0 && p.sell_date == 0) return std::nullopt;
    if (p.buy_price != 0) {
        if (p.buy_date == 0) return std::nullopt;
        if (p.sell_price == 0) {
            p.type = PositionType::kOpenLong;
            // The value now stands in for the missing price, so the gain formula below serves open
            // and closed positions alike.
            p.sell_price = item(row, kValueNow);
        } else if (p.sell_date == 0) {
            return std::nullopt;
        } else if (p.sell_date < p.buy_date) {
            p.type = PositionType::kClosedShort;
        } else if (p.sell_date > p.buy_date) {
            p.type = PositionType::kClosedLong;
        } else {
            p.type = PositionType::kDayTrade;
        }
    } else {
        if (p.sell_date == 0) return std::nullopt;
        p.type = PositionType::kOpenShort;
        p.buy_price = item(row, kValueNow);
    }
    // One formula fits longs and shorts, since a short also earns when it sells above its buy
    // price. 100 shares bought at 20 and sold at 25 with commissions of 30 gain 5 * 100 - 30 =
    // 470.
    p.gain = (p.sell_price - p.buy_price) * p.shares - p.commissions;
    // A short is closed on its buy date, a long on its sell date.
    if ((p.type == PositionType::kClosedShort || p.type == PositionType::kDayTrade) &&
        p.buy_date < qualifying_date) {
        return std::nullopt;
    }
    // Open positions match neither date test and are kept whatever their age. A day trade has
    // equal dates, so testing its buy date above was enough.
    if (p.type == PositionType::kClosedLong && p.sell_date < qualifying_date) return std::nullopt;
    return p;
}

void StatementTotals::add(const Position& p) {
    // The references pick the pair to add to, and whatever is not open, day trades included,
    // counts as closed. A gain of exactly 0 goes to the gains.
    float& gains = is_open(p.type) ? open_gains : closed_gains;
    float& losses = is_open(p.type) ? open_losses : closed_losses;
    if (p.gain >= 0) {
        gains += p.gain;
        total_gains += p.gain;
    } else {
        losses += -p.gain;
        total_losses += -p.gain;
    }
    // The gain is already net of commissions, so this sum must not be taken off the totals again.
    commissions += p.commissions;
}

std::string price_text(float v) {
    const float a = std::fabs(v);
    // All three pictures are eight characters wide, which keeps the columns aligned. The limits
    // lie below the largest number each picture can hold, so that rounding cannot overflow it:
    // 99999.999 would round to 100000.00, but already takes the picture with one decimal.
    if (a > 999999) return print_using("########", v);
    if (a > 99999) return print_using("######.#", v);
    return print_using("#####.##", v);
}

std::vector<std::string> statement_heading(const std::string& qualifying_date,
                                           const std::string& today) {
    const std::string title = "PORTFOLIO STATEMENT:  " + qualifying_date + " to " + today;
    Line t;
    // With two six-digit dates the title has 38 characters, and (81 - 38) / 2 = 21.5 is rounded to
    // the starting column that centres it in 80.
    t.at(static_cast<int>(num::round((81.0 - static_cast<double>(title.size())) / 2.0)), title);
    Line h1;
    h1.at(1, "No.").at(4, "  Name").at(13, "  Buy").at(20, "   Buy").at(29, " Shares");
    h1.at(36, "  Total").at(44, " Sell").at(51, "  Sell").at(60, "  Loss").at(69, "  Gain");
    h1.at(78, "ID");
    Line h2;
    h2.at(13, "  Date").at(20, "  Price").at(36, "  Comm$").at(44, " Date").at(51, "  Price");
    return {t.str(), "", h1.str(), h2.str(), ""};
}

// The columns here must follow those of statement_heading. Commissions that are not above 0 leave
// their column blank, and a loss is printed without its sign because it has a column of its own.
std::string statement_row(const Position& p, const std::string& name, int m) {
    Line l;
    l.at(1, num::str(static_cast<float>(m)));
    l.at(5, name);
    l.at(13, date_text(p.buy_date));
    l.at(20, price_text(p.buy_price));
    l.at(28, print_using("######", p.shares));
    if (p.commissions > 0) l.at(35, price_text(p.commissions));
    l.at(44, date_text(p.sell_date));
    l.at(51, price_text(p.sell_price));
    if (p.gain < 0) {
        l.at(kColLoss, price_text(-p.gain));
    } else {
        l.at(kColGain, price_text(p.gain));
    }
    l.at(78, position_code(p.type));
    return l.str();
}

// The last caption uses the same comparison as net(), so "Net GAIN:" goes with an amount in the
// gain column, also when both sums are equal.
std::vector<std::string> statement_totals(const StatementTotals& s) {
    return {rule("-------- --------"),
            "",
            amounts("Open Positions:", s.open_losses, s.open_gains),
            rule("-------- --------"),
            net("Net Open Positions:", s.open_gains, s.open_losses),
            "",
            amounts("Closed Positions:", s.closed_losses, s.closed_gains),
            rule("-------- --------"),
            net("Net Closed Positions:", s.closed_gains, s.closed_losses),
            rule("======== ========"),
            amounts("Total Portfolio:", s.total_losses, s.total_gains),
            net(s.total_gains >= s.total_losses ? "Net GAIN:" : "Net LOSS:", s.total_gains,
                s.total_losses)};
}

bool valid_qualifying_date(const std::string& text) {
    if (text.size() != 6) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    for (size_t at = 0; at < 6; at += 2) {
        if (text.compare(at, 2, "00") == 0) return false;
    }
    return true;
}

std::string yymmdd(const platform::DateTime& date) {
    // 7 March 2005 gives 5 * 10000 + 300 + 7 = 50307, which is padded to "050307". A real date
    // never exceeds six digits, so the padding count cannot go below 0.
    const int v = (date.year % 100) * 10000 + date.month * 100 + date.day;
    std::string s = std::to_string(v);
    return std::string(6 - s.size(), '0') + s;
}

void portfolio_statement(ui::Ui& ui, errtrap::OutputChannel& out, const ResultTable& t,
                         std::string& qualifying_date, const platform::DateTime& now) {
    for (;;) {
        opening_screen(ui, t, qualifying_date);
        if (!has_dates(t)) {
            ui.status("NO Transaction Dates Indicated - <SPACEBAR> to Continue");
            ui.key_wait();
            return;
        }
        const Opening next = qualifying_question(ui, qualifying_date);
        if (next == Opening::kMenu) return;
        if (next == Opening::kGoOn) break;
    }

    ui.clear();
    ui.title_bar(kTitle, 1);
    // A false from any of these three steps ends the statement before a line is printed, and
    // close() is called only after a successful open().
    if (!out.ask()) return;
    if (!out.printer_on()) return;
    if (!out.open()) return;
    ui.clear();
    ui.status("Press ANY Key to STOP");
    ui.locate(1, 1);
    out.set_line_count(0);
    for (const auto& line : statement_heading(qualifying_date, yymmdd(now))) out.print_line(line);

    // Converted only after the questions, so that a date just entered is the one the rows are
    // tested against.
    const auto qualifying = static_cast<float>(num::val(qualifying_date));
    StatementTotals totals;
    bool stopped = false;
    int m = 0;
    for (const ResultRow& row : t.rows) {
        const auto p = position_of(row, qualifying);
        // Rows without a position take no number, so the running number m has no gaps.
        if (!p) continue;
        totals.add(*p);
        out.print_line(statement_row(*p, row.name, ++m));
        if (ui.pause_check()) {
            stopped = true;
            break;
        }
    }
    // After a stop the sums cover only part of the rows, so they are not printed.
    if (!stopped) {
        for (const auto& line : statement_totals(totals)) out.print_line(line);
    }
    out.end_print();
    // Asked while the channel is still open, because the answer is needed after close().
    const bool printing = out.printing();
    out.close();
    // On the screen the statement stays until a key; the menu would wipe it at once.
    if (!printing) {
        ui.status(kContinue);
        ui.key_wait();
    }
}

}  // namespace zq::perf
