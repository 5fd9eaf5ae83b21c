/*
 * Drives an OutputChannel against an in-memory console and printer and checks the exact bytes
 * sent, the text shown and the prompts asked. A test queues its keys first and then calls the
 * channel; a whole listing runs choose, printer_on, the lines, end_print and close in that order.
 * Key reads pass through PromptLog, which notes the status line before the scripted key is handed
 * out, so the sequence of prompts can be compared too. The cases of a table-driven test share one
 * fixture, so the loops reset whatever they are about to check.
 */
#include "shared/errtrap/printer_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/printer/printer.h"
#include "ui_fixture.h"

namespace zq::errtrap {
namespace {

using platform::PcKey;
using platform::PrinterState;

// Keys from a script; at every wait it notes what the status line asked.
class PromptLog : public platform::KeySource {
  public:
    // A timeout of 0 is a mere poll and is not noted. The status line is copied before the key is
    // fetched, so a prompt is on record even when the script has run out and the read throws.
    std::optional<PcKey> read(int timeout_ms) override {
        if (timeout_ms != 0 && mem) {
            std::string s = mem->row_text(25);
            // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
            // string is erased and the wait is logged as an empty string.
            s.erase(s.find_last_not_of(' ') + 1);
            s.erase(0, s.find_first_not_of(' '));
            waits.push_back(s);
        }
        return script.read(timeout_ms);
    }
    platform::ScriptedKeys script;
    // Null until the body of the fixture constructor runs, because the console it points into is
    // built after this object. Reads before then are passed on without a note.
    const platform::TextMemory* mem = nullptr;
    std::vector<std::string> waits;
};

constexpr std::string_view kOn = "Turn Printer ON and Press <SPACEBAR> to Print - <Esc> to Cancel";
constexpr std::string_view kPause = "Press <SPACEBAR> to Continue";
constexpr std::string_view kFormFeedQuestion = "Form Feed Printer? (Y/N):";

class PrinterOutputTest : public ::testing::Test {
  public:
    PrinterOutputTest() { log.mem = &console.mem(); }

