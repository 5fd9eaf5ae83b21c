// The optimisation run, its results (sorts and listing) and the trade listing, on the
// ten closes of the fixture, whose trials are worked out by hand:
//
//   closes          10  12  13  11   9   8  10  13  12  14
//   2-record avg     -  11 12.5 12  10 8.5   9 11.5 12.5 13
//   3-record avg     -   - 11.7 12  11 9.3   9 10.3 11.7 13
//
// Long only, duration 1. With the 2-record average: buy 12 (record 2), sell 11 (4, gain
// -1, a drawdown of 1 on the way), buy 10 (7), sell 12 (9, gain 2), buy 14 (10, still
// open): 3 buys, 2 sells, 5 trades, gain 1. With the 3-record average: buy 13 (3), sell
// 11 (4, gain -2, drawdown 2), buy 10 (7, still open): 2 buys, 1 sell, 3 trades, gain -2.
#include <gtest/gtest.h>

#include "strategy_fixture.h"

namespace zq::chart::strategy::testing {
namespace {

using studies::StrategyKind;

class OptimisationTest : public StrategyTest {
  protected:
    std::optional<Next> range_keys(StrategyKind kind, const std::string& script) {
        std::optional<Next> next;
        run_screen(script, [&](StrategyScreens& s) { next = s.range_screen(kind); });
        return next;
    }
    std::optional<Next> results_keys(const std::string& script) {
        std::optional<Next> next;
        run_screen(script, [&](StrategyScreens& s) { next = s.results(); });
        return next;
    }
    // Single strategy over lengths 2 and 3, to the screen.
    void run_single() { ASSERT_EQ(range_keys(StrategyKind::kSingle, "\rYN"), Next::kStrategyMenu); }
};

TEST_F(OptimisationTest, ASingleRunRecordsTheTrialsWorkedOutByHand) {
    run_single();
    const auto& results = session_.results;
    ASSERT_EQ(results.count(), 2);
    const studies::ResultRow expected[] = {
        {1, 3, 2, 5, 1, 0.2F, 1, 0, 2, 0},
        {2, 2, 1, 3, -2, -2.0F / 3.0F, 2, 0, 3, 0},
    };
    for (int t = 1; t <= 2; ++t) {
        for (int c = 0; c < 9; ++c) {
            EXPECT_FLOAT_EQ(results.row(t)[static_cast<size_t>(c)],
                            expected[t - 1][static_cast<size_t>(c)])
                << "trial " << t << " column " << c;
        }
    }
    EXPECT_EQ(results.max_buy_drawdown(), 2);
    EXPECT_EQ(state_.strategy_type, 1);

    // The run's screen: the title, the column titles at 8 i + 1 and a row a trial.
    EXPECT_EQ(text(1, 1, 80), std::string(14, ' ') +
                                  "Calculate Optimum Single Moving Average Period - IBM" +
                                  std::string(14, ' '));
    EXPECT_EQ(row(2), "Trial   Buys    Sells   Trades  Gain    AvgGain B-Draw  S-Draw  Avg#1");
    EXPECT_EQ(row(5), " 1       3       2       5       1.00     0.20    1.00    0.00    2");
    EXPECT_EQ(row(6), " 2       2       1       3      -2.00    -0.67    2.00    0.00    3");
    EXPECT_EQ(row(25), on_status("Press ANY Key to STOP"));
    EXPECT_EQ(printer_.bytes(), "");
}

TEST_F(OptimisationTest, TheRunQuestions) {
    // The current strategy first; any answer but Y goes back to the strategy menu.
    EXPECT_FALSE(range_keys(StrategyKind::kSingle, "\r"));
    EXPECT_EQ(row(5), centred("CURRENT STRATEGY"));
    EXPECT_EQ(text(7, 12, 9), "PARAMETER");
    EXPECT_EQ(text(7, 60, 7), "SETTING");
    EXPECT_EQ(text(14, 12, 39), "<G> Ignore First Trade: (0)No or (1)Yes");
    EXPECT_EQ(row(25), on_status("Ready to Run Optimization Trials? (Y/N):"));
    EXPECT_EQ(range_keys(StrategyKind::kSingle, "\rN"), Next::kStrategyMenu);
    EXPECT_EQ(range_keys(StrategyKind::kSingle, "\rY\x1b"), Next::kStrategyMenu);
    EXPECT_TRUE(session_.results.empty());
}

TEST_F(OptimisationTest, ToThePrinter) {
    ASSERT_EQ(range_keys(StrategyKind::kSingle, "\rYY"), Next::kStrategyMenu);
    const std::vector<std::string> lines = printed_lines();
    ASSERT_EQ(lines.size(), 5U) << printer_.bytes();
    EXPECT_EQ(lines[0], "Trial   Buys    Sells   Trades  Gain    AvgGain B-Draw  S-Draw  Avg#1");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "");
    // Columns 1..7 at 8 i, the lengths at 8 i + 2.
    EXPECT_EQ(lines[3], " 1      3       2       5         1.00    0.20    1.00    0.00    2 ");
    EXPECT_EQ(lines[4], " 2      2       1       3        -2.00   -0.67    2.00    0.00    3 ");
    EXPECT_FALSE(printer_.is_open());
}

TEST_F(OptimisationTest, APrinterNotReadyAsksAgain) {
    printer_.set_state(platform::PrinterState::kNotReady);
    EXPECT_FALSE(range_keys(StrategyKind::kSingle, "\rYY"));
    EXPECT_EQ(row(25), on_status("Printer NOT Ready - Press <SPACEBAR> to Continue"));
    EXPECT_EQ(range_keys(StrategyKind::kSingle, "\rYY N"), Next::kStrategyMenu);
    EXPECT_EQ(row(5), centred("CURRENT STRATEGY"));
    EXPECT_TRUE(session_.results.empty());
    EXPECT_EQ(printer_.bytes(), "");
}

TEST_F(OptimisationTest, AKeyPausesAndEscEndsTheRun) {
    // Double strategy over 2..3 x 3..4: pairs (2,3), (2,4), (3,4).
    keys.text("\rYN").ahead(platform::PcKey::ch('x')).text("\x1b");
    EXPECT_TRUE(run_screen("", [](StrategyScreens& s) { s.range_screen(StrategyKind::kDouble); }));
    EXPECT_EQ(session_.results.count(), 1);
    EXPECT_EQ(state_.strategy_type, 2);

    // Space goes on to the end.
    keys.text("\rYN").ahead(platform::PcKey::ch('x')).text("q ");
    EXPECT_TRUE(run_screen("", [](StrategyScreens& s) { s.range_screen(StrategyKind::kDouble); }));
    EXPECT_EQ(session_.results.count(), 3);
    EXPECT_EQ(session_.results.row(3)[studies::kFirstPeriods], 3);
    EXPECT_EQ(session_.results.row(3)[studies::kSecondPeriods], 4);
    EXPECT_EQ(text(2, 73, 5), "Avg#2");
    EXPECT_EQ(row(25), on_status("Press ANY Key to STOP"));
}

TEST_F(OptimisationTest, NoPairWithALongerSecondAverageLeavesNoResults) {
    state_.files.strategy_ranges = {5, 6, 1, 2, 4, 1, 2, 3, 1, 0};
    EXPECT_EQ(range_keys(StrategyKind::kDouble, "\rYN"), Next::kStrategyMenu);
    EXPECT_TRUE(session_.results.empty());
    const int beeps = console.beeps();
    EXPECT_EQ(results_keys(" "), Next::kStrategyMenu);
    EXPECT_EQ(row(25), on_status("No Current Results - Press <SPACEBAR> to Continue"));
    EXPECT_EQ(console.beeps() - beeps, 1);
}

TEST_F(OptimisationTest, SortsOnAnyShownColumnInEitherOrder) {
    run_single();
    struct Case {
        const char* keys;  // after "Sort Results?"
        std::vector<float> trials;
    };
    const Case cases[] = {
        {"Y4", {1, 2}},   // Gain, high to low
        {"Y 4", {2, 1}},  // low to high
        {"Y0", {1, 2}},   // the order stays until toggled again
        {"Y 6", {2, 1}},  // B-Draw, high to low
        {"Y 8", {1, 2}},  // Avg#1, low to high
        {"N", {1, 2}},    // listed as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // Then the screen, and the continue step.
        EXPECT_EQ(results_keys(std::string(c.keys) + "N "), Next::kStrategyMenu);
        for (size_t i = 0; i < c.trials.size(); ++i) {
            EXPECT_EQ(session_.results.row(static_cast<int>(i) + 1)[0], c.trials[i]);
        }
    }
    // The sort screen of the single strategy offers columns 0..8.
    EXPECT_FALSE(results_keys("Y"));
    EXPECT_EQ(text(2, 35, 12), "Sort Results");
    EXPECT_EQ(row(6), centred("Low to High"));
    EXPECT_EQ(text(10, 35, 9), "<0> Trial");
    EXPECT_EQ(text(18, 35, 9), "<8> Avg#1");
    EXPECT_EQ(row(19), "");
    EXPECT_EQ(row(25), on_status("Spacebar to Toggle Low to High or Press <Esc> for Program Menu"));
    const int beeps = console.beeps();
    EXPECT_EQ(results_keys("Y9\x1b"), Next::kStrategyMenu);
    EXPECT_EQ(console.beeps() - beeps, 1);
    // After a sort: its notice, then the output question.
    EXPECT_FALSE(results_keys("Y5"));
    EXPECT_EQ(row(2), centred("[ SORTING ]"));
    EXPECT_EQ(row(10), centred("Sorting by AvgGain"));
    EXPECT_EQ(row(12), centred("Sorting on AvgGain Completed"));
    EXPECT_EQ(row(25), on_status(" Output to Printer? (Y/N):"));
}

TEST_F(OptimisationTest, TheResultsListOnThePrinter) {
    run_single();
    // Gain low to high, to the printer, Space at "Turn Printer ON", a form feed at the end.
    ASSERT_EQ(results_keys("Y 4Y Y"), Next::kStrategyMenu);
    const std::vector<std::string> lines = printed_lines();
    ASSERT_EQ(lines.size(), 11U) << printer_.bytes();
    // The titles at 8 i - 1; the counts and lengths there too, the pictures at 8 i - 2.
    EXPECT_EQ(lines[0], "Trial Buys    Sells   Trades  Gain    AvgGain B-Draw  S-Draw  Avg#1");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], " 2     2       1       3       -2.00   -0.67    2.00    0.00   3 ");
    EXPECT_EQ(lines[4], " 1     3       2       5        1.00    0.20    1.00    0.00   2 ");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], "Ticker: IBM");
    EXPECT_EQ(lines[7], "Required Duration: 1 ");
    EXPECT_EQ(lines[8], "Maximum Buy Drawdown:    2.00");
    EXPECT_EQ(lines[9], "Maximum Sell Drawdown:    0.00");
    EXPECT_EQ(lines[10], "\f");
    EXPECT_FALSE(printer_.is_open());

    // Esc at "Turn Printer ON", or Esc at the question: the main menu, nothing printed.
    printer_.clear_bytes();
    EXPECT_EQ(results_keys("NY\x1b"), Next::kMainMenu);
    EXPECT_EQ(results_keys("N\x1b"), Next::kMainMenu);
    EXPECT_EQ(results_keys("N\r"), Next::kMainMenu);
    // A printer that is not ready: its state on the screen, a key, the main menu.
    printer_.set_state(platform::PrinterState::kNotReady);
    EXPECT_FALSE(results_keys("NY "));
    EXPECT_EQ(row(15), centred("Printer NOT Ready"));
    EXPECT_EQ(results_keys("NY  "), Next::kMainMenu);
    EXPECT_EQ(printer_.bytes(), "");
}

