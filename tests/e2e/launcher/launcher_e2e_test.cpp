// The real zqquor in a fresh installation, at 80 x 25 under a pseudo-terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "harness.h"
#include "installation.h"

namespace zq::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kProgram = fs::path(ZQ_BIN_DIR) / "zqquor";

class LauncherE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        // Type 2 without a page number: QUORDATA, COLORS and every file whose name begins with
        // "QUOR2-".
        dir_.add_install_files([](const std::string& name) { return is_startup_file(name, 2); });
        // One chart analyzer variant; the launcher only looks for its name.
        testing::put_file(dir_ / "zqplot2", "");
    }

    // Waits for the prompt, so that keys typed next meet a drawn menu. Scripts a test needs in
    // place from the start must be installed before this call. The reference leads into h_ and
    // ends with the next launch.
    Harness& launch() {
        RunOptions o;
        o.argv = {kProgram.string()};
        o.cwd = dir_.root();
        h_.emplace(o);
        EXPECT_TRUE(h_->wait_for_text("Press Indicated Key")) << h_->output();
        return *h_;
    }

    // A stand-in program: a shell script the launcher starts under `name`.
    void install_program(const std::string& name, const std::string& script) {
        dir_.add_script(name, script);
    }

    // Declared before h_ and so destroyed after it: a program still running is killed before its
    // directory is removed.
    Installation dir_{"zqquor-e2e"};
    std::optional<Harness> h_;
};

// Rows and columns count from 1, so (1, 1) is the top left corner and row 25 the bottom line.
struct CellCase {
    int row;
    int col;
    const char* utf8;
    int fg;
};

// Each text stands at its row and column in its foreground colour, on background 1.
void expect_cells(const Harness& h, std::span<const CellCase> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        std::string shown;
        int col = c.col;
        // i counts UTF-8 bytes while col counts cells: "■ [A]" is 7 bytes in 5 cells, so the loop
        // stops after five columns.
        for (size_t i = 0; i < std::string(c.utf8).size(); ++col) {
            const CellView cell = h.cell(c.row, col);
            shown += cell.utf8;
            i += cell.utf8.size();
            // A blank shows no foreground colour.
            if (cell.utf8 != " ") {
                EXPECT_EQ(cell.fg, c.fg) << "column " << col;
            }
            EXPECT_EQ(cell.bg, 1) << "column " << col;
        }
        EXPECT_EQ(shown, c.utf8);
    }
}

TEST_F(LauncherE2e, MenuTextsAtTheirPlacesInTheInstalledColours) {
    Harness& h = launch();
    // Foreground 7 on background 1 from COLORS; highlighted 15.
    const CellCase cases[] = {
        {2, 27, " The KESTRILON QUOR Program ", 15},
        {4, 32, "A", 15},
        {4, 33, "ccess ", 7},
        {7, 34, "STOCKS/OPTIONS", 15},
        {9, 17, "■ [A]", 15},
        {9, 22, "CCESS - MANAGE DATA", 7},
        {17, 17, "■ [E]X", 15},
        {22, 17, "Change:", 7},
        {25, 12, " Press Indicated Key  or  <Esc> to QUIT  or  <?> for Help ", 15},
        {1, 1, "┌", 7},
        {3, 1, "╞", 7},
    };
    // A text is split where its colour changes: "A" at column 32 in 15, then "ccess " from column
    // 33 in 7.
    expect_cells(h, cases);
}

TEST_F(LauncherE2e, ClockRunsOnTheMenu) {
    Harness& h = launch();
    // Code page 437 has one byte per character, so offset 61 is column 62; UTF-8 frame characters
    // would shift it. The 14 bytes are 6 for "Time: " and 8 for the time itself.
    const std::string first = h.row_cp437(4).substr(61, 14);
    ASSERT_EQ(first.substr(0, 6), "Time: ") << h.row_text(4);
    EXPECT_TRUE(h.wait_until(
        [&](const VtScreen& s) { return s.row_cp437(4).substr(61, 14) != first; }, 5000))
        << "the time stayed at " << first;
    EXPECT_EQ(h.row_cp437(4).substr(3, 6), "Date: ");
}

