/*
 * Simulates crossover trading over the data window and turns the outcome into listing rows and
 * chart marks. rules_from makes rules of the stored parameters, compute_strategy_averages fills
 * the average columns, and simulate walks the records with a Scan that writes the transactions
 * into the caller's Trial; listing_rows and trade_marks then only read that Trial. The averages
 * must be computed first, because simulate takes both their values and their first valid record
 * from the table. Transactions are numbered from 1, and the sign of a stored record number tells
 * the side: positive for a buy, negative for a sell.
 */
#include "chart/studies/strategy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chart/studies/averages.h"
#include "platform/error.h"

namespace zq::chart::studies {

const std::array<std::string_view, kParameterCount> kParameterLabels{
    "Buy Long and Sell to Close: (0)No or (1)Yes",
    "Sell Short and Buy to Close: (0)No or (1)Yes",
    "Crossover Duration: (>0 Periods)",
    "Start Record:",
    "End Record:",
    "Trade at Close: (0)Today or (1)Tomorrow",
    "Ignore First Trade: (0)No or (1)Yes",
};

std::string_view strategy_name(StrategyKind kind) {
    return kind == StrategyKind::kSingle ? "Single Moving Average" : "Double Moving Average";
}

namespace {

int close_first_valid(const RecordTable& table) {
    return std::max(1, table.stats[static_cast<size_t>(table.roles.close)].first_valid);
}

// INT of a stored value, kept within a range an int holds (values come from files).
int whole(float v) {
    if (!(v > -1e6F)) return -1000000;  // also NaN
    if (v > 1e6F) return 1000000;
    return static_cast<int>(std::floor(v));
}

}  // namespace

// Start and end are checked against the window but not against each other. A start beyond the end
// is accepted, and simulate then scans no record and leaves an empty trial.
bool parameter_accepted(int which, long value, const RecordTable& table) {
    switch (which) {
        case kLongPositions:
        case kShortPositions:
        case kTradeOffset:
        case kIgnoreFirst:
            return value == 0 || value == 1;
        case kDuration:
            return value >= 1;
        case kStartRecord:
            return value >= close_first_valid(table);
        case kEndRecord:
            return value <= table.n;
        default:
            return false;
    }
}

// Only pulls values inward: in a window of 300 records an end of 500 becomes 300, while an end of
// 200 stays.
void fit_to_window(StrategyParameters& parameters, const RecordTable& table) {
    const auto first = static_cast<float>(close_first_valid(table));
    if (parameters[kStartRecord] < first) parameters[kStartRecord] = first;
    const auto n = static_cast<float>(table.n);
    if (parameters[kEndRecord] > n) parameters[kEndRecord] = n;
}

// This covers the average columns too, so their first valid records are right again only after the
// averages are recomputed.
void reset_first_valid(RecordTable& table) {
    for (auto& s : table.stats) s.first_valid = 1;
}

TradeRules rules_from(const StrategyParameters& p) {
    TradeRules rules;
    rules.long_allowed = whole(p[kLongPositions]) != 0;
    rules.short_allowed = whole(p[kShortPositions]) != 0;
    // At least 1, since a crossing is judged on record r itself; with 0 the scan would begin one
    // record before the first usable one.
    rules.duration = std::max(1, whole(p[kDuration]));
    rules.start_record = whole(p[kStartRecord]);
    rules.end_record = whole(p[kEndRecord]);
    rules.offset = whole(p[kTradeOffset]) != 0 ? 1 : 0;
    rules.ignore_first = whole(p[kIgnoreFirst]) != 0;
    return rules;
}

void compute_strategy_averages(RecordTable& table, StrategyKind kind, int first_periods,
                               int second_periods) {
    moving_average(table, table.roles.close, kFirstAverageColumn, first_periods);
    if (kind == StrategyKind::kDouble) {
        moving_average(table, table.roles.close, kSecondAverageColumn, second_periods);
    }
}

namespace {

constexpr int kNeutral = 1;
constexpr int kBelow = 2;
constexpr int kAbove = 3;

// The state of one trial while the records are scanned. Positions are kept as flags
// beside their entry prices, so a close of 0 or below is still a price and a position
// opened at it is a position (an entry price alone cannot tell "none" from 0).
class Scan {
  public:
    // The single strategy compares the close with its average, the double one the first average
    // with the second. The scan keeps references, so table, rules and trial must outlive it.
    Scan(const RecordTable& table, StrategyKind kind, const TradeRules& rules, Trial& trial)
        : close_(table.col[static_cast<size_t>(table.roles.close)]),
          fast_(kind == StrategyKind::kSingle ? close_ : table.col[kFirstAverageColumn]),
          slow_(table.col[kind == StrategyKind::kSingle ? kFirstAverageColumn
                                                        : kSecondAverageColumn]),
          rules_(rules),
          trial_(trial) {}