TEST_F(OptimisationTest, TheResultsListOnTheScreenStopsOnEsc) {
    run_single();
    EXPECT_FALSE(results_keys("NN"));
    EXPECT_EQ(row(1), "Trial Buys    Sells   Trades  Gain    AvgGain B-Draw  S-Draw  Avg#1");
    EXPECT_EQ(row(4), " 1     3       2       5        1.00    0.20    1.00    0.00   2");
    EXPECT_EQ(row(7), "Ticker: IBM");
    EXPECT_EQ(row(10), "Maximum Sell Drawdown:    0.00");
    EXPECT_EQ(row(25), on_status("Press <SPACEBAR> to Continue"));

    keys.text("NN").ahead(platform::PcKey::ch('x')).text("\x1b");
    EXPECT_TRUE(run_screen("", [](StrategyScreens& s) { s.results(); }));
    EXPECT_EQ(row(4), " 1     3       2       5        1.00    0.20    1.00    0.00   2");
    EXPECT_EQ(row(5), "");
    EXPECT_FALSE(screen_has("Ticker: IBM"));
}

class TradeListingTest : public StrategyTest {
  protected:
    std::optional<Next> listing_keys(StrategyKind kind, const std::string& script) {
        std::optional<Next> next;
        run_screen(script, [&](StrategyScreens& s) { next = s.trade_listing(kind); });
        return next;
    }
};

