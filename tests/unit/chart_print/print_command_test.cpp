// The print keys on a chart session: what reaches the printer, the printer check, the
// resolution key, and a printer that fails in the middle of a dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "chart/cursor/cursor.h"
#include "chart/engine/engine.h"
#include "chart/engine/layout.h"
#include "chart/print/dump.h"
#include "chart/print/print_command.h"
#include "platform/printer/printer.h"
#include "shared/errtrap/printer_output.h"
#include "ui_fixture.h"

namespace zq::chart::print {
namespace {

using platform::PcKey;
using platform::PrinterState;

const std::string kCtrlPKey(1, static_cast<char>(kCtrlP));
const std::string kCtrlLKey(1, static_cast<char>(kCtrlL));

class PrintCommandTest : public ::testing::Test, public zq::testing::UiRig {
  protected:
    PrintCommandTest() {
        for (auto& mode : state.files.palettes)
            for (size_t k = 0; k < mode.size(); ++k) mode[k] = static_cast<int>(k % 16);
        state.files.names.lines.assign(kMenuLines, "");
        state.files.chart.values = {1, 100, 2, 2, 0, 0, 0, 0, 0, 0};
        state.files.chart.graphics_mode = 8;  // 640 x 480, 16 colours
        fill(*state.table, 70);
        add_print_commands(engine.commands());
    }

    // A DHLCV window of n days, closes 100 + (r mod 20).
    static void fill(RecordTable& t, int n) {
        t = RecordTable{};
        t.ticker = "TEST";
        t.nf = 5;
        t.periods = 70;
        t.n = n;
        t.roles = *roles_for(5);
        t.field_names = {"YYMMDD", "HIGH", "LOW", "CLOSE", "VOLUME"};
        for (int r = 1; r <= n; ++r) {
            const float close = 100.0f + static_cast<float>(r % 20);
            t.at(r, kDateColumn) = static_cast<float>(920300 + r);
            t.at(r, t.roles.high) = close + 3;
            t.at(r, t.roles.low) = close - 3;
            t.at(r, t.roles.close) = close;
            t.at(r, t.roles.volume) = 1000.0f * static_cast<float>(r);
        }
        t.compute_stats();
    }

    // The chart on the keys already scripted; true when it was left.
    bool chart() {
        PlotContext c{ui, state, output, [] {}, [] {}, [] {}};
        return run([&] { engine.show_chart(c); });
    }
    bool chart(const std::string& script) {
        keys.text(script);
        return chart();
    }

    // The status row's text as drawn, without trailing blanks.
    std::string status_row() {
        const platform::gfx::Kit& kit = engine.kit();
        const int y = engine::text_y(engine.chart().geometry(), engine::kStatusRow);
        std::string s;
        int next = -1;
        std::vector<platform::gfx::TextMark> marks = kit.text_marks();
        std::sort(marks.begin(), marks.end(),
                  [](const auto& a, const auto& b) { return a.x < b.x; });
        for (const auto& m : marks) {
            if (m.y != y || m.ch == 0) continue;
            const int col = (m.x - 1) / 8;
            if (next >= 0 && col > next) s += std::string(static_cast<size_t>(col - next), ' ');
            s += static_cast<char>(m.ch);
            next = col + 1;
        }
        return s;
    }
    static std::string command_line(int page) {
        std::string s(engine::command_line_text(page));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }

    // What a direct dump of the chart as it is on the screen sends.
    std::string direct_bytes(std::string_view resolution) {
        std::string out;
        direct_dump(engine.kit(), resolution, [&](std::string_view b) { out += b; });
        return out;
    }

