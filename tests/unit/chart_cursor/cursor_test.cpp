// The chart cursor on scripted keys over a drawn chart: moves and their limits, the
// readout, trend and channel lines, printing from the cursor.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "../chart_engine/engine_fixture.h"
#include "chart/cursor/cursor.h"

namespace zq::chart::cursor {
namespace {

using engine::ChartEngine;
using engine::GraphicsScreen;
using engine::testing::fill_table;
using engine::testing::identity_palettes;
using engine::testing::row_text;
using platform::PcKey;
using Pixel = std::pair<int, int>;

// Mode 6 (640 x 350) with 70 periods: ppp 8, plot left 72, right axis 636, T 20, P 320,
// A 322; the cursor starts at y 160 and runs over rows 25 .. 320.
constexpr int kLeft = 72;
constexpr int kPpp = 8;
constexpr int kRightAxis = 636;
constexpr int kAxis = 322;
constexpr int kStartY = 160;

class CursorTest : public ::testing::Test, public zq::testing::UiRig {
  protected:
    CursorTest() {
        state.files.palettes = identity_palettes();
        state.files.names.lines.assign(kMenuLines, "");
        state.files.chart.values = {1, 100, 2, 2, 0, 0, 0, 0, 0, 0};
        state.files.chart.graphics_mode = 6;
        fill_table(*state.table, 70, 70, 7);
        add_cursor(engine);
    }
    PlotContext context() {
        return PlotContext{ui, state, output, [] {}, [] {}, [] {}};
    }
    // The chart on the keys queued in `keys`, left on the screen when they run out.
    void chart() {
        PlotContext c = context();
        EXPECT_FALSE(run([&] { engine->show_chart(c); })) << "the chart was left";
    }
    // The chart as drawn, before any key.
    std::vector<uint8_t> drawn() {
        auto other = std::make_shared<ChartEngine>(GraphicsScreen{});
        zq::testing::UiRig rig;
        PlotContext c2{rig.ui, state, output, [] {}, [] {}, [] {}};
        rig.run([&] { other->show_chart(c2); });
        return other->kit().pixels();
    }
    const platform::gfx::Kit& kit() { return engine->kit(); }
    std::string row(int r) { return row_text(kit(), engine->chart().geometry(), r); }
    // The chart's command line of a page on the status row.
    void expect_command_line(int page) {
        std::string line(engine::command_line_text(page));
        line.erase(line.find_last_not_of(' ') + 1);
        const std::string status = row(25);
        EXPECT_EQ(status.substr(status.find(line.substr(0, 2))), line);
    }
    // The text from column `col` of a row, as its glyphs show it (blanks where none).
    std::string cells(int r, int col, int len) {
        std::string s(static_cast<size_t>(len), ' ');
        const int y = engine::text_y(engine->chart().geometry(), r);
        for (const auto& m : kit().text_marks()) {
            const int c = (m.x - 1) / 8 + 1;
            if (m.y == y && m.ch != 0 && c >= col && c < col + len)
                s[static_cast<size_t>(c - col)] = static_cast<char>(m.ch);
        }
        return s;
    }
    // Pixels of the plot area (rows 20 .. A) that differ from `before`.
    std::set<Pixel> changed(const std::vector<uint8_t>& before) {
        std::set<Pixel> out;
        const int w = kit().width();
        for (int y = 20; y <= kAxis; ++y)
            for (int x = 0; x < w; ++x)
                if (kit().pixel(x, y) != before[static_cast<size_t>(y * w + x)]) out.insert({x, y});
        return out;
    }
    // The pixels a line of the kit covers.
    static std::set<Pixel> line_pixels(int x1, int y1, int x2, int y2) {
        platform::gfx::Kit k;
        k.set_mode(16);
        k.line(x1, y1, x2, y2, 1);
        std::set<Pixel> out;
        for (int y = 0; y < k.height(); ++y)
            for (int x = 0; x < k.width(); ++x)
                if (k.pixel(x, y)) out.insert({x, y});
        return out;
    }
    static std::set<Pixel> column(int x, int y1, int y2) {
        std::set<Pixel> out;
        for (int y = y1; y <= y2; ++y) out.insert({x, y});
        return out;
    }
    // The pixels a line of item 1 changes on `before`.
    std::set<Pixel> drawn_over(const std::vector<uint8_t>& before, const std::set<Pixel>& line) {
        std::set<Pixel> out;
        const int w = kit().width();
        for (const Pixel& p : line)
            if (before[static_cast<size_t>(p.second * w + p.first)] != 1) out.insert(p);
        return out;
    }
    void repeat(uint8_t scan_code, int times) {
        for (int i = 0; i < times; ++i) keys.ext(scan_code);
    }
    void repeat_text(const std::string& s, int times) {
        for (int i = 0; i < times; ++i) keys.text(s);
    }

