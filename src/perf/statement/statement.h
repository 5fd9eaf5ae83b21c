// The portfolio statement: the transaction items stored with each data file (shares, buy
// date and price, commissions, sell date and price) of the rows of the last run, in their
// current order, as open and closed positions with their gain or loss, and the totals.
// A side still open is valued at the file's value now; closed positions count only when
// closed on or after the qualifying date.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "perf/engine/result_table.h"
#include "platform/dos/clock.h"
#include "shared/errtrap/printer_output.h"
#include "shared/ui/ui.h"

namespace zq::perf {

// Items of a row the statement reads.
enum StatementItem : int {
    kShares = 19,
    kBuyDate = 20,
    kBuyPrice = 21,
    kCommissions = 22,
    kSellDate = 23,
    kSellPrice = 24,
};

enum class PositionType { kOpenShort, kClosedShort, kOpenLong, kClosedLong, kDayTrade };
const char* position_code(PositionType type);  // "OS", "CS", "OL", "CL", "DT"
bool is_open(PositionType type);

struct Position {
    PositionType type = PositionType::kOpenLong;
    float shares = 0;
    float buy_date = 0;  // 0: not set
    float buy_price = 0;
    float commissions = 0;
    float sell_date = 0;
    float sell_price = 0;
    float gain = 0;  // negative for a loss
};

// The row's position, or none when the row lacks the data for one or is a closed
// position closed before the qualifying date.
std::optional<Position> position_of(const ResultRow& row, float qualifying_date);

// Losses are held as positive amounts.
struct StatementTotals {
    float open_gains = 0;
    float open_losses = 0;
    float closed_gains = 0;
    float closed_losses = 0;
    float total_gains = 0;
    float total_losses = 0;
    float commissions = 0;

    void add(const Position& p);
};

// "#####.##", wider pictures for larger amounts.
std::string price_text(float v);

// The heading lines (title, two heading lines, an empty line).
std::vector<std::string> statement_heading(const std::string& qualifying_date,
                                           const std::string& today);
std::string statement_row(const Position& p, const std::string& name, int m);
std::vector<std::string> statement_totals(const StatementTotals& totals);

// A six-digit YYMMDD date whose year, month and day are not 0.
bool valid_qualifying_date(const std::string& text);
std::string yymmdd(const platform::DateTime& date);

// Menu key J. `qualifying_date` is kept by the caller between statements.
void portfolio_statement(ui::Ui& ui, errtrap::OutputChannel& out, const ResultTable& t,
                         std::string& qualifying_date, const platform::DateTime& now);

}  // namespace zq::perf