TEST_F(LauncherE2e, HelpPageAndBack) {
    Harness& h = launch();
    h.type("?");
    ASSERT_TRUE(h.wait_for_text("Press Any Key to Continue"));
    EXPECT_EQ(h.row_cp437(1).substr(0, 6), "\xDA\xC4Help");
    // The expected text comes from the installed page, up to its first carriage return, so the
    // test does not depend on the page's wording. On the screen it starts at offset 4, which is
    // column 5.
    const std::string first_line = testing::slurp(dir_ / "QUOR2-1.DOC")
                                       .substr(0, testing::slurp(dir_ / "QUOR2-1.DOC").find('\r'));
    EXPECT_EQ(h.row_cp437(2).substr(4, first_line.size()), first_line);
    h.type("z");
    EXPECT_TRUE(h.wait_for_text("CCESS - MANAGE DATA"));
}

TEST_F(LauncherE2e, ColoursChangedSavedAndShown) {
    Harness& h = launch();
    h.type("C");
    ASSERT_TRUE(h.wait_for_text("Enter Letter for Change:"));
    h.type("A");
    ASSERT_TRUE(h.wait_for_text("Enter Change for <A>:"));
    h.type("4\r");
    ASSERT_TRUE(h.wait_for_text("= 4"));
    h.type("\r");
    // Text and background are awaited together, so a menu not yet redrawn in the new colour does
    // not end the wait.
    ASSERT_TRUE(h.wait_until([](const VtScreen& s) {
        return s.contains("CCESS - MANAGE DATA") && s.cell(9, 22).bg == 4;
    })) << h.row_text(9);
    EXPECT_EQ(h.cell(9, 22).fg, 7);
    // The second line holds the 4 that the cell shows as its background; the foreground stays 7.
    EXPECT_EQ(testing::slurp(dir_ / "COLORS"), " 0 \r\n 4 \r\n 7 \r\n 0 \r\n");
}

TEST_F(LauncherE2e, TimeEntrySetsTheInstallationsClock) {
    Harness& h = launch();
    h.type("T");
    ASSERT_TRUE(h.wait_for_text("Enter New Time (HH:MM):"));
    h.type("10:30\r");
    // The text stops at the tens digit of the seconds, so 10:30:00 to 10:30:09 all match and the
    // running clock does not upset the test.
    EXPECT_TRUE(h.wait_until(
        [](const VtScreen& s) { return s.row_text(4).find("Time: 10:30:0") != std::string::npos; },
        5000))
        << h.row_text(4);
}

TEST_F(LauncherE2e, QuitGivesTheTerminalBack) {
    Harness& h = launch();
    h.send_key(platform::PcKey::ch(27));
    ASSERT_TRUE(h.wait_for_text("Are You Sure? (Y/N):"));
    h.type("y");
    const auto status = h.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 0);
    // Checked after wait_exit, when the final output has reached the emulated screen.
    EXPECT_TRUE(h.restored());
}

TEST_F(LauncherE2e, StartsTheChosenProgram) {
    // The harness watches the launcher's own process, so a 7 there shows that the script's status
    // became the launcher's.
    install_program("zqaccess", "exit 7");
    Harness& h = launch();
    h.type("a");
    const auto status = h.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 7);
    // The script prints nothing, so this text was drawn by the launcher before the start.
    EXPECT_TRUE(h.screen().contains("THE ZQ QUOR ACCESS PROGRAM"));
}

