/*
 * Checks the error box that the programs show when something fails, and the trap that leads to it.
 * error_text looks up a message by program style and code, show_problem_box runs the hooks, draws
 * the box and waits for a key, and run_with_trap turns an exception from its body into such a box
 * and returns false, so that the caller can carry on. The box tests queue the dismissing key
 * beforehand and then read the rows, attributes and remaining keys.
 */
#include "shared/errtrap/problem_box.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/printer/printer.h"
#include "shared/errtrap/printer_output.h"
#include "ui_fixture.h"

namespace zq::errtrap {
namespace {

using platform::make_attr;

TEST(ErrorTexts, EachProgramCopyKnowsItsOwnTexts) {
    struct Case {
        const TrapStyle& style;
        int code;
        std::string_view want;
    };
    // An empty result means that the style has no text for that code, which is a valid outcome.
    // The same code can differ between styles: 72 is "Bad Disk" for two of them but "Disk/Drive
    // Not Ready" for the launcher, which also spells "Not" differently, so the tables cannot
    // simply be merged.
    const std::vector<Case> cases = {
        {kExportTrap, 24, "Device Timeout"},
        {kExportTrap, 25, "Device Hardware Problem - Check Cables and Connections"},
        {kExportTrap, 53, "File Not Found"},
        {kExportTrap, 61, "Disk Full"},
        {kExportTrap, 68, "Device Unavailable"},
        {kExportTrap, 69, ""},
        {kExportTrap, 70, "Disk/Drive NOT Ready"},
        {kExportTrap, 71, "Disk/Drive NOT Ready"},
        {kExportTrap, 72, "Bad Disk"},
        {kExportTrap, 75, "Disk/Drive NOT Ready"},
        {kExportTrap, 76, "Path NOT Found"},
        {kExportTrap, 255, "Disk/Drive NOT Ready"},
        {kExportTrap, 9, ""},
        {kDataManagerTrap, 24, ""},
        {kDataManagerTrap, 72, "Bad Disk"},
        {kDataManagerTrap, 25, "Device Hardware Problem - Check Cables and Connections"},
        {kLauncherTrap, 53, "File Not Found"},
        {kLauncherTrap, 71, "Disk/Drive Not Ready"},
        {kLauncherTrap, 72, "Disk/Drive Not Ready"},
        {kLauncherTrap, 61, ""},
        {kDownloaderTrap, 53, ""},
        {kChartTrap, 71, ""},
        {kPerfTrap, 61, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(error_text(c.style, c.code), c.want) << c.style.program << " " << c.code;
}

class ProblemBoxTest : public zq::testing::UiTest {
  protected:
    // Sets the colours that the box body must use; the checks on row 5 expect them as make_attr(7,
    // 1).
    void SetUp() override { ui.set_user_colors(7, 1); }
    // The column where a centred row starts: ROUND((81 - length) / 2).
    static int centred(std::string_view s) {
        // The added 1 makes the integer division round halves up. For 14 characters, 67 / 2 is
        // 33.5 and the code gives 68 / 2 = 34; for 15 characters both give 33.
        return static_cast<int>((81 - static_cast<int>(s.size()) + 1) / 2);
    }
    std::string trimmed(int r) const {
        std::string s = row(r);
        s.erase(0, s.find_first_not_of(' '));
        return s;
    }
};

TEST_F(ProblemBoxTest, EachProgramDrawsItsOwnBox) {
    const uint8_t inverse = make_attr(1, 7);
    const uint8_t bright = make_attr(15, 1);
    struct Case {
        const TrapStyle& style;
        int code;
        int line;
        std::string label_line;
        int label_row;
        std::string text;
        uint8_t title_attr;
        std::string continue_text;
    };
    // The styles differ in the wording and row of the line label, the title colour and the closing
    // prompt. Where the style has no text for the code, row 15 must stay blank while the rest of
    // the box is still drawn.
    const std::vector<Case> cases = {
        {kLauncherTrap, 53, 120, "On Line: 120", 7, "File Not Found", bright,
         "Press Any Key to Continue"},
        {kDataManagerTrap, 61, 7, "Line No. 7", 7, "Disk Full", inverse,
         "Press <SPACEBAR> to Continue"},
        {kDownloaderTrap, 53, 88, "On Line: 88", 7, "", inverse, "Press <SPACEBAR> to Continue"},
        {kChartTrap, 71, 4321, "Line No. 4321", 8, "", inverse, "Press <SPACEBAR> to Continue"},
        {kPerfTrap, 76, 15, "Line No. 15", 7, "", inverse, "Press <SPACEBAR> to Continue"},
        {kExportTrap, 76, 15, "Line No. 15", 7, "Path NOT Found", inverse,
         "Press <SPACEBAR> to Continue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.style.program));
        // Fills the screen with a visible character, so that any row the box fails to clear shows
        // up in the blank-row checks.
        for (int r = 1; r <= 24; ++r) ui.write(std::string(80, '#'), r, 1);
        // An x ends the wait even in the boxes that ask for the space bar.
        keys.key(platform::PcKey::ch('x'));
        show_problem_box(ui, c.style, c.code, c.line);
        EXPECT_TRUE(keys.empty());

        EXPECT_EQ(row(2), std::string(34, ' ') + "[ PROBLEM ]");
        EXPECT_EQ(attr(2, 35), c.title_attr);
        std::string code_line = "Error Code: " + std::to_string(c.code);
        EXPECT_EQ(text(5, centred(code_line), static_cast<int>(code_line.size())), code_line);
        EXPECT_EQ(trimmed(c.label_row), c.label_line);
        EXPECT_EQ(text(c.label_row, centred(c.label_line), static_cast<int>(c.label_line.size())),
                  c.label_line);
        EXPECT_EQ(trimmed(15), c.text);
        EXPECT_EQ(trimmed(25), c.continue_text);
        // Everything else of the screen before is gone.
        for (int r : {1, 3, 4, 6, 9, 10, 14, 16, 24})
            EXPECT_EQ(row(r), "") << "row " << r << "\n" << screen();
        // The label uses row 7 or row 8 depending on the style, and the other of the two must be
        // empty.
        EXPECT_EQ(row(c.label_row == 7 ? 8 : 7), "");
        EXPECT_EQ(attr(5, centred(code_line)), make_attr(7, 1));
    }
}

TEST_F(ProblemBoxTest, ClosesFilesAndLeavesGraphicsBeforeDrawingEvenIfTheyFail) {
    platform::MemoryPrinter printer;
    OutputChannel out(ui, printer);
    keys.key(platform::PcKey::ch('Y')).key(platform::PcKey::ch(' '));
    ASSERT_TRUE(out.choose());
    ASSERT_TRUE(out.printer_on());
    ASSERT_TRUE(printer.is_open());

    std::vector<std::string> order;
    // The first hook throws on purpose: the second must still run, and the box must still be
    // drawn.
    TrapHooks hooks{.to_text_screen =
                        [&] {
                            order.push_back("text screen");
                            throw std::runtime_error("no graphics kit");
                        },
                    .close_files =
                        [&] {
                            // Recording row 2 at this moment proves the order. It still holds
                            // "listing" here, whereas the box puts its title on that row.
                            order.push_back("close " + row(2));
                            out.close_quietly();
                        }};
    ui.write("listing", 2, 1);
    ui.color(12, 4);  // a temporary colour must not colour the box
    keys.key(platform::PcKey::ch(' '));
    show_problem_box(ui, kPerfTrap, err::kDeviceFault, 10, hooks);

    EXPECT_EQ(order, (std::vector<std::string>{"text screen", "close listing"}));
    EXPECT_FALSE(printer.is_open());
    EXPECT_FALSE(out.printing());
    EXPECT_EQ(out.device(), "SCRN:");
    EXPECT_EQ(attr(5, centred("Error Code: 25")), make_attr(7, 1));
    EXPECT_FALSE(mem().cursor_visible);
}

TEST_F(ProblemBoxTest, RunWithTrapShowsWhatTheBodyRaisedAndResumes) {
    // Static, so the lambda below can set it without a capture and the loop can read it
    // afterwards.
    static int raised_at = 0;
    struct Case {
        const char* what;
        std::function<void()> body;
        int code;
        int line;  // 0: the line of the safe point, -1: where it was raised
    };
    const std::vector<Case> cases = {
        {"suite error",
         [] {
             // The raise must stay on the line directly after this one, because the box is
             // expected to show the line of the raise itself. Even a comment between the two would
             // break the test.
             raised_at = __LINE__ + 1;
             zq::raise(err::kDiskFull);
         },
         err::kDiskFull, -1},
        {"out of memory", [] { throw std::bad_alloc(); }, kOutOfMemory, 0},
        {"other failure", [] { throw std::out_of_range("index"); }, kInternalError, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        keys.key(platform::PcKey::ch(' '));
        // The trap call must likewise follow directly. Exceptions of the standard library carry no
        // line number, so the box falls back on the line where run_with_trap was called.
        const int safe_point = __LINE__ + 1;
        EXPECT_FALSE(run_with_trap(ui, kExportTrap, c.body));
        EXPECT_TRUE(keys.empty());
        std::string code_line = "Error Code: " + std::to_string(c.code);
        EXPECT_EQ(trimmed(5), code_line);
        // Maps the markers of the table to real lines: -1 to the recorded raise and 0 to the trap
        // call; another value would be taken literally.
        int line = c.line == -1 ? raised_at : c.line == 0 ? safe_point : c.line;
        EXPECT_EQ(trimmed(7), "Line No. " + std::to_string(line));
    }
}

TEST_F(ProblemBoxTest, ProgramLoopGoesOnAfterTheBox) {
    int rounds = 0;
    bool done = false;
    keys.key(platform::PcKey::ch(' '));
    while (!done) {
        // The first round raises before done is set, so the loop ends only if the trap returns
        // normally and lets the body run again. The single queued key is used up by the first box;
        // the second round must not ask for one.
        run_with_trap(ui, kChartTrap, [&] {
            if (++rounds == 1) zq::raise(err::kFileNotFound);
            done = true;
        });
    }
    EXPECT_EQ(rounds, 2);
    EXPECT_TRUE(keys.empty());

    // A round without an error shows nothing and takes no key.
    ui.write("menu", 1, 1);
    EXPECT_TRUE(run_with_trap(ui, kChartTrap, [] {}));
    EXPECT_EQ(row(1), "menu");
}

TEST_F(ProblemBoxTest, TheEndOfATestScriptIsNotSwallowed) {
    // No key is queued, so the wait in the box exhausts the script. That signal has to escape from
    // show_problem_box, or a test with too few keys would go unnoticed.
    EXPECT_FALSE(run([&] { show_problem_box(ui, kPerfTrap, 5, 1); }));
}

}  // namespace
}  // namespace zq::errtrap
