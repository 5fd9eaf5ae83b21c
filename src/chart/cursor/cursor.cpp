/*
 * Runs the key loop that moves a vertical line over a finished chart, reads out the record under
 * it and draws trend lines through marked points. Each turn draws the cursor if it is not on the
 * screen, waits for a key and, except for the printing keys, takes the cursor off before acting.
 * Because it is drawn in exclusive-or, its position may change only while it is off. Two marks
 * give a slope that is kept in TrendMemory beyond the mode, so a parallel line can be drawn later
 * through a single point.
 */
#include "chart/cursor/cursor.h"

#include <cmath>
#include <string>

#include "chart/engine/chart.h"
#include "chart/engine/layout.h"
#include "shared/number.h"

namespace zq::chart::cursor {

namespace {

using engine::Chart;
using engine::ChartSession;
using engine::kStatusRow;
using engine::kText;
using engine::kValueRow;

constexpr int kBigStep = 10;  // periods of Tab and Shift-Tab
constexpr int kDateRow = 2;
constexpr int kDateBlankColumn = 16;
constexpr int kDateBlankCells = 12;
constexpr int kDateColumn = 18;
constexpr int kCrossHalf = 2;
constexpr int kCursorTopGap = 5;  // the cursor line starts below the top ticks
constexpr int kLeaveVolumeColumn = 20;

// Key codes as the key loop reads them (an extended key gives its scan code).
constexpr int kUp = 72;
constexpr int kLeft = 75;
constexpr int kRight = 77;
constexpr int kDown = 80;
constexpr int kTab = 9;
constexpr int kShiftTab = 15;
constexpr int kCtrlLeft = 115;
constexpr int kCtrlRight = 116;
constexpr int kCtrlP = 16;
constexpr int kCtrlL = 12;

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2.
int round_half_up(float v) {
    return static_cast<int>(std::floor(v + 0.5f));
}

// The length test is needed because the Down key's scan code, 80, is also the letter P.
bool is_print_key(const ui::KeyResult& k) {
    return (k.length == 1 && k.code == 'P') || k.code == kCtrlP || k.code == kCtrlL;
}

class CursorMode {
  public:
    CursorMode(ChartSession& s, TrendMemory& memory, const PrintLookup& print)
        : s_(s), c_(s.chart), memory_(memory), print_(print) {}

    void run();

  private:
    enum class After { kStay, kLeave, kCommandLine };

    void start();
    void show_status();
    void toggle_cursor();
    void show_headings();
    void readout();
    void start_lines();
    void mark();
    void draw_trend(int x, int y, float slope);
    bool printer_ready();
    After print(const ui::KeyResult& k);
    After form_feed();
    void move_to(int x);
    void leave();

    // The results chart is drawn with one panel whatever setting A says, so the cursor must take A
    // as 1 there as well, or it would offer volume that is not shown.
    int setting(char letter) const {
        if (letter == 'A' && s_.context.state.results_mode) return 1;
        return static_cast<int>(s_.context.state.files.chart.setting(letter));
    }
    int left() const { return c_.geometry().plot_left; }
    int top() const { return c_.layout().top + kCursorTopGap; }
    int bottom() const { return c_.layout().bottom; }
    // Turns the column back into a record number: at 4 pixels a period, 12 pixels right of the
    // plot's left edge is record 3.
    int record() const { return (x_ - left()) / c_.ppp(); }
    bool open_interest_shown() const {
        return setting('A') == 2 && c_.table().roles.open_interest != 0 && setting('F') == 1;
    }
    std::string volume_caption() const { return c_.table().roles.volume ? "VOL" : ""; }

    ChartSession& s_;
    Chart& c_;
    TrendMemory& memory_;
    const PrintLookup& print_;