TEST_F(LauncherE2e, TypeChosenFromTwoVariantsIsWrittenBeforeItsProgramStarts) {
    // Each variant keeps the settings file it found and ends with its own status.
    install_program("zqplot2", "cp QUORDATA SEEN2; exit 2");
    install_program("zqplot5", "cp QUORDATA SEEN5; exit 5");
    Harness& h = launch();
    // With zqplot2 and zqplot5 both present, the launcher asks which type is meant.
    h.type("p");
    ASSERT_TRUE(h.wait_for_text("Select One:"));
    const CellCase cases[] = {
        {2, 30, "TYPE OF DATA/ANALYSIS", 15}, {9, 30, "<1> STOCKS/OPTIONS", 7},
        {11, 30, "<2> POINT & FIGURE", 7},    {21, 27, "Select One: ", 7},
        {25, 30, "Press <Esc> to Cancel", 7},
    };
    expect_cells(h, cases);
    h.type("2");
    const auto status = h.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 5);
    // SEEN5 was copied while the script ran, so its content shows that the choice had reached
    // QUORDATA by then. The missing SEEN2 shows that the other variant did not run.
    EXPECT_EQ(testing::slurp(dir_ / "SEEN5"), " 5 \r\nPOINT & FIGURE\r\n");
    EXPECT_FALSE(fs::exists(dir_ / "SEEN2"));
    EXPECT_TRUE(h.screen().contains("THE ZQ QUOR PLOT PROGRAM"));
}

TEST_F(LauncherE2e, MissingProgramIsReportedThenTheMenu) {
    Harness& h = launch();
    h.type("X");
    ASSERT_TRUE(h.wait_for_text("File Not Found"));
    EXPECT_TRUE(h.screen().contains("Error Code: 53"));
    EXPECT_TRUE(h.screen().contains("[ PROBLEM ]"));
    // Any key would do to leave the message; the launcher must then still be running.
    h.type(" ");
    EXPECT_TRUE(h.wait_for_text("CCESS - MANAGE DATA"));
    EXPECT_TRUE(h.running());
}

TEST_F(LauncherE2e, MissingStartupFileIsOneLineAndStatusOne) {
    for (const char* file : {"QUORDATA", "COLORS", "QUOR2-1.DOC"}) {
        SCOPED_TRACE(file);
        const std::string saved = testing::slurp(dir_ / file);
        fs::remove(dir_ / file);
        RunOptions o;
        o.argv = {kProgram.string()};
        o.cwd = dir_.root();
        // Not launch(), which would wait for a menu that does not come.
        Harness h(o);
        const auto status = h.wait_exit();
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(status->code, 1);
        // Searched in the raw output, so the place of the line on the screen does not matter.
        EXPECT_NE(h.output().find(std::string("zqquor: File not found - ") + file),
                  std::string::npos)
            << h.output();
        EXPECT_TRUE(h.restored());
        // Puts the file back byte for byte, so the next round lacks only its own file.
        std::ofstream(dir_ / file, std::ios::binary) << saved;
    }
}

TEST_F(LauncherE2e, MissingStartupFileAfterAHandOverStillRestores) {
    // The program started takes over the full screen, then finds its files missing.
    install_program("zqaccess", "rm -f QUORDATA\nexec '" + kProgram.string() + "'");
    Harness& h = launch();
    h.type("A");
    const auto status = h.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 1);
    EXPECT_NE(h.output().find("zqquor: File not found - QUORDATA"), std::string::npos);
    EXPECT_TRUE(h.restored());
}

TEST_F(LauncherE2e, WithoutATerminalOneLineAndFailure) {
    // popen instead of the harness: input is /dev/null and both output streams go to a pipe, so no
    // standard stream is a terminal.
    const std::string cmd =
        "cd '" + dir_.root().string() + "' && '" + kProgram.string() + "' </dev/null 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[256];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    const int status = ::pclose(p);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    // rfind limited to position 0 matches only at the start. With exactly one newline in the whole
    // output, the message is a single line.
    EXPECT_EQ(out.rfind("zqquor: ", 0), 0u) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}

}  // namespace
}  // namespace zq::e2e
