// The real zqdial in a temporary installation, at 80 x 25 under a pseudo-terminal: the
// settings screen it opens on, a setting changed and saved for the next start, the
// password kept off the screen, the main menu, and the hand-back to the data manager
// and the launcher.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "harness.h"
#include "installation.h"

namespace zq::e2e {
namespace {

namespace fs = std::filesystem;

// Runs the downloader up to its menus without placing a call, and checks the screen, the settings
// file and the program started at the end. SetUp puts scripts in place of the launcher and the
// data manager; each writes its own name to the file "started", which handed_to() reads once the
// program has ended. launch() stops at the settings screen, and a space or S leads from there to
// the main menu. Settings are altered with change(), which returns to the same screen so that
// calls can follow one another.
const fs::path kProgram = fs::path(ZQ_BIN_DIR) / "zqdial";

// One text expected on the screen. Row and column count from 1, and the colour applies to the
// whole text.
struct CellCase {
    int row;
    int col;
    const char* cp437;
    int fg;  // background 1 and foreground 7 from COLORS; highlighted 15
};

class DownloaderE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        // The settings file and the help pages are installed along with the colours; one test
        // removes a help page again to see the start fail.
        dir_.add_install_files([](const std::string& name) {
            return name == "QUORDATA" || name == "COLORS" || name == "HSSETS" ||
                   name.starts_with("cp-");
        });
        dir_.map_c_drive();
        // The programs it hands back to leave a mark and end.
        for (const char* p : {"zqquor", "zqaccess"})
            dir_.add_script(p,
                            std::string("echo ") + p + " > '" + (dir_ / "started").string() + "'");
    }

    Harness& launch() {
        RunOptions o;
        o.argv = {kProgram.string()};
        o.cwd = dir_.root();
        // Starting again replaces the harness, so a test can launch twice in one installation and
        // see what the first run saved.
        h_.emplace(o);
        EXPECT_TRUE(at_settings()) << h_->output();
        return *h_;
    }
    bool at_settings() { return h_->wait_for_text("Enter LETTER for Change:"); }
    bool at_menu() { return h_->wait_for_text("Select One:"); }

    void expect_cells(const std::vector<CellCase>& cases) {
        // The screen may still be arriving when its first text shows: wait for every text.
        h_->wait_until([&](const VtScreen&) {
            return std::all_of(cases.begin(), cases.end(), [&](const CellCase& c) {
                return h_->row_cp437(c.row).substr(static_cast<size_t>(c.col - 1),
                                                   std::strlen(c.cp437)) == c.cp437;
            });
        });
        // The result of the wait above is not used: after a timeout this loop still runs, and its
        // failures name the text that is missing or wrong.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.cp437);
            const size_t len = std::strlen(c.cp437);
            EXPECT_EQ(h_->row_cp437(c.row).substr(static_cast<size_t>(c.col - 1), len), c.cp437);
            for (int col = c.col; col < c.col + static_cast<int>(len); ++col) {
                const CellView cell = h_->cell(c.row, col);
                // A blank shows no foreground, so just its background is checked.
                if (cell.utf8 != " ") {
                    EXPECT_EQ(cell.fg, c.fg) << "column " << col;
                }
                EXPECT_EQ(cell.bg, 1) << "column " << col;
            }
        }
    }

    // A settings key, the answer typed at its question, back on the settings screen.
    ::testing::AssertionResult change(char key, const std::string& answer) {
        // The question repeats the key, as in "Enter CHANGE for B:", so waiting for it also shows
        // that the right setting was opened.
        h_->type(std::string(1, key));
        if (!h_->wait_for_text(std::string("Enter CHANGE for ") + key + ":"))
            return ::testing::AssertionFailure() << "no question for " << key;
        h_->type(answer + "\r");
        if (!at_settings()) return ::testing::AssertionFailure() << "not back on the screen";
        return ::testing::AssertionSuccess();
    }

    // Gives nothing when the program is still running at the time limit, was ended by a signal or
    // returned a status other than 0; a comparison with a name then fails. The mark is read after
    // the exit, when the script has had its turn. It ends in the line feed that echo adds.
    std::optional<std::string> handed_to() {
        const auto status = h_->wait_exit();
        if (!status || !status->exited || status->code != 0) return std::nullopt;
        return testing::slurp(dir_ / "started");
    }

    // The order matters: members are destroyed in reverse, so the harness goes before its
    // installation.
    Installation dir_{"zqdial-e2e"};
    std::optional<Harness> h_;
};

TEST_F(DownloaderE2e, OpensOnTheSettingsScreenWithTheInstalledDefaults) {
    // The installed file holds the defaults, as the program writes them.
    EXPECT_EQ(testing::slurp(dir_ / "HSSETS"),
              "\"N\"\r\n\"TELENET NUMBER\"\r\n\"USER CODE\"\r\n\"CHARGE CODE\"\r\n"
              "\"PASSWORD\"\r\n\"PRINTER PORT (1 OR 2)\"\r\n\"COMM PORT (1 OR 2)\"\r\n"
              "\"300 OR 1200\"\r\n\"N\"\r\n\"N\"\r\n\"N\"\r\n");
    launch();
    // The password shows one asterisk per character: the default PASSWORD has eight, so eight are
    // expected.
    expect_cells({
        {2, 33, "Program Settings", 15},
        {5, 16, "<A> AutoNet or Telenet Number:", 7},
        {5, 56, "TELENET NUMBER", 7},
        {7, 56, "USER CODE", 7},
        {11, 16, "<D> Password:", 7},
        {11, 56, "********", 7},
        {19, 16, "<H> Use AutoNet (1) or Telenet (2):", 7},
        {21, 56, "N", 7},
        {23, 26, "Enter LETTER for Change:", 7},
        {25, 11, "<SPACEBAR> to Continue  or  S>ave to Disk  or  <?> for Help", 15},
    });
}