    PlotState state;
    platform::MemoryPrinter printer;
    errtrap::OutputChannel output{ui, printer, {}, chart_output_style()};
    std::shared_ptr<ChartEngine> engine = std::make_shared<ChartEngine>(GraphicsScreen{});
};

constexpr uint8_t kRightKey = 77, kLeftKey = 75, kUpKey = 72, kDownKey = 80;

TEST_F(CursorTest, StartsInTheMiddleOfTheWindowWithItsCommandLine) {
    const auto before = drawn();
    keys.text("C");
    chart();
    // INT(70 / 2) = record 35: one column from the cursor top down to the x axis.
    EXPECT_EQ(changed(before), column(kLeft + 35 * kPpp, 25, kAxis));
    EXPECT_EQ(row(25).substr(row(25).find('<')), "<\x1b\x1a>Cursor <R>ead <L>ines <O>ff Cursor");
}

// Where the cursor stands after some keys, read from the cursor line on the screen.
TEST_F(CursorTest, MovesAndWrapsAtTheEndsOfTheWindow) {
    struct Case {
        const char* name;
        int loaded;  // records in a 70-period window
        std::vector<PcKey> keys;
        int record;
    };
    const PcKey right = PcKey::ext(kRightKey), left = PcKey::ext(kLeftKey);
    auto times = [](PcKey k, int n) { return std::vector<PcKey>(static_cast<size_t>(n), k); };
    auto join = [](std::vector<PcKey> a, const std::vector<PcKey>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {"right arrow", 70, {right}, 36},
        {"M and 6 move right", 70, {PcKey::ch('m'), PcKey::ch('6')}, 37},
        {"left arrow, K and 4", 70, {left, PcKey::ch('K'), PcKey::ch('4')}, 32},
        {"Tab", 70, {PcKey::ch('\t')}, 45},
        {"Ctrl-Right", 70, {PcKey::ext(116)}, 45},
        {"lowercase t", 70, {PcKey::ch('t')}, 45},
        {"Shift-Tab", 70, {PcKey::ext(15)}, 25},
        {"Ctrl-Left and lowercase s", 70, {PcKey::ext(115), PcKey::ch('s')}, 15},
        {"capital T is no move", 70, {PcKey::ch('T')}, 35},
        {"right past the last position to record 1", 70, times(right, 36), 1},
        {"Tab past the last position to record 1", 70, times(PcKey::ch('\t'), 4), 1},
        {"left from record 1 to the last record", 70, times(left, 35), 70},
        {"window not full: left from record 1 to the last loaded", 50, times(left, 25), 50},
        {"window not full: right runs on over the empty positions", 50,
         join(times(left, 25), times(right, 20)), 70},
        {"window not full: and then wraps to record 1", 50, join(times(left, 25), times(right, 21)),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill_table(*state.table, c.loaded, 70, 7);
        const auto before = drawn();
        keys.text("C");
        for (const PcKey& k : c.keys) keys.key(k);
        chart();
        EXPECT_EQ(changed(before), column(kLeft + c.record * kPpp, 25, kAxis));
    }
}

TEST_F(CursorTest, ReadoutShowsTheRecordUnderTheCursor) {
    // Record 35: close 115, high 118, low 112, volume 35000, open interest 535, 4 April 1992.
    struct Case {
        const char* name;
        int nf;
        float a, f;
        std::string headings, values;
    };
    const Case cases[] = {
        {"prices only", 7, 1, 0, " Close   High    Low", " 115     118     112"},
        {"with volume", 7, 2, 0, " Close   High    Low     VOL", " 115     118     112     35000"},
        {"with volume and open interest", 7, 2, 1, " Close   High    Low     VOL    O/I",
         " 115     118     112     35000   535"},
        // The work column holds 35000 here: it is not shown as a volume.
        {"no volume column", 4, 2, 1, " Close   High    Low", " 115     118     112"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill_table(*state.table, 70, 70, c.nf);
        state.files.chart.values[0] = c.a;
        state.files.chart.values[1] = c.a == 2 ? 70 : 100;
        state.files.chart.values[5] = c.f;
        keys.text("CR");
        chart();
        EXPECT_EQ(row(24), c.headings.substr(1));
        EXPECT_EQ(row(25), c.values.substr(1));
        EXPECT_EQ(cells(2, 16, 12), "   920404   ");
    }
    // The readout follows the cursor.
    fill_table(*state.table, 70, 70, 7);
    keys.text("CR");
    keys.ext(kRightKey);
    chart();
    EXPECT_EQ(row(25), "116     119     113     36000   536");
    EXPECT_EQ(cells(2, 16, 12), "   920405   ");

    // The Hercules screen has its dates 5 columns further right.
    state.files.chart.graphics_mode = 9;
    keys.text("CR");
    chart();
    EXPECT_EQ(cells(2, 21, 12), "   920404   ");
}

TEST_F(CursorTest, ReadoutOfAShiftedAverageIsTheValueDrawnAtTheCursor) {
    // A 10-period average shifted left by 3: at record 35 the value of record 38, the
    // average of the closes 109 .. 118.
    keys.text("A10\r3\rCR");
    chart();
    EXPECT_EQ(cells(24, 33, 6), "(1A10)");
    EXPECT_EQ(cells(25, 33, 7), " 113.5 ");

    // Within 3 records of the end there is nothing drawn at the cursor to read.
    keys.text("A10\r3\rC");
    repeat_text("6", 33);  // record 68
    keys.text("R");
    chart();
    EXPECT_EQ(cells(24, 33, 6), "      ");
    EXPECT_EQ(cells(25, 33, 7), "       ");
}

TEST_F(CursorTest, LeavingTakesTheCursorOffAndShowsTheLastValues) {
    for (const char* leave : {"O", "0", "\b", " ", "\r", "\x1b"}) {
        SCOPED_TRACE(static_cast<int>(leave[0]));
        const auto before = drawn();
        keys.text("CRL");
        keys.ext(kUpKey);
        keys.text(leave);
        chart();
        EXPECT_TRUE(changed(before).empty());
        EXPECT_EQ(row(24), "Last: 110          VOL: 70000");
        expect_command_line(1);
        EXPECT_EQ(cells(2, 16, 12), std::string(12, ' ')) << "ticker centred at 38";
        EXPECT_EQ(cells(2, 38, 4), "TEST");
    }
    // Back on the chart's own keys: N is the next command-line page.
    keys.text("CON");
    chart();
    expect_command_line(2);
}

TEST_F(CursorTest, TrendLineFromTwoMarksToTheRightAxisOrTheCursorLimits) {
    struct Case {
        const char* name;
        uint8_t horizontal;  // scan code between the marks
        int columns;
        uint8_t vertical;
        int rows;
        Segment line;
    };
    // First mark at (352, 160); the second 8 pixels per column and 1 per row away.
    const Case cases[] = {
        {"rising", kRightKey, 5, kUpKey, 10, {352, 160, kRightAxis, 89}},
        {"falling", kRightKey, 5, kDownKey, 10, {352, 160, kRightAxis, 231}},
        {"flat", kRightKey, 2, kUpKey, 0, {352, 160, kRightAxis, 160}},
        {"second mark to the left", kLeftKey, 5, kUpKey, 10, {312, 150, kRightAxis, 231}},
        // Slope -6.25: cut at the cursor top 25, x = 352 + 135 / 6.25 = 373.6.
        {"steep up", kRightKey, 1, kUpKey, 50, {352, 160, 374, 25}},
        // Slope 6.25: cut at the cursor bottom 320, x = 352 + 160 / 6.25 = 377.6.
        {"steep down", kRightKey, 1, kDownKey, 50, {352, 160, 378, 320}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = drawn();
        keys.text("CLM");
        repeat(c.horizontal, c.columns);
        repeat(c.vertical, c.rows);
        keys.text("M");
        keys.text("O");  // the cursor off again: only the line and the marks stay
        chart();
        const int x2 = c.horizontal == kRightKey ? 352 + c.columns * kPpp : 352 - c.columns * kPpp;
        const int y2 = c.vertical == kUpKey ? kStartY - c.rows : kStartY + c.rows;
        std::set<Pixel> expected = line_pixels(c.line.x1, c.line.y1, c.line.x2, c.line.y2);
        for (const auto& [x, y] : {Pixel{352, kStartY}, Pixel{x2, y2}}) {
            expected.insert({x, kAxis - 1});
            expected.insert({kLeft, y});
            expected.insert({kRightAxis + 1, y});
        }
        EXPECT_EQ(changed(before), drawn_over(before, expected));
    }
}

TEST_F(CursorTest, MarksAndTheLinesCommandLine) {
    const std::string head = "Cursor: <\x18\x19\x1a\x1b>  <M>ark #";
    keys.text("CL");
    chart();
    EXPECT_EQ(row(25).substr(row(25).find('C')), head + "1 <0>Exit");

    // A second mark in the first mark's column is no line.
    const auto before = drawn();
    keys.text("CLM");
    keys.ext(kUpKey);
    keys.text("M");
    chart();
    EXPECT_EQ(row(25).substr(row(25).find('C')), head + "2 <0>Exit");
    std::set<Pixel> expected = column(352, 25, kAxis);
    expected.erase({352, kAxis - 1});  // the mark under the exclusive-or cursor
    expected.insert({kLeft, kStartY});
    expected.insert({kRightAxis + 1, kStartY});
    for (int x = 350; x <= 354; ++x) expected.insert({x, kStartY - 1});  // the cross
    expected.erase({352, kStartY - 1});
    EXPECT_EQ(changed(before), expected);
}

TEST_F(CursorTest, CursorRowsWrapBetweenTopAndBottom) {
    struct Case {
        const char* name;
        uint8_t key;
        int times;
        int y;
    };
    // From 160: the top is 25, the bottom 320.
    const Case cases[] = {
        {"up past the top to the bottom", kUpKey, 136, 320},
        {"down past the bottom to the top", kDownKey, 161, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = drawn();
        keys.text("CLM");
        repeat(c.key, c.times);
        keys.ext(kRightKey);
        keys.text("MO");
        chart();
        EXPECT_TRUE(changed(before).count({kLeft, c.y}));
        EXPECT_TRUE(changed(before).count({kRightAxis + 1, c.y}));
    }
}

TEST_F(CursorTest, ChannelLineParallelToTheTrendLine) {
    const auto before = drawn();
    keys.text("CLM");
    repeat(kRightKey, 5);
    repeat(kUpKey, 10);
    keys.text("M");  // trend (352, 160) .. (636, 89); the cursor back in the middle
    keys.text("L");
    chart();
    EXPECT_EQ(row(25).substr(row(25).find('C')), "Cursor: <\x18\x19\x1a\x1b>  <M>ark #1 <E>qual");

    keys.text("CLM");
    repeat(kRightKey, 5);
    repeat(kUpKey, 10);
    keys.text("ML");
    repeat(kDownKey, 20);
    keys.text("EO");
    chart();
    const std::set<Pixel> trend = line_pixels(352, 160, kRightAxis, 89);
    std::set<Pixel> channel;
    for (const auto& [x, y] : trend) channel.insert({x, y + 20});
    EXPECT_EQ(channel, line_pixels(352, 180, kRightAxis, 109));
    const std::set<Pixel> now = changed(before);
    for (const Pixel& p : drawn_over(before, channel)) EXPECT_TRUE(now.count(p));
    for (const Pixel& p : drawn_over(before, trend)) EXPECT_TRUE(now.count(p));
}

TEST_F(CursorTest, ChannelNeedsATrendLineSinceTheLastFirstMark) {
    const auto before = drawn();
    // No trend line yet: E does nothing.
    keys.text("CLEO");
    chart();
    EXPECT_TRUE(changed(before).empty());

    // A trend line, then a new first mark: the channel is gone until the next line.
    keys.text("CLM");
    repeat(kRightKey, 5);
    keys.text("M");
    keys.text("LM");
    keys.ext(kLeftKey);
    chart();
    EXPECT_EQ(row(25).substr(row(25).find('C')), "Cursor: <\x18\x19\x1a\x1b>  <M>ark #2 <0>Exit");
}

TEST_F(CursorTest, ChannelSlopeOutlivesLeavingTheCursor) {
    const auto before = drawn();
    keys.text("CLM");
    repeat(kRightKey, 5);
    repeat(kUpKey, 10);
    keys.text("MO");  // the trend line, then off the cursor
    keys.text("CL");
    repeat(kDownKey, 20);
    keys.text("EO");
    chart();
    const std::set<Pixel> now = changed(before);
    for (const Pixel& p : drawn_over(before, line_pixels(352, 180, kRightAxis, 109)))
        EXPECT_TRUE(now.count(p));
}

TEST_F(CursorTest, PrinterKeysFromTheCursor) {
    // A ready printer gets the form feed and the cursor stays.
    keys.text("C^");
    keys.ext(kRightKey);
    const auto before = drawn();
    chart();
    EXPECT_EQ(printer.bytes(), "\f");
    EXPECT_EQ(changed(before), column(kLeft + 36 * kPpp, 25, kAxis));
    EXPECT_NE(row(25).find("<O>ff Cursor"), std::string::npos);

    // Not ready: the status, a key, and back on the command line with the cursor left
    // drawn; the next key is the chart's.
    for (const char* print : {"^", "P", "\x10", "\x0c"}) {
        SCOPED_TRACE(static_cast<int>(print[0]));
        printer.set_state(platform::PrinterState::kNotReady);
        keys.text("C");
        keys.text(print);
        keys.text("x");
        chart();
        expect_command_line(1);
        EXPECT_EQ(changed(before), column(kLeft + 35 * kPpp, 25, kAxis));
        keys.text("C");
        keys.text(print);
        chart();
        EXPECT_NE(row(25).find("  -  Press ANY Key"), std::string::npos);
    }
}

TEST_F(CursorTest, PrintingGoesThroughTheChartsPrintCommand) {
    std::vector<int> printed;
    for (int code : {int{'P'}, 16, 12}) {
        engine->commands().add(
            code,
            [&printed, code](engine::ChartSession& s) {
                printed.push_back(code);
                if (s.context.output.test_printer().state != platform::PrinterState::kReady) {
                    s.chart.show_command_line();
                } else {
                    s.chart.status("printed");
                }
            },
            code == 'P');
    }
    // Ready: printed with the cursor on the screen, then the cursor mode goes on.
    const auto before = drawn();
    keys.text("Cp");
    keys.key(PcKey::ch(16));
    keys.key(PcKey::ch(12));
    keys.ext(kDownKey);  // not a print key: no move outside the lines mode
    keys.ext(kRightKey);
    chart();
    EXPECT_EQ(printed, (std::vector<int>{'P', 16, 12}));
    EXPECT_EQ(changed(before), column(kLeft + 36 * kPpp, 25, kAxis));
    EXPECT_NE(row(25).find("<O>ff Cursor"), std::string::npos);

    // Not ready: the command reports it and the chart's command line follows.
    printed.clear();
    printer.set_state(platform::PrinterState::kNotReady);
    keys.text("CLP");
    keys.text("N");
    chart();
    EXPECT_EQ(printed, std::vector<int>{'P'});
    expect_command_line(2);
}

TEST(TrendSegment, EndsAtTheRightAxisOrTheLimitItReachesFirst) {
    struct Case {
        int x, y;
        float slope;
        Segment expected;
    };
    const Case cases[] = {
        {100, 100, 0.5f, {100, 100, 300, 200}},
        {100, 100, -0.5f, {100, 100, 280, 10}},  // cut at the top
        {100, 100, 1.0f, {100, 100, 250, 250}},  // cut at the bottom
        {100, 100, -1.0f, {100, 100, 190, 10}},  // cut at the top
        {100, 100, 0.0f, {100, 100, 300, 100}},
        {100, 100, 0.3f, {100, 100, 300, 160}},
        {300, 40, 5.0f, {300, 40, 300, 40}},  // already on the axis
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slope);
        EXPECT_EQ(trend_segment(c.x, c.y, c.slope, 300, 10, 250), c.expected);
    }
}

}  // namespace
}  // namespace zq::chart::cursor