    int x_ = 0;
    int y_ = 0;
    // Once R sets it, the readout follows each move until start() clears it.
    bool read_ = false;
    bool lines_ = false;
    bool cross_ = false;
    int marks_ = 0;
    // The first marked point, meaningful only while marks_ is 1.
    int mark_x_ = 0;
    int mark_y_ = 0;
    // What of the cursor is on the screen (drawn in exclusive-or, so drawn again to go).
    bool shown_ = false;
    bool cross_shown_ = false;
};

// Used on entry and again after every trend line, so drawing a line ends both line mode and
// reading and puts the cursor back at the middle record. It leaves shown_ alone, so the cursor
// must be off the screen when this is called.
void CursorMode::start() {
    read_ = false;
    lines_ = false;
    cross_ = false;
    marks_ = 0;
    x_ = engine::record_x(c_.geometry(), c_.ppp(), c_.table().n / 2);
    y_ = bottom() / 2;
    show_status();
}

void CursorMode::show_status() {
    if (!lines_) {
        c_.status("<\x1b\x1a>Cursor <R>ead <L>ines <O>ff Cursor");
        return;
    }
    c_.status("Cursor: <\x18\x19\x1a\x1b>  <M>ark #" + std::to_string(marks_ + 1) + " " +
              (memory_.channel ? "<E>qual" : "<0>Exit"));
}

// Erasing repeats the cross as it was drawn, from cross_shown_, not as cross_ now asks for it;
// otherwise a change between the two calls would leave pixels behind. Drawing mode 0 is put back
// for the plain text and lines that follow.
void CursorMode::toggle_cursor() {
    platform::gfx::Kit& kit = c_.kit();
    const int colour = c_.colour(kText);
    kit.set_drawing(2);
    kit.line(x_, top(), x_, c_.layout().axis, colour);
    const bool cross = shown_ ? cross_shown_ : cross_;
    if (cross) kit.line(x_ - kCrossHalf, y_, x_ + kCrossHalf, y_, colour);
    kit.set_drawing(0);
    shown_ = !shown_;
    cross_shown_ = shown_ && cross;
}

void CursorMode::show_headings() {
    c_.blank_row(kValueRow);
    c_.text("Close", kValueRow, 2);
    c_.text("High", kValueRow, 10);
    c_.text("Low", kValueRow, 18);
    if (setting('A') == 2) {
        const std::string caption = volume_caption();
        c_.text(caption.empty() ? "   " : caption, kValueRow, 26);
        if (open_interest_shown()) c_.text("O/I", kValueRow, 33);
    }
}

// Writes over the status row, so the key hints disappear while reading is on. The headings stand
// one row group apart, in the value row, and are written once by show_headings().
void CursorMode::readout() {
    const RecordTable& t = c_.table();
    const int r = record();
    c_.blank_row(kStatusRow);
    c_.text(engine::short_form(t.at(r, t.roles.close)), kStatusRow, 1);
    c_.text(engine::short_form(t.at(r, t.roles.high)), kStatusRow, 9);
    c_.text(engine::short_form(t.at(r, t.roles.low)), kStatusRow, 17);
    // Without a volume column there is no volume to show (its role names the work column).
    if (setting('A') == 2 && t.roles.volume)
        c_.text(engine::short_form(t.at(r, t.roles.volume)), kStatusRow, 25);
    // Open interest and the overlay's value share column 33, and open interest goes first.
    if (open_interest_shown()) {
        c_.text(engine::short_form(t.at(r, t.roles.open_interest)), kStatusRow, 33);
    } else if (c_.overlay.periods != 0 && r <= t.n - c_.overlay.shift) {
        // The overlay is drawn shifted left: the value at the cursor's x is a later one.
        c_.text(c_.overlay.last_entry, kValueRow, 33);
        // With 100 records and a shift of 5, record 95 shows entry 100, the last there is; the
        // test above keeps later records from reading past it.
        c_.text(engine::short_form(t.at(r + c_.overlay.shift, kWorkColumn)), kStatusRow, 33);
    }
    const int offset = c_.geometry().text_offset();
    // Clears the old date before the new one is written. The date uses the ticker's row, which
    // leave() restores.
    c_.text(std::string(kDateBlankCells, '\0'), kDateRow, kDateBlankColumn + offset,
            engine::kBackground);
    // The cursor can stand on a period beyond the last record; the date then stays blank.
    if (r <= t.n) c_.text(num::str(t.date(r)), kDateRow, kDateColumn + offset);
}

// Leaves memory_.channel as it is, so a slope from an earlier use can be drawn with E straight
// away.
void CursorMode::start_lines() {
    marks_ = 0;
    lines_ = true;
    cross_ = true;
    show_status();
}

void CursorMode::mark() {
    // Also keeps x2 - x1 from being zero in the slope below. The first mark stays in force.
    if (marks_ == 1 && x_ == mark_x_) return;  // no line can run through one column
    platform::gfx::Kit& kit = c_.kit();
    const int colour = c_.colour(kText);
    // Drawn in the plain mode, so these ticks on the x axis and both side axes stay when the
    // cursor moves on.
    kit.point(x_, c_.layout().axis - 1, colour);
    kit.point(left(), y_, colour);
    kit.point(c_.geometry().right_axis + 1, y_, colour);
    s_.ui.tone();
    if (marks_ == 0) {
        marks_ = 1;
        mark_x_ = x_;
        mark_y_ = y_;
        // Starting a new line withdraws the old slope: E does nothing until the second mark has
        // given a new one.
        memory_.channel = false;
        show_status();
        return;
    }
    c_.status("working");
    int x1 = mark_x_, y1 = mark_y_, x2 = x_, y2 = y_;
    // trend_segment() extends a line only to the right, so it must start from the left point.
    // Swapping both points leaves the slope the same.
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // Rows count downwards, so a rising line is negative: from (100, 80) to (140, 60) it is -20 /
    // 40 = -0.5.
    const float slope = static_cast<float>(y2 - y1) / static_cast<float>(x2 - x1);
    draw_trend(x1, y1, slope);
}

// Shared by the second mark and by E, which passes the cursor's own point with the remembered
// slope. Ends in start(), so L must be pressed again before another line.
void CursorMode::draw_trend(int x, int y, float slope) {
    const Segment line = trend_segment(x, y, slope, c_.geometry().right_axis, top(), bottom());
    c_.kit().line(line.x1, line.y1, line.x2, line.y2, c_.colour(kText));
    memory_.slope = slope;
    memory_.channel = true;
    start();
}

bool CursorMode::printer_ready() {
    return s_.context.output.test_printer().state == platform::PrinterState::kReady;
}

// The lookup may be empty or find nothing; a ready printer then gives only a tone. kCommandLine
// tells run() to end the mode, since the command line is back on the screen.
CursorMode::After CursorMode::print(const ui::KeyResult& k) {
    const engine::ChartCommand* command = print_ ? print_(k) : nullptr;
    if (!printer_ready()) {
        // The print command reports the printer itself and goes back to the command line.
        if (command) {
            (*command)(s_);
        } else {
            const auto& status = s_.context.output.test_printer();
            c_.status(std::string(status.text) + "  -  Press ANY Key");
            s_.ui.beep();
            s_.key();
            c_.show_command_line();
        }
        return After::kCommandLine;
    }
    if (command) {
        (*command)(s_);
    } else {
        s_.ui.tone();
    }
    show_status();
    return After::kStay;
}

// A printer that is not ready ends the mode just as print() does. Otherwise the form feed is sent
// only if the channel opens, and the channel is closed either way.
CursorMode::After CursorMode::form_feed() {
    errtrap::OutputChannel& out = s_.context.output;
    const errtrap::PrinterStatus& status = out.test_printer();
    if (status.state != platform::PrinterState::kReady) {
        c_.status(std::string(status.text) + "  -  Press ANY Key");
        s_.ui.beep();
        s_.key();
        c_.show_command_line();
        return After::kCommandLine;
    }
    out.select(true);
    if (out.open()) out.send("\f");
    out.close();
    return After::kStay;
}

// Steps past an end land on the first or last record, however large the step. Moving right wraps
// only after the last period, but moving left from record 1 goes to record n, so periods without
// records are skipped on that side.
void CursorMode::move_to(int x) {
    const int ppp = c_.ppp();
    if (x > left() + c_.periods() * ppp) {
        x = left() + ppp;
    } else if (x < left() + ppp) {
        x = left() + c_.table().n * ppp;
    }
    x_ = x;
}

// Puts back the ticker and last values that the readout replaced. The cursor itself must already
// be erased, as run() does before calling this.
void CursorMode::leave() {
    const RecordTable& t = c_.table();
    const int offset = c_.geometry().text_offset();
    c_.text(std::string(kDateBlankCells, '\0'), kDateRow, kDateBlankColumn + offset,
            engine::kBackground);
    c_.text_centred(t.ticker, kDateRow);
    c_.blank_row(kValueRow);
    c_.text("Last:" + engine::million_form(t.at(t.n, t.roles.close)), kValueRow, 1);
    if (t.roles.volume) {
        c_.text(volume_caption() + ":" + engine::million_form(t.at(t.n, t.roles.volume)), kValueRow,
                kLeaveVolumeColumn);
    }
    lines_ = false;
    cross_ = false;
    marks_ = 0;
    c_.show_command_line();
}

void CursorMode::run() {
    start();
    for (;;) {
        // After a print key the cursor is still drawn, and a second toggle would remove it.
        if (!shown_) toggle_cursor();
        if (read_) readout();
        const ui::KeyResult k = s_.key();

        // Printing takes the chart with the cursor on it.
        if (is_print_key(k) || k.is('^')) {
            const After after = k.is('^') ? form_feed() : print(k);
            if (after == After::kCommandLine) return;  // the cursor stays drawn
            continue;
        }
        // From here on the cursor is off the screen, so the branches below may change x_, y_ and
        // cross_ freely; the next turn draws it at its new place.
        toggle_cursor();

        if (lines_) {
            if (k.is('M')) {
                mark();
                continue;
            }
            if (k.code == 'E' && memory_.channel) {
                draw_trend(x_, y_, memory_.slope);
                continue;
            }
            if (k.code == kUp || k.is('8')) {
                // Wraps between top() and bottom(), so the marked row stays inside the range that
                // trend_segment() clips to.
                y_ = y_ - 1 < top() ? bottom() : y_ - 1;
                continue;
            }
            if ((k.code == kDown && k.length == 2) || k.is('2')) {
                y_ = y_ + 1 > bottom() ? top() : y_ + 1;
                continue;
            }
        }

        // Line mode reaches this point too, so moving sideways, R and the leave keys work the same
        // there.
        const int ppp = c_.ppp();
        if (k.code == 'L') {
            start_lines();
        } else if (k.code == 'R') {
            read_ = true;
            show_headings();
        } else if (k.code == kRight || k.is('6')) {
            move_to(x_ + ppp);
        } else if (k.code == kLeft || k.is('4')) {
            move_to(x_ - ppp);
        } else if (k.raw_code == kTab || k.raw_code == kCtrlRight) {
            move_to(x_ + kBigStep * ppp);
        } else if (k.raw_code == kShiftTab || k.raw_code == kCtrlLeft) {
            move_to(x_ - kBigStep * ppp);
        } else if (k.code == 'O' || k.code == '0' || k.code == '\b' || k.code == ' ' ||
                   k.code == '\r' || k.code == '\x1b') {
            // A key that matches no branch falls through, and the loop simply draws the cursor
            // again.
            leave();
            return;
        }
    }
}

}  // namespace

// Finds the row at the right axis first and shortens the line only if that row is out of range.
// From (100, 80) with slope -0.5, right axis 300 and top 20, the row would be -20, so the line
// ends at row 20 and column 100 + (20 - 80) / -0.5 = 220. The start must lie between top and
// bottom.
Segment trend_segment(int x, int y, float slope, int right_axis, int top, int bottom) {
    Segment s{x, y, right_axis, 0};
    float y_end = static_cast<float>(y) + static_cast<float>(right_axis - x) * slope;
    if (y_end < static_cast<float>(top) || y_end > static_cast<float>(bottom)) {
        y_end = static_cast<float>(y_end < static_cast<float>(top) ? top : bottom);
        // A level line from a row in range never gets here, so slope is not zero in this division.
        s.x2 = round_half_up(static_cast<float>(x) + (y_end - static_cast<float>(y)) / slope);
    }
    s.y2 = round_half_up(y_end);
    return s;
}

void cursor_command(engine::ChartSession& session, TrendMemory& memory, const PrintLookup& print) {
    if (!session.chart.has_price()) {
        session.refuse();  // no scale and no records to read
        return;
    }
    CursorMode(session, memory, print).run();
}

void add_cursor(const std::shared_ptr<engine::ChartEngine>& engine) {
    // The engine owns the table this command lives in, so a plain pointer cannot dangle.
    engine::ChartEngine* owner = engine.get();
    // Held by the command's lambda, so the slope lasts from one use of C to the next.
    auto memory = std::make_shared<TrendMemory>();
    PrintLookup print = [owner](const ui::KeyResult& k) { return owner->commands().find(k); };
    engine->commands().add(
        'C', [memory, print](engine::ChartSession& s) { cursor_command(s, *memory, print); });
}

}  // namespace zq::chart::cursor
