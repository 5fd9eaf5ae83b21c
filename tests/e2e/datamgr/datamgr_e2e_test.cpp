// The real zqaccess in a small installation with one database, at 80 x 25 under a
// pseudo-terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "harness.h"
#include "installation.h"
#include "shared/market/data_file.h"
#include "shared/market/database.h"
#include "test_support.h"

namespace zq::e2e {
namespace {

namespace fs = std::filesystem;

// Drives the data manager with keys and checks the rows and colours it draws and what it starts
// when it ends. SetUp builds a one-file database from small_file(), and launch() then runs the
// program in that installation and waits for its main menu. From there a test waits for the text
// that asks for a key before it types the key, so that no key arrives too early. The edit test
// reaches the file in DB through choose_dir(), which reads the typed path back from the screen
// with path_shown().
const fs::path kProgram = fs::path(ZQ_BIN_DIR) / "zqaccess";

// A file of three DHLCV records from 2 January 1992 on.
market::DataFile small_file() {
    // Values are indexed by field and then by record, and records count from 1: record 1 is 920102
    // with high 12, low 10, close 11 and volume 100. Slot 0 of each field is not filled here.
    market::DataFile f;
    f.name = "IBM2";
    f.f = 5;
    f.set_names = {"YYMMDD", "HIGH", "LOW", "CLOSE", "VOL"};
    for (const auto& s : f.set_names) f.set_labels.push_back(market::default_set_label("IBM2", s));
    for (auto& item : f.items) item = "0";
    f.n = 3;
    for (int r = 1; r <= 3; ++r) {
        const auto ri = static_cast<size_t>(r);
        f.v[0][ri] = static_cast<float>(920101 + r);
        f.v[1][ri] = 11.0F + static_cast<float>(r);
        f.v[2][ri] = 9.0F + static_cast<float>(r);
        f.v[3][ri] = 10.0F + static_cast<float>(r);
        f.v[4][ri] = 100.0F * static_cast<float>(r);
    }
    // Weekdays are derived from the dates, so this has to follow the loop; the edit menu is later
    // expected to show Thursday for 920102.
    f.compute_weekdays();
    return f;
}

class DataManagerE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_.add_install_files([](const std::string& name) { return is_startup_file(name, 2); });
        dir_.map_c_drive();
        market::Database db(dir_.dir("DB"));
        const market::DataFile f = small_file();
        // The one file uses its name as its label too, and it is number 1 when a test picks it
        // from the list.
        db.write_catalogue({{f.name}, {f.name}, market::default_portfolio_labels()});
        db.write_header(f);
        db.write_records(f);
    }

    Harness& launch() {
        RunOptions o;
        o.argv = {kProgram.string()};
        o.cwd = dir_.root();
        // An earlier harness is destroyed here. The check that follows is an EXPECT because an
        // ASSERT can't be used in a function that returns a value.
        h_.emplace(o);
        EXPECT_TRUE(at_main_menu()) << h_->output();
        return *h_;
    }

    // Waits for a text in the upper part and one in the bottom row, so a half-drawn menu doesn't
    // pass.
    bool at_main_menu() {
        return h_->wait_for_text("<1> Access/Download Data") &&
               h_->wait_for_text("<Esc> for QUOR Program Menu");
    }

    // The path after "C:\" on row 20, and the column where typing starts.
    std::optional<std::pair<std::string, int>> path_shown() const {
        const std::string row = h_->row_cp437(20);
        const size_t at = row.find(":\\");
        if (at == std::string::npos) return std::nullopt;
        // With the colon at index 30 the path starts at index 32, which is column 33 since columns
        // count from 1: hence at + 3 below. On a blank path find_last_not_of gives npos, npos + 1
        // wraps to 0, and the whole string is erased.
        std::string path = row.substr(at + 2);
        path.erase(path.find_last_not_of(' ') + 1);
        return std::pair{path, static_cast<int>(at) + 3};
    }

    // Drive C: and the path; the path editor empties the keyboard buffer before every
    // key, so each key waits for the echo of the one before.
    ::testing::AssertionResult choose_dir(const std::string& path) {
        if (!h_->wait_for_text("Drive Letter:")) return ::testing::AssertionFailure() << "no drive";
        h_->type("C");
        if (!h_->wait_for_text("Enter COMPLETE Path Name"))
            return ::testing::AssertionFailure() << "no path prompt";
        const auto start = path_shown();
        if (!start) return ::testing::AssertionFailure() << "no path after the drive";
        for (size_t i = 1; i <= path.size(); ++i) {
            h_->type(path.substr(i - 1, 1));
            const std::string typed = path.substr(0, i);
            // Text and cursor must both have moved on. If typing starts at column 33, the D of DB
            // has to leave the cursor on 34 and the B on 35.
            const int col = start->second + static_cast<int>(i);
            if (!h_->wait_until([&](const VtScreen& s) {
                    const auto shown = path_shown();
                    return shown && shown->first == typed && s.cursor_col() == col;
                }))
                return ::testing::AssertionFailure() << "row 20 shows " << h_->row_text(20);
        }
        // Nothing is awaited after Return, so the caller has to wait for the next screen before
        // typing again.
        h_->type("\r");
        return ::testing::AssertionSuccess();
    }