    // 3 when fast > slow on all `duration` records ending at r, 2 when fast < slow on
    // all of them, 1 otherwise (a tie on any of them included).
    int crossing_state(int r) const {
        const int state = relation(r);
        if (state == kNeutral) return state;
        // With duration 3 at record 20 this looks at 19 and 18 as well. simulate starts late
        // enough that r - k never falls before its first usable record.
        for (int k = 1; k < rules_.duration; ++k) {
            if (relation(r - k) != state) return kNeutral;
        }
        return state;
    }

    // Keeps the worst open loss so far, not the current one: after a buy at 50, a close of 47 sets
    // 3 and a later close of 48 leaves it. The max_ fields also survive the resets that restart
    // and the listing mode make.
    void follow_drawdowns(int r) {
        const float price = close_[static_cast<size_t>(r)];
        if (long_open_ && long_entry_ - price > trial_.buy_drawdown) {
            trial_.buy_drawdown = long_entry_ - price;
            trial_.max_buy_drawdown = std::max(trial_.max_buy_drawdown, trial_.buy_drawdown);
        }
        if (short_open_ && price - short_entry_ > trial_.sell_drawdown) {
            trial_.sell_drawdown = price - short_entry_;
            trial_.max_sell_drawdown = std::max(trial_.max_sell_drawdown, trial_.sell_drawdown);
        }
    }

    // Rewrites the entry of the latest transaction at each scanned record, so it ends with the
    // figures reached before the next transaction. Before any trade this is entry 0, which the
    // listing does not show.
    void store_drawdowns() {
        auto& at = trial_.trades[static_cast<size_t>(trial_.transactions)];
        at.buy_drawdown = trial_.buy_drawdown;
        at.sell_drawdown = trial_.sell_drawdown;
    }

    // A buy either opens a long or covers a short, and a repeated signal while long does nothing.
    // The long entry is set first because close_position uses it as the cover price. With a short
    // from 50 and a buy at 46, the covering transaction books 50 - 46 = 4; if longs are allowed, a
    // second transaction on the same record opens the new long.
    void buy_signal(int trade_record) {
        if (!short_open_ && !rules_.long_allowed) return;
        if (long_open_) return;
        long_entry_ = price_at(trade_record);
        long_open_ = true;
        add_transaction(trade_record, trial_.buys);
        if (!short_open_) return;
        close_position();
        short_open_ = false;
        short_entry_ = 0;
        if (!rules_.long_allowed) {
            // The transaction only covered the short.
            long_open_ = false;
            long_entry_ = 0;
        } else {
            add_transaction(trade_record, trial_.buys);
        }
    }

    // The mirror of buy_signal, with the record stored negative to mark a sell. A long from 46
    // sold at 52 books 52 - 46 = 6 on the closing transaction, and a short follows only when
    // shorts are allowed.
    void sell_signal(int trade_record) {
        if (!long_open_ && !rules_.short_allowed) return;
        if (short_open_) return;
        short_entry_ = price_at(trade_record);
        short_open_ = true;
        add_transaction(-trade_record, trial_.sells);
        if (!long_open_) return;
        close_position();
        long_open_ = false;
        long_entry_ = 0;
        if (!rules_.short_allowed) {
            short_open_ = false;
            short_entry_ = 0;
        } else {
            add_transaction(-trade_record, trial_.sells);
        }
    }