TEST_F(TradeListingTest, TheLengthEntries) {
    EXPECT_FALSE(listing_keys(StrategyKind::kSingle, ""));
    EXPECT_EQ(row(5), centred("CURRENT STRATEGY"));
    EXPECT_EQ(row(18), std::string(11, ' ') + "Enter Value for Single Moving Average ( 2 to 10):");
    struct Case {
        StrategyKind kind;
        const char* keys;
        std::optional<Next> next;
        int tones;  // after the entries' own
    };
    const StrategyKind s = StrategyKind::kSingle, d = StrategyKind::kDouble;
    const Case cases[] = {
        {s, "\r", Next::kStrategyMenu, 1},  // empty: a tone, the strategy menu
        {s, "1\r", std::nullopt, 1},        // refused, asked again
        {s, "11\r", std::nullopt, 1},
        {s, "1\r11\r\r", Next::kStrategyMenu, 3},
        {d, "3\r4", std::nullopt, 0},
        {d, "3\r3\r", std::nullopt, 1},  // the second must be longer
        {d, "3\r11\r", std::nullopt, 1},
        {d, "3\r\r", Next::kStrategyMenu, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const int tones = console.tones();
        EXPECT_EQ(listing_keys(c.kind, c.keys), c.next);
        // One tone for each entry started.
        int entries = 1;
        for (const char* k = c.keys; *k; ++k) entries += *k == '\r';
        if (c.next) --entries;
        EXPECT_EQ(console.tones() - tones, entries + c.tones);
    }
    listing_keys(d, "3\r");
    EXPECT_EQ(row(18), std::string(11, ' ') + "Enter Value for First Moving Average ( 2 to 10): 3");
    EXPECT_EQ(row(19), std::string(11, ' ') + "Enter Value for Second Moving Average ( 4 to 10):");
}

TEST_F(TradeListingTest, ListsTheTradesOnThePrinterAndPlotsThem) {
    // Length 2, the printer, Space to print, a form feed, then the chart.
    EXPECT_EQ(listing_keys(StrategyKind::kSingle, "2\rY YY"), Next::kStrategyMenu);
    const std::vector<std::string> lines = printed_lines();
    ASSERT_EQ(lines.size(), 12U) << printer_.bytes();
    EXPECT_EQ(lines[0], "         Single Moving Average for Ticker: IBM");
    EXPECT_EQ(lines[1], "         Moving Average# 1 =  2 ");
    EXPECT_EQ(lines[2], "         Crossover Duration: 1 ");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4],
              "Trade   Transaction  Date     Price      Gain    Net Gain   B-Draw    S-Draw");
    EXPECT_EQ(lines[5], "");
    const char* rows[] = {
        // The number from 1, the label at 12, date 20, price 30, amounts 39, 49, 59, 69.
        " 1         Buy      900102    12           0.00      0.00      1.00      0.00",
        " 2         Sell     900104    11          -1.00     -1.00      0.00      0.00",
        " 3         Buy      900107    10           0.00     -1.00      0.00      0.00",
        " 4         Sell     900109    12           2.00      1.00      0.00      0.00",
        " 5         Buy      900110    14           0.00      1.00      0.00      0.00",
    };
    for (size_t i = 0; i < 5; ++i) {
        const std::string rtrim = lines[6 + i].substr(0, lines[6 + i].find_last_not_of(' ') + 1);
        EXPECT_EQ(rtrim, rows[i]) << i;
    }
    EXPECT_EQ(lines[11], "\f");
    EXPECT_EQ(state_.strategy_type, 1);
    EXPECT_EQ(charts_, std::vector<std::string>{"1 2 0 5"});
    EXPECT_TRUE(state_.results_mode);
    EXPECT_FALSE(printer_.is_open());
}