    // Declared before h_ and so destroyed after it: the harness goes while the installation still
    // exists.
    Installation dir_{"zqaccess-e2e"};
    std::optional<Harness> h_;
};

// Row and column count from 1, and the text is compared as CP437 bytes, with the blanks at its
// ends.
struct RowCase {
    int row;
    int col;
    const char* text;
};

TEST_F(DataManagerE2e, MainMenuAtItsRows) {
    Harness& h = launch();
    const RowCase cases[] = {
        {2, 28, " The QUOR+ ACCESS Program "},
        {7, 34, "STOCKS/OPTIONS"},
        {11, 30, "<1> Access/Download Data"},
        {12, 30, "<2> Edit/Update Files"},
        {15, 30, "<5> Change File Name"},
        {19, 30, "<9> Create a Database"},
        {20, 30, "<*> View Ticker File"},
        {25, 4, " Press Indicated <Key>  or  <Esc> for QUOR Program Menu  or  <?> for Help "},
    };
    for (const auto& c : cases) {
        const std::string text(c.text);
        EXPECT_EQ(h.row_cp437(c.row).substr(static_cast<size_t>(c.col - 1), text.size()), text)
            << "row " << c.row;
    }
    // The title's text starts with a blank at column 28, so column 29 is its first letter.
    EXPECT_EQ(h.cell(2, 29).fg, 15);
    EXPECT_EQ(h.cell(25, 10).fg, 15);
    // No performance analyzer installed: no "<+>" line.
    EXPECT_EQ(h.row_cp437(21).find("<+>"), std::string::npos);
}

TEST_F(DataManagerE2e, EditUpdateFilesToTheEditMenuAndBack) {
    Harness& h = launch();
    h.type("2");
    ASSERT_TRUE(choose_dir("DB"));
    ASSERT_TRUE(h.wait_for_text("IBM2")) << h.output();
    h.type("1\r");
    ASSERT_TRUE(h.wait_for_text("[ File Edit/Update Menu ]")) << h.output();
    ASSERT_TRUE(h.wait_for_text("Select One:"));
    EXPECT_EQ(h.row_cp437(5).substr(20, 19), "Records in File:  3");
    EXPECT_EQ(h.row_cp437(6).substr(20, 31), "Starting Date: 920102  Thursday");
    EXPECT_EQ(h.row_cp437(19).substr(29, 17), "<9> WRITE to Disk");
    h.send_key(platform::PcKey::ch(27));
    EXPECT_TRUE(at_main_menu()) << h.output();
}

TEST_F(DataManagerE2e, EscYesHandsOverToTheLauncher) {
    const fs::path stub = dir_ / "zqquor";
    // The stub writes its directory to a file with a relative name, and its status 5 is expected
    // back as the status of the program under test.
    testing::put_file(stub, "#!/bin/sh\npwd > STARTED\nexit 5\n");
    fs::permissions(stub, fs::perms::owner_all);
    Harness& h = launch();
    h.send_key(platform::PcKey::ch(27));
    ASSERT_TRUE(h.wait_for_text("Are you SURE? (Y/N):"));
    h.type("Y");
    const auto status = h.wait_exit();
    ASSERT_TRUE(status.has_value()) << h.output();
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 5) << h.output();
    // Started in the program directory, the start directory of the data manager.
    std::string started_in = testing::slurp(dir_ / "STARTED");
    started_in.erase(started_in.find_last_not_of('\n') + 1);
    // Both paths are resolved first, because pwd may spell a temporary directory differently when
    // a symbolic link leads to it.
    EXPECT_EQ(fs::canonical(started_in), fs::canonical(dir_.root()));
}

TEST_F(DataManagerE2e, EscOtherKeyStays) {
    Harness& h = launch();
    h.send_key(platform::PcKey::ch(27));
    ASSERT_TRUE(h.wait_for_text("Are you SURE? (Y/N):"));
    h.type("N");
    ASSERT_TRUE(h.wait_for_text("Press Indicated <Key>"));
    EXPECT_TRUE(h.running());
}

}  // namespace
}  // namespace zq::e2e