    // Trial state and trade list back to zero; the largest drawdowns seen stay.
    void restart() {
        // Entries past the current count were never written, so only 0 up to it are cleared. This
        // has to come before the count itself goes to 0.
        std::fill_n(trial_.trades.begin(), trial_.transactions + 1, Transaction{});
        trial_.buys = trial_.sells = trial_.transactions = 0;
        trial_.net_gain = 0;
        trial_.buy_drawdown = trial_.sell_drawdown = 0;
        long_open_ = short_open_ = false;
        long_entry_ = short_entry_ = 0;
    }

  private:
    int relation(int r) const {
        const float fast = fast_[static_cast<size_t>(r)];
        const float slow = slow_[static_cast<size_t>(r)];
        if (fast > slow) return kAbove;
        if (fast < slow) return kBelow;
        return kNeutral;
    }

    float price_at(int record) const { return close_[static_cast<size_t>(record)]; }

    void add_transaction(int trade_record, int& side_count) {
        // Tested before anything changes: the list has kMaxTransactions + 1 entries with number 0
        // reserved, so the last usable number is kMaxTransactions.
        if (trial_.transactions >= kMaxTransactions) {
            raise(err::kSubscriptOutOfRange, "trade list full");
        }
        ++side_count;
        ++trial_.transactions;
        trial_.trades[static_cast<size_t>(trial_.transactions)].record =
            static_cast<int16_t>(trade_record);
    }

    // Booked with the transaction just made, the one that closes: a long closed gives
    // sell price - buy price, a short closed gives short price - cover price.
    void close_position() {
        // Both entry prices must still be set here, so the callers zero the closed side only
        // afterwards.
        const float gain = short_entry_ - long_entry_;
        trial_.trades[static_cast<size_t>(trial_.transactions)].gain = gain;
        trial_.net_gain += gain;
    }