TEST_F(TradeListingTest, TheResultsChartCanBeChosenAfterTheFeatureIsMade) {
    auto slot = std::make_shared<ResultsChart>();
    const ChartFeatures features = with_strategies({}, slot);
    // Menu key 2, length 2, the screen, the continue step, Y to plot, then Esc twice.
    const std::string script = "22\rN Y\x1b";
    const int tones = console.tones();
    keys.text(script);
    ASSERT_TRUE(UiRig::run([&] { features.strategies(context_); }));
    const int without_chart = console.tones() - tones;
    *slot = chart_;
    keys.text(script);
    ASSERT_TRUE(UiRig::run([&] { features.strategies(context_); }));
    EXPECT_EQ(charts_, std::vector<std::string>{"1 2 0 5"});
    // The stand-in's short tone, only while the slot is empty.
    EXPECT_EQ(console.tones() - tones - without_chart, without_chart - 1);
}

TEST_F(TradeListingTest, ValuesNoScreenAcceptsFromTheFilesDoNoHarm) {
    struct Case {
        std::vector<float> parameters;
        const char* shown;  // on the listing
    };
    const Case cases[] = {
        {{1, 0, 1e30F, -5, 1e30F, 7, 0}, "Crossover Duration: 1000000"},
        {{1, 1, -3, 9, 2, 1, 1}, "Crossover Duration: 1"},  // start after the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        state_.files.strategy_parameters = c.parameters;
        EXPECT_EQ(listing_keys(StrategyKind::kDouble, "2\r3\rN N"), Next::kStrategyMenu);
        EXPECT_TRUE(screen_has(c.shown)) << screen();
        EXPECT_EQ(session_.trial->transactions, 0);
        // The strategy menu puts the records back inside the window.
        state_.files.strategy_parameters = c.parameters;
        run_menu("\x1b");
        EXPECT_GE(parameter(3), 1);
        EXPECT_LE(parameter(4), 10);
    }
}