    PrinterOutputTest& keys(std::string_view k) {
        log.script.text(k);
        return *this;
    }
    std::string row(int r) const {
        std::string s = console.mem().row_text(r);
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
    // Runs until done or out of keys; true when it finished with every key used.
    template <class F>
    bool run(F&& f) {
        // Running out of keys gives false, and so do keys left over, so true means the code asked
        // for exactly as many keys as were queued. Other exceptions pass through to the test.
        try {
            f();
        } catch (const platform::ScriptedKeys::ScriptEnded&) {
            return false;
        }
        return log.script.empty();
    }
    // A whole printed listing as a program runs it.
    void listing(int lines) {
        // Giving up at either prompt skips the rest, including close, so a cancelled printer_on
        // has to leave the channel idle by itself.
        if (!out.choose() || !out.printer_on()) return;
        for (int i = 1; i <= lines; ++i) out.print_line("L" + std::to_string(i));
        out.end_print();
        out.close();
    }
    static std::string lines_bytes(int from, int to) {
        std::string s;
        for (int i = from; i <= to; ++i) s += "L" + std::to_string(i) + "\r\n";
        return s;
    }

    // Members are built in the order written here: the console takes the log, the ui takes the
    // console and clock, and the channel takes the ui, printer and settings. Moving one above
    // something it depends on would hand out an object that is not yet constructed.
    PromptLog log;
    zq::testing::TestClock clock{zq::testing::kTestNow};
    platform::Console console{log, nullptr};
    ui::Ui ui{console, clock};
    platform::MemoryPrinter printer;
    PrinterSettings settings{.lines_per_page = 60, .prefix = {27, 64, 0}, .suffix = {18, 20, 0}};
    OutputChannel out{ui, printer, settings};
    // The same three bytes as in the settings (27 is Esc, 64 is '@'). The explicit length keeps
    // the final zero byte, which a plain C string conversion would drop; the printer is expected
    // to receive it.
    const std::string prefix = std::string("\x1b@\0", 3);
    const std::string suffix = std::string("\x12\x14\0", 3);
};

TEST_F(PrinterOutputTest, PagingPausesOrFeedsOncePerFullPage) {
    struct Case {
        int lines;
        bool auto_form_feed;
        std::string pause_keys;
        std::string printed;
    };
    const std::vector<Case> cases = {
        {60, false, "", lines_bytes(1, 60)},
        {61, false, " ", lines_bytes(1, 61)},
        {121, false, "  ", lines_bytes(1, 121)},
        {61, true, "", lines_bytes(1, 61) + "\f"},
        {121, true, "", lines_bytes(1, 61) + "\f" + lines_bytes(62, 121) + "\f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + (c.auto_form_feed ? " auto" : " pause"));
        printer.clear_bytes();
        log.waits.clear();
        ui.clear();
        settings.auto_form_feed = c.auto_form_feed;
        out.set_settings(settings);
        // Starts every case at the top of a page, whatever count the previous listing left behind.
        out.set_line_count(0);
        // Y answers the output question, the space confirms that the printer is on, the pause keys
        // serve the page breaks, and N declines the form feed at the end.
        keys("Y ").keys(c.pause_keys).keys("N");
        ASSERT_TRUE(run([&] { listing(c.lines); }));

        // The first entry is empty because the output question stands on row 18, leaving the
        // status line blank during that wait.
        std::vector<std::string> want = {"", std::string(kOn)};
        for (size_t i = 0; i < c.pause_keys.size(); ++i) want.emplace_back(kPause);
        want.emplace_back(kFormFeedQuestion);
        EXPECT_EQ(log.waits, want);
        EXPECT_EQ(printer.bytes(), prefix + c.printed + suffix);
        EXPECT_FALSE(printer.is_open());
    }
}

TEST_F(PrinterOutputTest, AfterAPauseTheListingShowsHowToStop) {
    settings.lines_per_page = 2;
    out.set_settings(settings);
    // One key each for the output question, the printer-on prompt and the single pause after the
    // third line.
    keys("Y").keys(" ").keys(" ");
    ASSERT_TRUE(run([&] {
        ASSERT_TRUE(out.choose());
        ASSERT_TRUE(out.printer_on());
        for (int i = 1; i <= 3; ++i) out.print_line("x");
    }));
    EXPECT_EQ(row(25).substr(row(25).find_first_not_of(' ')), "Press ANY Key to STOP");
    // The third line exceeded the limit of 2 and set off the pause; the count then restarts at 1,
    // not 0.
    EXPECT_EQ(out.line_count(), 1);
}

TEST_F(PrinterOutputTest, PrinterThatCannotPrintGetsNothing) {
    struct Case {
        PrinterState state;
        NotReadyReport report;
        std::string text;
    };
    const std::vector<Case> cases = {
        {PrinterState::kNoCard, NotReadyReport::kScreen, "No Printer Card"},
        {PrinterState::kNotReady, NotReadyReport::kScreen, "Printer NOT Ready"},
        {PrinterState::kNotReady, NotReadyReport::kStatusLine, "Printer NOT Ready"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        OutputChannel channel(ui, printer, settings, OutputStyle{.not_ready = c.report});
        // An earlier test found it ready: the flag stays set without a card, but
        // nothing may be printed either way.
        printer.set_state(PrinterState::kReady);
        channel.test_printer();
        // The state changes after the successful test, so choose passes only if it tests the
        // printer again instead of relying on the flag found earlier.
        printer.set_state(c.state);
        ui.clear();
        log.waits.clear();
        int beeps = console.beeps();
        // The space dismisses the message, which is shown inside choose before it returns false.
        keys("Y").keys(" ");
        ASSERT_TRUE(run([&] { EXPECT_FALSE(channel.choose()); }));
        EXPECT_EQ(channel.status().text, c.text);
        EXPECT_EQ(channel.status().ready, c.state == PrinterState::kNoCard);
        if (c.report == NotReadyReport::kScreen) {
            std::string shown = row(15);
            EXPECT_EQ(shown.substr(shown.find_first_not_of(' ')), c.text);
            // Bit 7 of a text-mode attribute byte is the blink bit.
            EXPECT_TRUE(console.mem().at(15, 41).attr & 0x80) << "blinking";
            EXPECT_EQ(log.waits.back(), kPause);
        } else {
            EXPECT_EQ(row(15), "");
            EXPECT_EQ(log.waits.back(), c.text + " - " + std::string(kPause));
        }
        EXPECT_EQ(console.beeps(), beeps + 1);
        EXPECT_FALSE(channel.printing());
        // The printer is shared by all cases and its open count is not reset, so 0 here means that
        // no case so far has opened it.
        EXPECT_EQ(printer.opens(), 0);
        EXPECT_EQ(printer.bytes(), "");
    }
}

TEST_F(PrinterOutputTest, ReadyFlagFollowsTheTests) {
    struct Step {
        PrinterState state;
        bool ready;
        std::string_view text;
    };
    // The order matters, since one status object is carried through all steps. A missing card
    // changes the text but leaves the flag alone: it stays false at first, stays true after the
    // ready step, and stays false again after the not-ready step.
    const std::vector<Step> steps = {
        {PrinterState::kNoCard, false, "No Printer Card"},
        {PrinterState::kReady, true, "Ready to Print"},
        {PrinterState::kNoCard, true, "No Printer Card"},
        {PrinterState::kNotReady, false, "Printer NOT Ready"},
        {PrinterState::kNoCard, false, "No Printer Card"},
    };
    PrinterStatus status;
    for (const Step& s : steps) {
        printer.set_state(s.state);
        test_printer(printer, status);
        EXPECT_EQ(status.ready, s.ready) << s.text;
        EXPECT_EQ(status.text, s.text);
    }
}

TEST_F(PrinterOutputTest, EndOfPrintSendsSuffixWhateverTheFormFeedAnswer) {
    struct Case {
        std::string answer;
        std::string tail;
    };
    // The suffix goes out before the form feed, and Esc at the question counts as no.
    const std::vector<Case> cases = {{"N", suffix}, {"y", suffix + "\f"}, {"\x1b", suffix}};
    for (const Case& c : cases) {
        printer.clear_bytes();
        keys("Y ").keys(c.answer);
        ASSERT_TRUE(run([&] { listing(1); }));
        EXPECT_EQ(printer.bytes(), prefix + "L1\r\n" + c.tail) << c.answer;
    }
}

TEST_F(PrinterOutputTest, EscAtTurnPrinterOnAbandonsWithoutOutput) {
    int beeps = console.beeps();
    // The x is refused with a beep and the prompt is asked again, hence two identical waits; Esc
    // then gives up. Not even the prefix may have been sent by then.
    keys("Y").keys("x\x1b");
    ASSERT_TRUE(run([&] { listing(5); }));
    EXPECT_EQ(console.beeps(), beeps + 1);  // the other key
    EXPECT_EQ(log.waits, (std::vector<std::string>{"", std::string(kOn), std::string(kOn)}));
    EXPECT_EQ(printer.bytes(), "");
    EXPECT_FALSE(printer.is_open());
    EXPECT_FALSE(out.printing());
}

TEST_F(PrinterOutputTest, OutputQuestionChoosesTheDevice) {
    struct Case {
        std::string key;
        OutputPrompt prompt;
        bool goes_on;
        bool printing;
    };
    const OutputPrompt cancelling{
        .text = " Output to Printer? (Y/N): ", .row = 0, .esc_enter_cancel = true};
    // Without esc_enter_cancel, Esc means the same as N: the listing goes on, to the screen. With
    // it, Esc and Enter make choose return false, so the caller must stop.
    const std::vector<Case> cases = {
        {"Y", {}, true, true},
        {"y", {}, true, true},
        {"N", {}, true, false},
        {"\x1b", {}, true, false},
        {"Y", cancelling, true, true},
        {"\r", cancelling, false, false},
        {"\x1b", cancelling, false, false},
    };
    for (const Case& c : cases) {
        // The key is traced as a number, so that control keys stay readable: Enter appears as 13
        // and Esc as 27.
        SCOPED_TRACE(c.prompt.text + " key " + std::to_string(c.key[0]));
        ui.clear();
        out.close();
        keys(c.key);
        ASSERT_TRUE(run([&] { EXPECT_EQ(out.choose(c.prompt), c.goes_on); }));
        EXPECT_EQ(out.printing(), c.printing);
        EXPECT_EQ(out.device(), c.printing ? "LPT1:" : "SCRN:");
        if (c.prompt.row == 18) {
            EXPECT_EQ(console.mem().text(18, 27, 26), "Output to Printer (Y/N)?: ");
        }
    }
    // The key shows after the question.
    ui.clear();
    out.close();
    keys("n");
    ASSERT_TRUE(run([&] { out.choose(); }));
    // The question fills 26 columns from column 27, that is 27 to 52, so the echoed key lands in
    // column 53.
    EXPECT_EQ(console.mem().text(18, 53, 1), "n");
    EXPECT_EQ(out.line_count(), 0);
}

TEST_F(PrinterOutputTest, PrinterLinesWrapAtThePrinterColumns) {
    struct Case {
        int columns;
        std::string text;
        std::string printed;
    };
    // A line that exactly fills the width gets one line end and no empty line after it. In the Esc
    // case the E does take a column, so only nine digits fit beside it. Widths are capped at 272,
    // so 300 characters split into 272 and 28. The literals are split after the hex escapes
    // because a following E or digit would otherwise be read as part of the escape.
    const std::vector<Case> cases = {
        {10, "0123456789", "0123456789\r\n"},
        {10, "0123456789abcdefghijKLMNO", "0123456789\r\nabcdefghij\r\nKLMNO\r\n"},
        // Control codes take no column.
        {10,
         "\x1b"
         "E0123456789",
         "\x1b"
         "E012345678\r\n9\r\n"},
        {10,
         "\x0f"
         "0123456789",
         "\x0f"
         "0123456789\r\n"},
        {1, "ab", "a\r\nb\r\n"},
        // A carriage return starts the line again (overprinting).
        {10, "abcdefgh\rABCDEFGHIJ", "abcdefgh\rABCDEFGHIJ\r\n"},
        {400, std::string(300, 'x'),
         std::string(272, 'x') + "\r\n" + std::string(28, 'x') + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        settings.columns = c.columns;
        settings.prefix = {};
        out.set_settings(settings);
        printer.clear_bytes();
        keys("Y ");
        ASSERT_TRUE(run([&] {
            ASSERT_TRUE(out.choose());
            ASSERT_TRUE(out.printer_on());
        }));
        // Without end_print there is no suffix and no form feed question. The three zero bytes
        // expected below are the empty prefix, which is still sent at its full length.
        out.line(c.text);
        out.close();
        EXPECT_EQ(printer.bytes(), std::string(3, '\0') + c.printed);
    }
}

TEST_F(PrinterOutputTest, TabsLineUpColumnsOnBothDevices) {
    settings.prefix = {};
    out.set_settings(settings);
    keys("Y ");
    ASSERT_TRUE(run([&] {
        ASSERT_TRUE(out.choose());
        ASSERT_TRUE(out.printer_on());
    }));
    // Tab columns count from 1. "No." ends in column 3, so tab(6) adds two spaces; "Date" ends in
    // column 9, so tab(3) has to start a new line and add two spaces before the x.
    auto row_of = [&] {
        out.print("No.");
        out.tab(6);
        out.print("Date");
        out.tab(3);  // already past: next line
        out.print("x");
        out.line();
    };
    row_of();
    out.close();
    EXPECT_EQ(printer.bytes(), std::string(3, '\0') + "No.  Date\r\n  x\r\n");

    ui.clear();
    ui.locate(1, 1);
    keys("N");
    ASSERT_TRUE(run([&] { ASSERT_TRUE(out.choose()); }));
    ui.locate(3, 1);
    row_of();
    EXPECT_EQ(row(3), "No.  Date");
    EXPECT_EQ(row(4), "  x");
    EXPECT_EQ(console.mem().cursor_row, 5);
}

TEST_F(PrinterOutputTest, FeedKeysGoOnlyToAReadyPrinter) {
    struct Case {
        PrinterState state;
        bool form_feed;
        std::string sent;
        std::string status;
    };
    // The feeds work without choose or printer_on, and the printer must be closed again
    // afterwards. A line feed is a bare "\n" with no carriage return.
    const std::vector<Case> cases = {
        {PrinterState::kReady, true, "\f", ""},
        {PrinterState::kReady, false, "\n", ""},
        {PrinterState::kNotReady, true, "", "Printer NOT Ready - Press <SPACEBAR> to Continue"},
        {PrinterState::kNoCard, false, "", "No Printer Card - Press <SPACEBAR> to Continue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent + c.status);
        printer.set_state(c.state);
        printer.clear_bytes();
        log.waits.clear();
        int tones = console.tones();
        // A key is queued only where a message has to be dismissed; a ready printer must not wait
        // at all.
        if (!c.status.empty()) keys(" ");
        ASSERT_TRUE(run([&] { c.form_feed ? out.form_feed() : out.line_feed(); }));
        EXPECT_EQ(printer.bytes(), c.sent);
        EXPECT_FALSE(printer.is_open());
        EXPECT_EQ(log.waits, c.status.empty() ? std::vector<std::string>{}
                                              : std::vector<std::string>{c.status});
        EXPECT_EQ(console.tones(), tones + (c.status.empty() ? 0 : 1));
    }
}

TEST_F(PrinterOutputTest, ScreenListingPrintsAtTheCursorAndNeverPages) {
    settings.lines_per_page = 2;
    out.set_settings(settings);
    keys("N");
    ASSERT_TRUE(run([&] { ASSERT_TRUE(out.choose()); }));
    ASSERT_TRUE(out.printer_on());  // nothing to ask for the screen
    ui.locate(1, 1);
    for (int i = 1; i <= 5; ++i) out.print_line("line " + std::to_string(i));
    // Called outside run, so if end_print asked the form feed question here, the empty script
    // would throw and fail the test.
    out.end_print();
    out.close();
    EXPECT_EQ(row(1), "line 1");
    EXPECT_EQ(row(5), "line 5");
    EXPECT_EQ(printer.opens(), 0);
    EXPECT_TRUE(log.script.empty());
}

TEST_F(PrinterOutputTest, FailureInMidListingLeavesNothingOpen) {
    keys("Y ");
    ASSERT_TRUE(run([&] {
        ASSERT_TRUE(out.choose());
        ASSERT_TRUE(out.printer_on());
    }));
    // The failure is armed only after both prompts have passed, so it strikes while the printer is
    // open and lines are going out.
    printer.fail_after(10, err::kDeviceTimeout);
    try {
        for (int i = 0; i < 10; ++i) out.print_line("a line of text");
        FAIL() << "the printer failure was not raised";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), err::kDeviceTimeout);
    }
    // Nothing catches exceptions here, so the cleanup after a failed print must not raise one of
    // its own.
    out.close_quietly();
    EXPECT_FALSE(printer.is_open());
    EXPECT_FALSE(out.printing());
}

}  // namespace
}  // namespace zq::errtrap
