/*
 * Checks the OverlayState that builds the legend text and cycles the colour as averages and
 * smoothings are added, along with the limits on their entries and the x of their points. Only the
 * latest legend entry can be taken back, and reset_for_redraw starts the legend and periods
 * afresh.
 */
#include "chart/studies/overlay.h"

#include <gtest/gtest.h>

namespace zq::chart::studies {
namespace {

TEST(OverlayLegend, CollectsEntriesAndCutsTheLastOneOff) {
    OverlayState state;
    state.add_legend_entry(1, OverlayKind::kAverage, 10);
    state.add_legend_entry(2, OverlayKind::kSmoothing, 5);
    EXPECT_EQ(state.legend, " (1A10)(2S5)");

    state.remove_last_legend_entry();
    EXPECT_EQ(state.legend, " (1A10)");
    state.remove_last_legend_entry();
    EXPECT_EQ(state.legend, " (1A10)") << "only the newest overlay is erased";

    state.reset_for_redraw();
    EXPECT_EQ(state.legend, " ");
    EXPECT_EQ(state.periods, 0);
}

TEST(OverlayLegend, RestartsOnceLongerThan22Characters) {
    OverlayState state;
    for (int periods : {100, 200, 300}) state.add_legend_entry(1, OverlayKind::kAverage, periods);
    EXPECT_EQ(state.legend, " (1A100)(1A200)(1A300)");  // 22 characters: kept
    state.add_legend_entry(2, OverlayKind::kSmoothing, 7);
    EXPECT_EQ(state.legend, " (1A100)(1A200)(1A300)(2S7)");
    // The length is tested before adding: the legend of 22 characters still took (2S7), and now,
    // at 27, it is replaced by the new entry alone, without the leading space.
    state.add_legend_entry(1, OverlayKind::kAverage, 2);
    EXPECT_EQ(state.legend, "(1A2)");
    state.remove_last_legend_entry();
    EXPECT_EQ(state.legend, "");
}

// The colour runs from 1 to 6 and its item is colour + 3, so five advances from item 4 reach 9 and
// a sixth returns to colour 1.
TEST(OverlayColours, CursorWrapsBothWaysOverItems4To9) {
    OverlayState state;
    EXPECT_EQ(state.colour_item(), 4);
    for (int i = 0; i < 5; ++i) state.advance_colour();
    EXPECT_EQ(state.colour_item(), 9);
    state.advance_colour();
    EXPECT_EQ(state.colour, 1);
    state.step_back_colour();
    EXPECT_EQ(state.colour, 6);
    state.step_back_colour();
    EXPECT_EQ(state.colour, 5);
}

TEST(OverlayCommands, WordsLimitsAndPositions) {
    EXPECT_EQ(overlay_noun(OverlayKind::kAverage), "Average");
    EXPECT_EQ(overlay_verb(OverlayKind::kAverage), "Averaging");
    EXPECT_EQ(overlay_noun(OverlayKind::kSmoothing), "Smooth");
    EXPECT_EQ(overlay_verb(OverlayKind::kSmoothing), "Smoothing");

    struct Limit {
        long value;
        int bound;
        bool periods_ok;
        bool shift_ok;
    };
    // With a bound of 10, periods may be 2 to 10 and a shift 0 to 9.
    for (const Limit& l :
         {Limit{0, 10, false, true}, Limit{1, 10, false, true}, Limit{2, 10, true, true},
          Limit{9, 10, true, true}, Limit{10, 10, true, false}, Limit{11, 10, false, false},
          Limit{-1, 10, false, false}}) {
        EXPECT_EQ(periods_accepted(l.value, l.bound), l.periods_ok) << l.value;
        EXPECT_EQ(shift_accepted(l.value, l.bound), l.shift_ok) << l.value;
    }
    // A shift of N - 1 puts the first point (record e = s + N - 1) at record s's x.
    EXPECT_EQ(overlay_x(12, 9, 8, 72), overlay_x(3, 0, 8, 72));
}

}  // namespace
}  // namespace zq::chart::studies
