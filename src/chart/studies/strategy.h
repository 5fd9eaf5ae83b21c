// Moving-average crossover trading on the data window: the strategy parameters, one
// simulated trial (trades, gains, drawdowns), the labels and rows of its trade listing
// and the marks the results chart draws under the prices. Prices are the close column;
// the averages are columns 8 and 9 of the record table.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "chart/record_table.h"

namespace zq::chart::studies {

enum class StrategyKind { kSingle = 1, kDouble = 2 };

constexpr int kFirstAverageColumn = 8;
constexpr int kSecondAverageColumn = 9;

// "Single Moving Average" (the close crosses one average) or "Double Moving Average"
// (a short average crosses a long one).
std::string_view strategy_name(StrategyKind kind);

// The seven parameters A..G as the parameter screen and the "op" file hold them.
enum Parameter {
    kLongPositions = 0,   // A: 0 or 1
    kShortPositions = 1,  // B: 0 or 1
    kDuration = 2,        // C: records a crossing must hold, at least 1
    kStartRecord = 3,     // D: at least the close column's first valid record
    kEndRecord = 4,       // E: at most n
    kTradeOffset = 5,     // F: 0 trade at the signal's close, 1 at the next close
    kIgnoreFirst = 6,     // G: 0 or 1
};
constexpr int kParameterCount = 7;
using StrategyParameters = std::array<float, kParameterCount>;

extern const std::array<std::string_view, kParameterCount> kParameterLabels;

// Whether a (truncated) entry for parameter `which` lies in its accepted range.
bool parameter_accepted(int which, long value, const RecordTable& table);
// Done each time the strategy menu or the parameter screen opens: D raised to the
// close column's first valid record, E lowered to n.
void fit_to_window(StrategyParameters& parameters, const RecordTable& table);
// The strategy menu starts every column's first valid record at 1 again.
void reset_first_valid(RecordTable& table);

// The parameters as the simulation uses them (each value truncated; a duration below 1
// counts as 1, a file is not trusted to hold only what the screen accepts).
struct TradeRules {
    bool long_allowed = true;
    bool short_allowed = false;
    int duration = 1;
    int start_record = 1;
    int end_record = kMaxWindow;
    int offset = 0;
    bool ignore_first = false;
};
TradeRules rules_from(const StrategyParameters& parameters);

// Column 8 = the close's moving average of `first_periods`, and for the double strategy
// column 9 = that of `second_periods` (periods longer than the data leave no valid record).
void compute_strategy_averages(RecordTable& table, StrategyKind kind, int first_periods,
                               int second_periods);

// Room for the most transactions any window can make: at most two a record (a reversal)
// and one at the first signal. A list of 561 overflowed on ordinary data (a 2-period
// average with long and short positions reverses about every other day).
constexpr int kMaxTransactions = 2 * kMaxWindow;

struct Transaction {
    // The record traded at: positive buy side (buy or cover), negative sell side (sell or
    // short); 16 bits as the trade list holds it.
    int16_t record = 0;
    float gain = 0;  // of the position this transaction closed; 0 for one that opens
    float buy_drawdown = 0;
    float sell_drawdown = 0;
};

struct Trial {
    int buys = 0;             // buy-side transactions
    int sells = 0;            // sell-side transactions
    int transactions = 0;     // not round trips: a reversal counts 2
    float net_gain = 0;       // of closed positions; one still open at the end adds nothing
    float buy_drawdown = 0;   // current long drawdown (the trial's largest when optimising)
    float sell_drawdown = 0;  // current short drawdown
    // Largest drawdowns seen in the trial, also before a discarded first trade: what
    // raises the maxima of an optimisation run.
    float max_buy_drawdown = 0;
    float max_sell_drawdown = 0;
    // trades[1..transactions]; trades[0] holds the drawdowns before the first one.
    std::vector<Transaction> trades = std::vector<Transaction>(kMaxTransactions + 1);

    float average_gain() const {
        return transactions > 0 ? net_gain / static_cast<float>(transactions) : 0.0F;
    }
};

// An optimisation trial lets the current drawdowns grow through the whole trial; the
// trade listing starts one side's drawdown again after each transaction of the other.
enum class TrialMode { kOptimisation, kListing };

// One trial over the averages already in columns 8 (and 9). A trial cannot need more
// transactions than the list holds; should one, it stops with error 9 rather than
// write past the list.
void simulate(const RecordTable& table, StrategyKind kind, const TradeRules& rules, TrialMode mode,
              Trial& trial);

// The trade listing's trial of one parameter set: the averages computed into columns 8
// (and 9), then one trial with the listing's drawdown rule.
void run_trade_listing(RecordTable& table, StrategyKind kind, const TradeRules& rules,
                       int first_periods, int second_periods, Trial& trial);

// "Buy", "Sell", "Short" or "Cover" for transaction t (1-based) from the signs of its
// trade record and the one before it (0 before transaction 1).
std::string_view transaction_label(bool long_allowed, bool short_allowed, int t, int record,
                                   int previous_record);

// One line of the trade listing.
struct ListingRow {
    int number = 0;
    std::string_view label;
    int record = 0;
    float date = 0;
    float price = 0;  // close of the record
    float gain = 0;
    float net_gain = 0;  // running sum of the gains so far
    float buy_drawdown = 0;
    float sell_drawdown = 0;
};
std::vector<ListingRow> listing_rows(const RecordTable& table, const TradeRules& rules,
                                     const Trial& trial);

// A trade mark of the results chart: a vertical line with one pixel each side of it,
// an arrow up under a buy-side transaction and down under a sell-side one.
struct TradeMark {
    int x = 0;
    bool buy_side = false;
    int line_from_y = 0;  // the lower end
    int line_to_y = 0;    // the upper end
    int wing_y = 0;       // the row of the pixels at x - 1 and x + 1
};
std::vector<TradeMark> trade_marks(const Trial& trial, int pixels_per_period, int plot_left,
                                   int panel_bottom);

}  // namespace zq::chart::studies