    const std::array<float, kMaxWindow + 1>& close_;
    const std::array<float, kMaxWindow + 1>& fast_;
    const std::array<float, kMaxWindow + 1>& slow_;
    const TradeRules& rules_;
    Trial& trial_;
    bool long_open_ = false;
    bool short_open_ = false;
    float long_entry_ = 0;
    float short_entry_ = 0;
};

}  // namespace

void simulate(const RecordTable& table, StrategyKind kind, const TradeRules& rules, TrialMode mode,
              Trial& trial) {
    if (table.roles.close < 1 || table.roles.close >= kColumns) {
        raise(err::kIllegalFunctionCall, "no close column");
    }
    if (trial.trades.size() != static_cast<size_t>(kMaxTransactions) + 1) {
        trial.trades.assign(kMaxTransactions + 1, Transaction{});
    }
    Scan scan(table, kind, rules, trial);
    scan.restart();
    // restart leaves the maxima alone, so each simulation zeroes them here; a restart for a
    // discarded first trade keeps what that trade reached.
    trial.max_buy_drawdown = trial.max_sell_drawdown = 0;

    const int slow_column =
        kind == StrategyKind::kSingle ? kFirstAverageColumn : kSecondAverageColumn;
    const int first = std::max({1, table.stats[slow_column].first_valid, rules.start_record});
    const int last = std::min(table.n, rules.end_record);
    const int offset = rules.offset;
    bool ignore_first = rules.ignore_first;

    // The first record with a full duration behind it: first 10 and duration 3 give 12, which
    // looks back to 10.
    int r = first + rules.duration - 1;
    // A signal at r trades at r + offset, which must not pass the end record.
    while (r <= last - offset) {
        const int state = scan.crossing_state(r);
        scan.follow_drawdowns(r);
        if (ignore_first && trial.transactions > 1) {
            // The first trade is discarded: start again at the record of transaction 2,
            // where the trade that now counts as first was made.
            ignore_first = false;
            // Read before restart clears the list. Trading at today's close, with a buy at 20 and
            // a reversal at 35, the count is seen above 1 at record 36; the scan goes back to 35
            // with no position and the short sold there becomes transaction 1.
            const int next = std::abs(static_cast<int>(trial.trades[2].record));
            scan.restart();
            r = next;
            continue;
        }
        scan.store_drawdowns();
        const int buys_before = trial.buys;
        const int sells_before = trial.sells;
        if (state == kAbove) {
            scan.buy_signal(r + offset);
        } else if (state == kBelow) {
            scan.sell_signal(r + offset);
        }
        // In a listing each position starts its drawdown at 0, so a sell clears the long figure
        // and a buy the short one. store_drawdowns has already run for this record, so the ended
        // position's figure is kept with its entry. An optimisation skips this, and its row shows
        // the worst drawdown of the whole trial.
        if (mode == TrialMode::kListing) {
            if (trial.buys != buys_before) trial.sell_drawdown = 0;
            if (trial.sells != sells_before) trial.buy_drawdown = 0;
        }
        ++r;
    }
}

void run_trade_listing(RecordTable& table, StrategyKind kind, const TradeRules& rules,
                       int first_periods, int second_periods, Trial& trial) {
    compute_strategy_averages(table, kind, first_periods, second_periods);
    simulate(table, kind, rules, TrialMode::kListing, trial);
}

// With both sides allowed, the signed records -20, 35, 35, -50, -50 read Short, Cover, Buy, Sell,
// Short: the second of two equal signs opens the new position. With shorts only, -20, 35, -50 read
// Short, Cover, Short. If neither side is allowed the label stays empty, but the scan then makes
// no transactions.
std::string_view transaction_label(bool long_allowed, bool short_allowed, int t, int record,
                                   int previous_record) {
    std::string_view label;
    if (long_allowed) label = record > 0 ? "Buy" : "Sell";
    if (short_allowed) {
        if (record > 0 && previous_record < 0) {
            label = "Cover";
        } else if (record < 0 && (t == 1 || (long_allowed && previous_record < 0) ||
                                  (!long_allowed && previous_record >= 0))) {
            label = "Short";
        }
    }
    return label;
}

std::vector<ListingRow> listing_rows(const RecordTable& table, const TradeRules& rules,
                                     const Trial& trial) {
    std::vector<ListingRow> rows;
    rows.reserve(static_cast<size_t>(trial.transactions));
    float net = 0;
    int previous = 0;
    for (int t = 1; t <= trial.transactions; ++t) {
        const Transaction& tr = trial.trades[static_cast<size_t>(t)];
        const int record = std::abs(static_cast<int>(tr.record));
        net += tr.gain;
        rows.push_back({
            .number = t,
            .label =
                transaction_label(rules.long_allowed, rules.short_allowed, t, tr.record, previous),
            .record = record,
            .date = table.date(record),
            .price = table.at(record, table.roles.close),
            .gain = tr.gain,
            .net_gain = net,
            .buy_drawdown = tr.buy_drawdown,
            .sell_drawdown = tr.sell_drawdown,
        });
        // Kept with its sign, which transaction_label needs to tell a cover from a buy.
        previous = tr.record;
    }
    return rows;
}

// Record 35 at 4 pixels a period and a plot left of 40 gives x = 35 * 4 + 40 = 180. The two
// transactions of a reversal share a record and a side, so they give two identical marks.
std::vector<TradeMark> trade_marks(const Trial& trial, int pixels_per_period, int plot_left,
                                   int panel_bottom) {
    std::vector<TradeMark> marks;
    marks.reserve(static_cast<size_t>(trial.transactions));
    for (int t = 1; t <= trial.transactions; ++t) {
        const int record = trial.trades[static_cast<size_t>(t)].record;
        const int x = std::abs(record) * pixels_per_period + plot_left;
        if (record > 0) {
            marks.push_back({x, true, panel_bottom - 5, panel_bottom - 12, panel_bottom - 11});
        } else {
            marks.push_back({x, false, panel_bottom - 1, panel_bottom - 8, panel_bottom - 2});
        }
    }
    return marks;
}

}  // namespace zq::chart::studies