    PlotState state;
    platform::MemoryPrinter printer;
    errtrap::OutputChannel output{ui, printer, {}, chart_output_style()};
    engine::ChartEngine engine;
};

TEST_F(PrintCommandTest, EachPrintKeySendsItsDump) {
    // P: the dot-matrix form of the chart, 80 bands of 480 dots.
    ASSERT_FALSE(chart("P"));
    const std::string dot_matrix = printer.bytes();
    EXPECT_EQ(dot_matrix, direct_bytes(""));
    EXPECT_EQ(dot_matrix.size(), 3u + 80u * (6u + 480u));
    EXPECT_NE(dot_matrix.find_first_not_of(std::string("\0", 1), 9), std::string::npos)
        << "the chart's pixels are in the dump";
    EXPECT_EQ(printer.opens(), 1);
    EXPECT_FALSE(printer.is_open());

    // Ctrl-L 2: the same screen upright, 480 rows of 80 bytes at 150 dots per inch.
    printer.clear_bytes();
    ASSERT_FALSE(chart(kCtrlLKey + "2"));
    EXPECT_EQ(printer.bytes(), direct_bytes("150"));
    EXPECT_EQ(printer.bytes().substr(0, 12), "\x1b*t150R\x1b*r0A");
    EXPECT_EQ(printer.bytes().size(), 12u + 480u * (6u + 80u) + 4u);

    // Ctrl-P: the kit dump in quadruple density; the chart is left in replace drawing.
    printer.clear_bytes();
    ASSERT_FALSE(chart());  // the chart as it is drawn, without printing
    const std::vector<uint8_t> drawn = engine.kit().pixels();
    const int tones = console.tones();
    ASSERT_FALSE(chart(kCtrlPKey));
    EXPECT_GT(console.tones(), tones);  // the end of the dump
    std::string expected;
    // The dump of an identical screen, made apart from the session.
    ASSERT_EQ(engine.kit().pixels(), drawn);
    kit_dump(engine.kit(), 2, [&](std::string_view b) { expected += b; });
    engine.kit().set_drawing(0);
    EXPECT_EQ(printer.bytes(), expected);
    EXPECT_EQ(printer.bytes().substr(8, 4), "\x1bZ\x80\x02");
    EXPECT_EQ(engine.kit().pixels(), drawn);
    EXPECT_EQ(engine.kit().write_mode(), platform::gfx::WriteMode::replace);
    EXPECT_EQ(status_row(), command_line(1));
}

TEST_F(PrintCommandTest, ResolutionKeys) {
    struct Case {
        std::string key;
        std::string header;  // empty: nothing printed, a beep
    };
    const Case cases[] = {
        {"1", "\x1b*t300R"}, {"2", "\x1b*t150R"}, {"3", "\x1b*t100R"}, {"4", "\x1b*t 75R"},
        {"5", ""},           {"\r", ""},          {"L", ""},
    };
    for (const Case& c : cases) {
        printer.clear_bytes();
        const int beeps = console.beeps();
        ASSERT_FALSE(chart(kCtrlLKey + c.key)) << c.key;
        EXPECT_EQ(printer.bytes().substr(0, c.header.size()), c.header) << c.key;
        EXPECT_EQ(printer.bytes().empty(), c.header.empty()) << c.key;
        EXPECT_EQ(console.beeps() - beeps, c.header.empty() ? 1 : 0) << c.key;
    }
    // An extended key with the scan code of a digit names no resolution either.
    printer.clear_bytes();
    keys.text(kCtrlLKey).ext('2');
    ASSERT_FALSE(chart());
    EXPECT_EQ(printer.bytes(), "");
}

TEST_F(PrintCommandTest, APrinterThatIsNotReadyGetsNothing) {
    struct Case {
        PrinterState state;
        const char* text;
    };
    const Case cases[] = {
        {PrinterState::kNotReady, "Printer NOT Ready  -  Press ANY Key"},
        {PrinterState::kNoCard, "No Printer Card  -  Press ANY Key"},
    };
    for (const Case& c : cases) {
        printer.set_state(c.state);
        for (const std::string& key : {std::string("P"), kCtrlPKey, kCtrlLKey}) {
            const int beeps = console.beeps();
            ASSERT_FALSE(chart(key));  // waiting for the key after the message
            EXPECT_EQ(status_row(), c.text);
            EXPECT_EQ(console.beeps() - beeps, 1);
            // Any key goes back to the command line (after Ctrl-L it is not taken as
            // the resolution).
            ASSERT_FALSE(chart(key + "2"));
            EXPECT_EQ(status_row(), command_line(1));
        }
    }
    EXPECT_EQ(printer.bytes(), "");
    EXPECT_EQ(printer.opens(), 0);
}

TEST_F(PrintCommandTest, PrinterFailingInTheMiddleStopsTheDumpAndKeepsTheChart) {
    for (const std::string& key : {std::string("P"), kCtrlPKey, kCtrlLKey + "1"}) {
        ASSERT_FALSE(chart());
        const std::vector<uint8_t> drawn = engine.kit().pixels();
        printer.clear_bytes();
        printer.fail_after(2000, 24);
        ASSERT_FALSE(chart(key + "N"));  // the key loop goes on: N turns the page
        EXPECT_EQ(printer.bytes().size(), 2000u) << key;
        EXPECT_FALSE(printer.is_open()) << key;
        EXPECT_TRUE(engine.kit().graphics()) << key;
        EXPECT_EQ(status_row(), command_line(2)) << key;
        EXPECT_EQ(engine.kit().write_mode(), platform::gfx::WriteMode::replace) << key;
        printer.fail_after(1 << 30, 24);
    }
}

TEST_F(PrintCommandTest, EscTypedDuringTheKitDumpStopsItAfterTheStrip) {
    keys.key(PcKey::ch(kCtrlP)).ahead(PcKey::ch(27));
    ASSERT_FALSE(chart());
    const std::string start =
        "\x1b"
        "A\x08\x1b"
        "2\x1b"
        "A\x08";
    const std::string end =
        "\x0c\x1b"
        "A\x0c\x1b"
        "2";
    EXPECT_EQ(printer.bytes().size(), start.size() + 4 + 640 + 2 + end.size());
    EXPECT_EQ(printer.bytes().substr(printer.bytes().size() - end.size()), end);
    EXPECT_TRUE(engine.kit().graphics());  // Esc stopped the dump, not the chart

    // Another key typed meanwhile is not a stop.
    printer.clear_bytes();
    keys.key(PcKey::ch(kCtrlP)).ahead(PcKey::ch('X'));
    ASSERT_FALSE(chart());
    EXPECT_EQ(printer.bytes().size(), start.size() + 60 * (4 + 640 + 2) + end.size());
}

TEST_F(PrintCommandTest, OnlyThePrintKeysPrint) {
    keys.ext(80);  // Down has P's code as its scan code
    keys.text("p");
    ASSERT_FALSE(chart());
    EXPECT_EQ(printer.opens(), 1);  // the lower-case p only

    struct Case {
        ui::KeyResult key;
        std::optional<PrintKind> kind;
    };
    const auto one = [](int code) {
        ui::KeyResult k;
        k.code = k.raw_code = code;
        k.length = 1;
        k.text = std::string(1, static_cast<char>(code));
        return k;
    };
    ui::KeyResult down;
    down.code = 80;
    down.length = 2;
    down.text = std::string{'\0', 'P'};
    const Case cases[] = {
        {one('P'), PrintKind::kDotMatrix}, {one(kCtrlP), PrintKind::kKit},
        {one(kCtrlL), PrintKind::kLaser},  {down, std::nullopt},
        {one('Q'), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(print_kind(c.key), c.kind) << c.key.code;
}

TEST_F(PrintCommandTest, PrintingFromTheCursorMode) {
    cursor::TrendMemory memory;
    engine.commands().add('C', [&](engine::ChartSession& s) {
        cursor::cursor_command(s, memory,
                               [&](const ui::KeyResult& k) { return engine.commands().find(k); });
    });
    const std::string cursor_line = "<\x1b\x1a>Cursor <R>ead <L>ines <O>ff Cursor";

    // Printed, and the cursor mode goes on.
    ASSERT_FALSE(chart("C" + kCtrlLKey + "4"));
    EXPECT_EQ(printer.bytes().substr(0, 7), "\x1b*t 75R");
    EXPECT_EQ(status_row(), cursor_line);

    // A printer that is not ready: its message, then the chart's command line.
    printer.clear_bytes();
    printer.set_state(PrinterState::kNotReady);
    ASSERT_FALSE(chart("CP"));
    EXPECT_EQ(status_row(), "Printer NOT Ready  -  Press ANY Key");
    ASSERT_FALSE(chart("CP "));
    EXPECT_EQ(status_row(), command_line(1));
    EXPECT_EQ(printer.bytes(), "");
}

}  // namespace
}  // namespace zq::chart::print
