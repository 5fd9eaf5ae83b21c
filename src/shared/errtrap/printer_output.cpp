/*
 * Sends a listing either to the screen through the toolkit or to the printer as bytes, with
 * printing_ choosing the path. A listing goes through choose(), printer_on(), the printing calls,
 * end_print() and close(), in that order. Its printer bytes pass through to_printer(), which puts
 * the held prefix codes ahead of the first of them. column_ and width_ follow the printer's
 * current line for wrapping and tabs, while line_count_ decides when page_check() breaks the page.
 */
#include "shared/errtrap/printer_output.h"

#include <algorithm>

namespace zq::errtrap {

using platform::PrinterState;

namespace {

constexpr int kMaxColumns = 272;
constexpr int kScreenWidth = 80;
constexpr int kStatusPromptRow = 0;
constexpr int kMessageRow = 15;
constexpr std::string_view kPrinterOn =
    "Turn Printer ON and Press <SPACEBAR> to Print - <Esc> to Cancel";
constexpr std::string_view kStopText = "Press ANY Key to STOP";
constexpr std::string_view kLineEnd = "\r\n";
constexpr char kFormFeed = 12;
constexpr char kLineFeed = 10;

// The result is three characters long whatever the codes, since a code of 0 adds a NUL byte
// instead of ending the text. Only the low eight bits count, so 283 gives 27.
std::string codes_text(const std::array<int, 3>& codes) {
    std::string text;
    for (int c : codes) text += static_cast<char>(static_cast<unsigned char>(c & 255));
    return text;
}

}  // namespace

std::string PrinterSettings::prefix_text() const {
    return codes_text(prefix);
}

std::string PrinterSettings::suffix_text() const {
    return codes_text(suffix);
}

std::string_view state_text(PrinterState state) {
    switch (state) {
        case PrinterState::kReady:
            return "Ready to Print";
        case PrinterState::kNotReady:
            return "Printer NOT Ready";
        case PrinterState::kNoCard:
            break;
    }
    return "No Printer Card";
}

void test_printer(platform::Printer& printer, PrinterStatus& status) {
    status.state = printer.state();
    status.text = state_text(status.state);
    if (status.state == PrinterState::kReady) status.ready = true;
    if (status.state == PrinterState::kNotReady) status.ready = false;
}

OutputChannel::OutputChannel(ui::Ui& ui, platform::Printer& printer, PrinterSettings settings,
                             OutputStyle style)
    : ui_(ui), printer_(printer), settings_(settings), style_(std::move(style)) {}

OutputChannel::~OutputChannel() {
    // The noexcept form, because a destructor may run while another exception is unwinding.
    close_quietly();
}

const PrinterStatus& OutputChannel::test_printer() {
    errtrap::test_printer(printer_, status_);
    return status_;
}

bool OutputChannel::choose(const OutputPrompt& prompt) {
    return ask(prompt) && open();
}

bool OutputChannel::ask(const OutputPrompt& prompt) {
    printing_ = false;
    ui::KeyResult key;
    if (prompt.row == kStatusPromptRow) {
        ui_.status(prompt.text);
        key = ui_.key_wait();
    } else {
        ui_.write(prompt.text, prompt.row, prompt.col);
        // Puts the cursor right behind the question: with the default prompt, column 27 plus 26
        // characters gives column 53.
        ui_.locate(prompt.row, prompt.col + static_cast<int>(prompt.text.size()));
        ui_.show_cursor(true);
        key = ui_.key_echo();
        ui_.show_cursor(false);
    }
    if (prompt.esc_enter_cancel && (key.is(27) || key.is(13))) return false;
    // Any key but Y that gets this far selects the screen, Esc and Enter included when they do not
    // cancel. The line count restarts only for the screen; for the printer neither this method nor
    // open() changes it.
    if (key.is('Y'))
        printing_ = true;
    else
        line_count_ = 0;
    return true;
}

bool OutputChannel::open() {
    column_ = 0;
    pending_.clear();
    if (!printing_) {
        width_ = kScreenWidth;
        return true;
    }
    test_printer();
    // Goes by the state just read, not by status_.ready, which can still be true from an earlier
    // test when no printer card is found now.
    if (!can_print()) {
        // Back to the screen before the report, so that print calls after a failed open() do not
        // reach a printer that was never opened.
        printing_ = false;
        report_not_ready();
        return false;
    }
    printer_.open();
    width_ = std::clamp(settings_.columns, 1, kMaxColumns);
    // The prefix waits for the first output, so that a listing abandoned at "Turn
    // Printer ON" sends nothing at all.
    if (style_.control_codes) pending_ = settings_.prefix_text();
    return true;
}

void OutputChannel::report_not_ready() {
    if (style_.not_ready == NotReadyReport::kStatusLine) {
        ui_.status(std::string(status_.text) + " - " + style_.continue_text);
        ui_.beep();
        ui_.key_tone();
        return;
    }
    ui_.clear();
    ui_.blink();
    ui_.centre(status_.text, kMessageRow);
    ui_.beep();
    ui_.status(style_.continue_text);
    ui_.key_wait();
}

bool OutputChannel::printer_on() {
    if (!printing_) return true;
    while (true) {
        ui_.status(kPrinterOn);
        ui::KeyResult key = ui_.key_wait();
        if (key.is(27)) {
            close_quietly();
            return false;
        }
        if (key.is(' ')) return true;
        ui_.beep();
    }
}

void OutputChannel::send_pending() {
    if (pending_.empty()) return;
    std::string bytes;
    // Emptied before the write, so a write that throws does not cause the prefix to be sent again
    // later.
    bytes.swap(pending_);
    printer_.write(bytes);
}

void OutputChannel::to_printer(std::string_view bytes) {
    send_pending();
    printer_.write(bytes);
}

void OutputChannel::printer_text(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    for (char c : text) {
        auto code = static_cast<unsigned char>(c);
        if (code >= 32) {
            // The line breaks only when a further character arrives. At width 80 the 81st
            // character sends CR LF and lands in column 1, while a line of exactly 80 followed by
            // line() gets a single line end. Codes below 32 pass through without taking a column.
            if (column_ >= width_) {
                out += kLineEnd;
                column_ = 0;
            }
            ++column_;
        } else if (code == 13) {
            column_ = 0;
        }
        out += c;
    }
    to_printer(out);
}

void OutputChannel::print(std::string_view text) {
    if (printing_)
        printer_text(text);
    else
        ui_.print(text);
}

void OutputChannel::line(std::string_view text) {
    if (!text.empty()) print(text);
    if (printing_) {
        to_printer(kLineEnd);
        column_ = 0;
    } else {
        ui_.newline();
    }
}

void OutputChannel::tab(int column) {
    column = std::max(column, 1);
    // The next free column, counted from 1. With 10 characters printed, at is 11, so tab(15) sends
    // 4 blanks and the next character lands in column 15. tab(5) starts a new line first, which is
    // not added to line_count_.
    int at = printing_ ? column_ + 1 : ui_.mem().cursor_col;
    if (column < at) {
        line();
        at = 1;
    }
    if (column > at) print(std::string(static_cast<size_t>(column - at), ' '));
}

void OutputChannel::print_line(std::string_view text) {
    line(text);
    add_lines(1);
    page_check();
}

void OutputChannel::send(std::string_view bytes) {
    // Raw bytes leave column_ alone, so the caller must allow for any movement of the print
    // position they cause.
    if (printing_) to_printer(bytes);
}

void OutputChannel::page_check() {
    // At 60 lines per page a count of 60 passes and 61 breaks. Restarting at 1 instead of 0 leaves
    // 60 more print_line() calls until the next break.
    if (!printing_ || line_count_ <= settings_.lines_per_page) return;
    if (settings_.auto_form_feed) {
        to_printer(std::string_view(&kFormFeed, 1));
    } else {
        ui_.status(style_.continue_text);
        ui_.key_wait();
        ui_.status(kStopText);
    }
    line_count_ = 1;
}

void OutputChannel::end_print() {
    if (!printing_) return;
    // The suffix goes out before the question, whatever the answer. If nothing has been printed
    // yet, to_printer() sends the held prefix just ahead of it. The channel stays open until
    // close().
    if (style_.control_codes) to_printer(settings_.suffix_text());
    if (ui_.yes_no(style_.form_feed_prompt)) to_printer(std::string_view(&kFormFeed, 1));
}

void OutputChannel::close() {
    // The state is reset first, so the output is already the screen again if closing the printer
    // throws.
    printing_ = false;
    pending_.clear();
    column_ = 0;
    if (printer_.is_open()) printer_.close();
}

void OutputChannel::close_quietly() noexcept {
    printing_ = false;
    pending_.clear();
    column_ = 0;
    printer_.close_quietly();
}

void OutputChannel::feed_key(char c) {
    test_printer();
    if (!can_print()) {
        ui_.status(std::string(status_.text) + " - " + style_.continue_text);
        ui_.key_tone();
        return;
    }
    std::string_view byte(&c, 1);
    // During a listing the byte joins the open channel, bypassing to_printer(): a held prefix
    // stays held and column_ does not change. Otherwise the printer is opened for this one byte
    // and closed again, also when the write throws.
    if (printer_.is_open()) {
        printer_.write(byte);
        return;
    }
    printer_.open();
    try {
        printer_.write(byte);
    } catch (...) {
        printer_.close_quietly();
        throw;
    }
    printer_.close();
}

void OutputChannel::form_feed() {
    feed_key(kFormFeed);
}

void OutputChannel::line_feed() {
    feed_key(kLineFeed);
}

}  // namespace zq::errtrap