TEST_F(TradeListingTest, OnTheScreenWithTwoAverages) {
    state_.files.strategy_parameters[1] = 1;  // shorts too
    // 2 and 3 records: the 2-record average is above the 3-record one at record 3, below
    // at 5 and above again at 8 (ties at 4, 7 and 10 give no signal).
    EXPECT_EQ(listing_keys(StrategyKind::kDouble, "2\r3\rN N"), Next::kStrategyMenu);
    EXPECT_EQ(row(1), "         Double Moving Average for Ticker: IBM");
    EXPECT_EQ(row(2), "         Moving Average# 1 =  2");
    EXPECT_EQ(row(3), "         Moving Average# 2 =  3");
    EXPECT_TRUE(charts_.empty());
    EXPECT_FALSE(state_.results_mode);
    // Long and short: a reversal is a sell and a short at the same record and price.
    EXPECT_EQ(text(8, 12, 5), "Buy  ");
    EXPECT_EQ(text(9, 12, 5), "Sell ");
    EXPECT_EQ(text(10, 12, 5), "Short");
    EXPECT_EQ(text(9, 20, 8), " 900105 ");
    EXPECT_EQ(text(10, 20, 8), " 900105 ");
    EXPECT_EQ(text(10, 30, 3), " 9 ");
    EXPECT_EQ(text(11, 12, 5), "Cover");
    EXPECT_EQ(row(25), on_status("Plot Results? (Y/N):"));
    EXPECT_EQ(state_.strategy_type, 2);

    // Esc or Enter at the output question: the main menu.
    EXPECT_EQ(listing_keys(StrategyKind::kDouble, "2\r3\r\x1b"), Next::kMainMenu);
    EXPECT_EQ(listing_keys(StrategyKind::kDouble, "2\r3\r\r"), Next::kMainMenu);
    EXPECT_EQ(row(10), centred("Trading Results for Double Moving Average"));
}

}  // namespace
}  // namespace zq::chart::strategy::testing