TEST_F(DownloaderE2e, SavedSettingsOwnerOnlyAndShownAtTheNextStart) {
    launch();
    // The comma in this answer tests that the value stays whole inside its quotes, both in the
    // file and when it is read back.
    ASSERT_TRUE(change('B', "ME, TOO"));
    ASSERT_TRUE(change('D', "Hush123"));
    // 7 is neither of the two choices. The test expects it to be kept as 1, on the disk and at the
    // next start.
    ASSERT_TRUE(change('H', "7"));
    // Hush123 has seven characters, so the eighth asterisk of the default must have been wiped.
    EXPECT_EQ(h_->row_cp437(11).substr(55, 8), "*******" + std::string(" "));
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(h_->row_text(r).find("Hush"), std::string::npos);
    h_->type("S");
    ASSERT_TRUE(at_menu());

    const fs::path file = dir_ / "HSSETS";
    const std::string bytes = testing::slurp(file);
    // The neighbouring lines are part of the search, which pins the order too: user code, charge
    // code, password.
    EXPECT_NE(bytes.find("\r\n\"ME, TOO\"\r\n\"CHARGE CODE\"\r\n\"Hush123\"\r\n"),
              std::string::npos)
        << bytes;
    EXPECT_NE(bytes.find("\"300 OR 1200\"\r\n\"1\"\r\n"), std::string::npos) << bytes;
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits. The file holds the password as typed, so reading and
    // writing must be left to the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    h_->type("5");
    ASSERT_EQ(handed_to(), "zqquor\n");
    h_.reset();
    launch();
    EXPECT_EQ(h_->row_cp437(7).substr(55, 7), "ME, TOO");
    // The blank after the 1 is compared as well, so a longer value would fail.
    EXPECT_EQ(h_->row_cp437(19).substr(55, 2), "1 ");
}

// The search for the user code expects offset 23: the first line, "N" with quotes and line end,
// takes 5 bytes, and the telephone number's line takes 14 + 2 + 2 = 18.
TEST_F(DownloaderE2e, MainMenuTextsAndBackToTheDataManager) {
    launch();
    h_->type(" ");
    ASSERT_TRUE(at_menu());
    expect_cells({
        {2, 24, "QUOR+ Access Program  -  Dial/Data", 15},
        {7, 30, "Stocks and Commodities", 7},
        {12, 23, "<1> Update Files (Multiple Day Quotes)", 7},
        {14, 23, "<2> Update Files (Single Day's Quote)", 7},
        {16, 23, "<3> Change Program Settings", 7},
        {18, 23, "<4> Return to ACCESS Menu", 7},
        {20, 23, "<5> Return to QUOR Selection Menu", 7},
        {23, 31, "Select One:", 7},
        {25, 24, "Press Key (1-5)  or  <?> for Help", 7},
    });
    // A space leaves without writing: the installed file stays as it was.
    EXPECT_EQ(testing::slurp(dir_ / "HSSETS").find("\"USER CODE\""), 23u);
    h_->type("?");
    ASSERT_TRUE(h_->wait_for_text("DIAL/DATA QUOTE UPDATE MENU"));
    h_->type(" ");
    ASSERT_TRUE(at_menu());
    h_->type("4");
    EXPECT_EQ(handed_to(), "zqaccess\n");
}

// Esc on the main menu leads to the same program as key 5.
TEST_F(DownloaderE2e, EscReturnsToTheLauncher) {
    launch();
    h_->type(" ");
    ASSERT_TRUE(at_menu());
    h_->send_key(platform::PcKey::ch(27));
    EXPECT_EQ(handed_to(), "zqquor\n");
}

TEST_F(DownloaderE2e, MissingHelpPageIsOneLineAndAFailure) {
    // The page has to be gone before the start. launch() is not used here because it would wait
    // for a settings screen that isn't expected to come.
    fs::remove(dir_ / "cp-11.DOC");
    RunOptions o;
    o.argv = {kProgram.string()};
    o.cwd = dir_.root();
    Harness h(o);
    const auto status = h.wait_exit();
    ASSERT_TRUE(status.has_value());
    // Checked before the status, since a program ended by a signal would be a different failure
    // from the orderly one wanted here.
    EXPECT_TRUE(status->exited);
    EXPECT_NE(status->code, 0);
    EXPECT_NE(h.output().find("zqdial: File not found - cp-11.DOC"), std::string::npos)
        << h.output();
    EXPECT_TRUE(h.restored());
}

}  // namespace
}  // namespace zq::e2e
