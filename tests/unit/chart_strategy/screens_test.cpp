// The strategy menu, the parameter screen and the range screen: texts at their places,
// the keys, the entry rules and the refused ranges, the 1600-trial limit.
#include <gtest/gtest.h>

#include "chart/strategy/pictures.h"
#include "strategy_fixture.h"

namespace zq::chart::strategy::testing {
namespace {

using studies::StrategyKind;

class StrategyMenuTest : public StrategyTest {};

TEST_F(StrategyMenuTest, ShowsItsItemsAndFitsTheRecordsToTheWindow) {
    state_.files.strategy_parameters[3] = 0;   // start below the first record
    state_.files.strategy_parameters[4] = 99;  // end past n
    state_.table->stats[8].first_valid = 5;    // left by an earlier average
    EXPECT_FALSE(run_menu(""));
    EXPECT_EQ(text(2, 28, 26), "Analyze Trading Strategies");
    EXPECT_EQ(text(5, 35, 11), "Ticker: IBM");
    const char* items[] = {
        "<1> Select Trading Strategy Parameters",
        "<2> Display Single Moving Average Trades",
        "<3> Display Double Moving Average Trades",
        "<4> Calculate Optimum Single Moving Average Period",
        "<5> Calculate Optimum Double Moving Average Periods",
        "<6> Display Optimization Results",
    };
    for (int i = 0; i < 6; ++i) EXPECT_EQ(row(8 + i), std::string(19, ' ') + items[i]);
    EXPECT_EQ(row(25), on_status("Press <Esc> for Program Menu or <?> for Help"));
    EXPECT_EQ(text(23, 34, 12), "Select One: ");
    EXPECT_EQ(parameter(3), 1);
    EXPECT_EQ(parameter(4), 10);
    EXPECT_EQ(state_.table->stats[8].first_valid, 1);
    // The spare lines of the file stay as they were read.
    EXPECT_EQ(parameter(7), 7);
    EXPECT_EQ(parameter(9), 9);
}

TEST_F(StrategyMenuTest, Keys) {
    struct Case {
        const char* keys;
        bool returns;  // to the main menu
        const char* shown;
        int beeps;
    };
    const Case cases[] = {
        {"\x1b", true, "", 0},
        {"\r", true, "", 0},
        {"X", false, "<6> Display Optimization Results", 1},
        {"?", false, "STRATEGY HELP", 0},
        {"/", false, "STRATEGY HELP", 0},
        {"1", false, "Type Letter for Change, or <", 0},
        {"4", false, "Short Term Average Increment (>0):", 0},
        {"6", false, "No Current Results - Press <SPACEBAR> to Continue", 1},
        {"6 ", false, "<1> Select Trading Strategy Parameters", 1},
        {"1\r", false, "<1> Select Trading Strategy Parameters", 0},  // back to this menu
        {"1\x1b", true, "", 0},                                       // the main menu
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const int beeps = console.beeps();
        EXPECT_EQ(run_menu(c.keys), c.returns);
        if (!c.returns) {
            EXPECT_TRUE(screen_has(c.shown)) << screen();
        }
        EXPECT_EQ(console.beeps() - beeps, c.beeps);
    }
}

class ParameterScreenTest : public StrategyTest {
  protected:
    std::optional<Next> parameter_keys(const std::string& script) {
        std::optional<Next> next;
        run_screen(script, [&](StrategyScreens& s) { next = s.parameter_screen(); });
        return next;
    }
};

TEST_F(ParameterScreenTest, ShowsTheSevenParameters) {
    parameter_keys("");
    EXPECT_EQ(text(2, 24, 34), "Select Trading Strategy Parameters");
    EXPECT_EQ(text(7, 12, 9), "PARAMETER");
    EXPECT_EQ(text(7, 60, 7), "SETTING");
    EXPECT_EQ(row(8), std::string(11, ' ') + "<A> Buy Long and Sell to Close: (0)No or (1)Yes = 1");
    EXPECT_EQ(text(12, 12, 20), "<E> End Record:     ");
    EXPECT_EQ(text(12, 60, 4), "= 10");
    EXPECT_EQ(text(14, 12, 40), "<G> Ignore First Trade: (0)No or (1)Yes ");
    EXPECT_EQ(row(25), on_status("Press <Esc> for Program Menu or S>ave to Disk or <?> for Help"));
    EXPECT_EQ(text(23, 20, 34), "Type Letter for Change, or <\x11\xC4\xD9>: ");
}

TEST_F(ParameterScreenTest, EntryRules) {
    struct Case {
        char letter;
        const char* typed;
        float stored;  // the value afterwards
        bool refused;
    };
    const Case cases[] = {
        {'A', "0", 0, false},
        {'A', "2", 1, true},
        {'B', "1", 1, false},
        {'B', "-1", 0, true},
        {'C', "0", 1, true},
        {'C', "3.9", 3, false},
        {'D', "0", 1, true},
        {'D', "4", 4, false},
        {'E', "11", 10, true},
        {'E', "6", 6, false},
        {'F', "1", 1, false},
        {'F', "1.5", 1, false},
        {'G', "2", 0, true},
        {'G', "1", 1, false},
        // Not a number: reads as 0.
        {'C', "X", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter) + " " + c.typed);
        SetUp();
        const int tones = console.tones();
        // The letter, the entry, then Esc on the screen shown again.
        EXPECT_EQ(parameter_keys(std::string(1, c.letter) + c.typed + "\r\x1b"), Next::kMainMenu);
        EXPECT_EQ(parameter(c.letter - 'A'), c.stored);
        // A tone for the letter's wait, the entry's and the next wait's; one more refusing.
        EXPECT_EQ(console.tones() - tones, c.refused ? 4 : 3);
    }
    // The change prompt while typing.
    parameter_keys("C");
    EXPECT_EQ(text(23, 20, 35), "Enter Change for <C> and/or <\x11\xC4\xD9>: ");
    EXPECT_EQ(row(25), on_status("Then Press <\x11\xC4\xD9>"));
}

TEST_F(ParameterScreenTest, Keys) {
    EXPECT_EQ(parameter_keys("\r"), Next::kStrategyMenu);
    EXPECT_EQ(parameter_keys("\x1b"), Next::kMainMenu);
    // An empty change leaves for the main menu, the value as it was.
    EXPECT_EQ(parameter_keys("C\r"), Next::kMainMenu);
    EXPECT_EQ(parameter(2), 1);
    // S writes the file and shows the screen again.
    EXPECT_EQ(parameter_keys("S\r"), Next::kStrategyMenu);
    EXPECT_EQ(saves_, 1);
    parameter_keys("?");
    EXPECT_TRUE(screen_has("PARAMETER HELP"));
    // Other keys: a short tone and the prompt again.
    const int tones = console.tones();
    EXPECT_EQ(parameter_keys("Hx\r"), Next::kStrategyMenu);
    EXPECT_EQ(console.tones() - tones, 5);
    EXPECT_EQ(console.beeps(), 0);
}

class RangeScreenTest : public StrategyTest {
  protected:
    std::optional<Next> range_keys(StrategyKind kind, const std::string& script) {
        std::optional<Next> next;
        run_screen(script, [&](StrategyScreens& s) { next = s.range_screen(kind); });
        return next;
    }
};

TEST_F(RangeScreenTest, ShowsTheGroupsAndTheTrialCount) {
    range_keys(StrategyKind::kDouble, "");
    EXPECT_EQ(text(2, 17, 47), "Calculate Optimum Double Moving Average Periods");
    EXPECT_EQ(row(5), centred("Double Moving Average Trials: 4"));
    EXPECT_EQ(text(8, 12, 33), "<A> Short Term Average Low Value:");
    EXPECT_EQ(text(10, 12, 38), "<C> Short Term Average Increment (>0):");
    EXPECT_EQ(row(11), "");
    EXPECT_EQ(text(12, 12, 32), "<D> Long Term Average Low Value:");
    EXPECT_EQ(text(13, 60, 3), "= 4");
    EXPECT_EQ(row(25), on_status("Press <Esc> for Program Menu  or  S>ave to Disk"));

    range_keys(StrategyKind::kSingle, "");
    EXPECT_EQ(row(5), centred("Single Moving Average Trials: 2"));
    EXPECT_EQ(row(12), "");
    // Low 2, high 12, increment 4: 2, 6 and 10.
    state_.files.strategy_ranges[6] = 2;
    state_.files.strategy_ranges[7] = 12;
    state_.files.strategy_ranges[8] = 4;
    range_keys(StrategyKind::kSingle, "");
    EXPECT_EQ(row(5), centred("Single Moving Average Trials: 3"));
}

TEST_F(RangeScreenTest, RefusedAndAcceptedValues) {
    struct Case {
        StrategyKind kind;
        char letter;
        const char* typed;
        int line;  // of the ranges file
        float stored;
    };
    const StrategyKind d = StrategyKind::kDouble, s = StrategyKind::kSingle;
    // Double: 2..3 step 1 and 3..4 step 1; single: 2..3 step 1.
    const Case cases[] = {
        {d, 'A', "4", 0, 2},    // above its high
        {d, 'A', "3", 0, 3},    // equal to it
        {d, 'B', "1", 1, 3},    // below its low
        {d, 'B', "9", 1, 9},    //
        {d, 'C', "0", 2, 1},    // below 1
        {d, 'C', "2", 2, 2},    //
        {d, 'D', "5", 3, 3},    // above the long high
        {d, 'E', "2", 4, 4},    // below the long low
        {d, 'F', "4", 5, 4},    //
        {s, 'A', "4", 6, 2},    // the single group's own high
        {s, 'B', "2.5", 7, 2},  // truncated first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter) + " " + c.typed);
        SetUp();
        EXPECT_EQ(range_keys(c.kind, std::string(1, c.letter) + c.typed + "\r\x1b"),
                  Next::kMainMenu);
        EXPECT_EQ(range_line(c.line), c.stored);
    }
    // D is no letter of the single strategy: a tone and the prompt again.
    const int tones = console.tones();
    EXPECT_EQ(range_keys(s, "D\x1b"), Next::kMainMenu);
    EXPECT_EQ(console.tones() - tones, 3);
    // S writes the ranges; an empty change leaves for the main menu.
    EXPECT_EQ(range_keys(d, "S\x1b"), Next::kMainMenu);
    EXPECT_EQ(saves_, 1);
    EXPECT_EQ(range_keys(d, "A\r"), Next::kMainMenu);
}

TEST_F(RangeScreenTest, MoreThan1600TrialsDropsTheChange) {
    // 40 short lengths x 40 long ones: 1600, the most a run may have.
    state_.files.strategy_ranges = {1, 39, 1, 1, 40, 1, 2, 3, 1, 0};
    EXPECT_FALSE(range_keys(StrategyKind::kDouble, "B40\r"));
    EXPECT_EQ(row(5), centred("Double Moving Average Trials: 1600"));
    EXPECT_EQ(range_line(1), 40);

    // One more short length is refused and the screen opens on the last accepted set.
    const int beeps = console.beeps();
    EXPECT_FALSE(range_keys(StrategyKind::kDouble, "B41\r"));
    EXPECT_EQ(row(25), on_status("1600 Trials Maximum - Press <SPACEBAR> to Continue"));
    EXPECT_EQ(console.beeps() - beeps, 1);
    EXPECT_EQ(range_keys(StrategyKind::kDouble, "B41\r \x1b"), Next::kMainMenu);
    EXPECT_EQ(text(9, 60, 3), "= 4");
    EXPECT_EQ(range_line(1), 40);
}

TEST_F(RangeScreenTest, ASetBeyondTheLimitFromTheFileDoesNotRun) {
    state_.files.strategy_ranges = {1, 50, 1, 1, 50, 1, 2, 3, 1, 0};
    EXPECT_EQ(range_keys(StrategyKind::kDouble, "\r \x1b"), Next::kMainMenu);
    EXPECT_TRUE(session_.results.empty());
    EXPECT_FALSE(screen_has("CURRENT STRATEGY"));
}

TEST_F(RangeScreenTest, EachScreenSavesOnlyItsOwnFile) {
    const std::vector<float> read_parameters = state_.files.strategy_parameters;
    const std::vector<float> read_ranges = state_.files.strategy_ranges;
    // A range changed but not saved, then a parameter changed and saved.
    ASSERT_EQ(range_keys(StrategyKind::kSingle, "B9\r\x1b"), Next::kMainMenu);
    run_screen("C4\rS\r", [](StrategyScreens& s) { s.parameter_screen(); });
    ASSERT_EQ(written_.size(), 1U);
    EXPECT_EQ(written_[0].parameters[2], 4);
    EXPECT_EQ(written_[0].ranges, read_ranges);
    // The unsaved range is still there for this run.
    EXPECT_EQ(range_line(7), 9);
    // Saving the ranges now writes the parameters as saved above.
    state_.files.strategy_parameters[0] = 0;  // changed, not saved
    ASSERT_EQ(range_keys(StrategyKind::kSingle, "S\x1b"), Next::kMainMenu);
    ASSERT_EQ(written_.size(), 2U);
    EXPECT_EQ(written_[1].ranges[7], 9);
    EXPECT_EQ(written_[1].parameters[0], read_parameters[0]);
    EXPECT_EQ(written_[1].parameters[2], 4);
    EXPECT_EQ(parameter(0), 0);
}

TEST(StrategyPictures, Fields) {
    struct Case {
        float v;
        const char* results;  // "####.##" or "#######"
        const char* listing;  // "######.##"
    };
    const Case cases[] = {
        {0, "   0.00", "     0.00"},
        {.5F, "   0.50", "     0.50"},
        {-2.0F / 3.0F, "  -0.67", "    -0.67"},
        {-0.001F, "   0.00", "     0.00"},
        {9999.99F, "9999.99", "  9999.99"},
        {10000, "  10000", " 10000.00"},
        {-1000, "  -1000", " -1000.00"},
        {-999.5F, "-999.50", "  -999.50"},
        {12345678, "%12345678", "%12345678.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(result_picture(c.v), c.results);
        EXPECT_EQ(listing_picture(c.v), c.listing);
    }
}

}  // namespace
}  // namespace zq::chart::strategy::testing
