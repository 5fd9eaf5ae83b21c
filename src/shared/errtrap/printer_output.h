// Listings to the screen or the printer: the output question, the printer test, the
// "Turn Printer ON" step, paging with a form feed or a pause, the end of print with its
// suffix codes and form-feed question, and the form-feed and line-feed keys.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/printer/printer.h"
#include "shared/ui/ui.h"

namespace zq::errtrap {

struct PrinterSettings {
    int columns = 80;  // the printer channel's line width, 1 to 272
    int lines_per_page = 60;
    bool auto_form_feed = false;
    std::array<int, 3> prefix{};  // codes 0 to 255, sent at the start of a listing
    std::array<int, 3> suffix{};  // sent at its end
    int left_margin = 0;          // the callers indent by it

    // The three characters of the codes, in order.
    std::string prefix_text() const;
    std::string suffix_text() const;
};

// "No Printer Card", "Ready to Print" or "Printer NOT Ready"
std::string_view state_text(platform::PrinterState state);

struct PrinterStatus {
    platform::PrinterState state = platform::PrinterState::kNoCard;
    std::string_view text = "No Printer Card";
    // Set by a test that finds the printer ready or not ready; a test that finds no
    // printer at all leaves it as it was.
    bool ready = false;
};

// Reads the printer's state into `status`.
void test_printer(platform::Printer& printer, PrinterStatus& status);

// Where and how a program asks for the output device.
struct OutputPrompt {
    std::string text = "Output to Printer (Y/N)?: ";
    int row = 18;  // 0: on the status line
    int col = 27;
    bool esc_enter_cancel = false;  // Esc or Enter: back to the menu instead of the screen
};

// How a printer that is not ready is reported when a listing starts.
enum class NotReadyReport {
    kScreen,      // cleared screen, the state text blinking on row 15, a beep, a key
    kStatusLine,  // the state text + " - " + the continue text, a beep, a key after a tone
};

// What the programs' copies of the printing steps differ in.
struct OutputStyle {
    std::string continue_text = "Press <SPACEBAR> to Continue";
    std::string form_feed_prompt = "Form Feed Printer? (Y/N): ";
    bool control_codes = true;  // prefix and suffix codes are sent
    NotReadyReport not_ready = NotReadyReport::kScreen;
};

inline constexpr std::string_view kScreenDevice = "SCRN:";
inline constexpr std::string_view kPrinterDevice = "LPT1:";

// The output state of a program and the channel its listings go through. On the screen
// text is printed at the cursor through the toolkit; on the printer lines end in CR LF
// and a line longer than the printer columns goes on in the next line, as a printer
// channel of that width does. The printer is opened by choose() (or open()) and closed
// by close() or close_quietly(): never held between listings.
class OutputChannel {
  public:
    OutputChannel(ui::Ui& ui, platform::Printer& printer, PrinterSettings settings = {},
                  OutputStyle style = {});
    ~OutputChannel();
    OutputChannel(const OutputChannel&) = delete;
    OutputChannel& operator=(const OutputChannel&) = delete;

    void set_settings(const PrinterSettings& settings) { settings_ = settings; }
    const PrinterSettings& settings() const { return settings_; }
    const PrinterStatus& status() const { return status_; }
    const PrinterStatus& test_printer();

    // The output question and the opening of the channel. false: back to the program
    // menu (cancelled, or a printer that is not ready, which has been reported).
    bool choose(const OutputPrompt& prompt = {});
    // The question alone: sets the printing flag and device. false when cancelled.
    bool ask(const OutputPrompt& prompt = {});
    // The device chosen without asking (a printout too wide for the screen).
    void select(bool printer) { printing_ = printer; }
    // Opens the channel on the chosen device; for the printer: its test (a printer
    // that is not ready is reported and false returned), then its width and prefix.
    bool open();
    // "Turn Printer ON ..." (only when printing): true on Space; false on Esc, which
    // abandons the listing with nothing sent and the channel closed.
    bool printer_on();

    bool printing() const { return printing_; }
    std::string_view device() const { return printing_ ? kPrinterDevice : kScreenDevice; }

    void print(std::string_view text);       // no line end
    void line(std::string_view text = {});   // text and a line end
    void tab(int column);                    // to column (from 1); past it: next line
    void print_line(std::string_view text);  // line(), one more line counted, page check
    void send(std::string_view bytes);       // raw bytes to the printer (images, codes)

    // The line counter of the current page; callers count every line they print,
    // empty lines and headings included.
    int line_count() const { return line_count_; }
    void set_line_count(int n) { line_count_ = n; }
    void add_lines(int n = 1) { line_count_ += n; }
    // When printing and the counter is past the lines per page: a form feed, or the
    // pause, then the counter starts again at 1.
    void page_check();

    // When printing: the suffix codes, then the form-feed question.
    void end_print();
    // End of the listing: the printer is closed and the output is the screen again.
    void close();
    // The same for the error trap and the program menu: never raises.
    void close_quietly() noexcept;

    // The form-feed and line-feed keys: the character goes to a ready printer; otherwise
    // the state text and the continue text on the status line, a tone and a key.
    void form_feed();
    void line_feed();

  private:
    void send_pending();
    void to_printer(std::string_view bytes);
    void printer_text(std::string_view text);
    bool can_print() const { return status_.state == platform::PrinterState::kReady; }
    void report_not_ready();
    void feed_key(char c);

    ui::Ui& ui_;
    platform::Printer& printer_;
    PrinterSettings settings_;
    OutputStyle style_;
    PrinterStatus status_;

    bool printing_ = false;
    int line_count_ = 0;
    int width_ = 80;
    int column_ = 0;       // characters on the printer's current line
    std::string pending_;  // the prefix, sent with the first output
};

}  // namespace zq::errtrap
