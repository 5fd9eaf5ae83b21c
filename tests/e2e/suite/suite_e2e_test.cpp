// The suite installed as the install command lays it out, driven at 80 x 25 under one
// pseudo-terminal: the launcher hands over to a program, the program works and hands
// back, and the terminal stays in full-screen mode from the first screen to the last.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "harness.h"
#include "installation.h"
#include "shared/market/data_file.h"
#include "shared/market/database.h"
#include "test_support.h"

extern char** environ;

namespace zq::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kBin = ZQ_BIN_DIR;
const char* const kPrograms[] = {"zqquor", "zqaccess", "zqdial", "zqplot", "zqeval", "zqexport"};

bool executable(const fs::path& p) {
    return fs::is_regular_file(p) && ::access(p.c_str(), X_OK) == 0;
}

// Runs a program to its end without a terminal; its exit status, or -1.
int run_to_end(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The programs built so far, the variant names of the chart and performance analyzers
// as links, the suite's own files, drive C: on the installation and the demo database
// in C:\DEMO.
void install_suite(const Installation& dir) {
    for (const char* program : kPrograms) {
        if (!executable(kBin / program)) continue;
        fs::copy_file(kBin / program, dir / program, fs::copy_options::overwrite_existing);
        fs::permissions(dir / program, fs::perms::owner_all | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read |
                                           fs::perms::others_exec);
    }
    if (executable(dir / "zqplot"))
        for (int i = 1; i <= 5; ++i)
            fs::create_symlink("zqplot", dir / ("zqplot" + std::to_string(i)));
    if (executable(dir / "zqeval"))
        for (int i = 1; i <= 4; ++i)
            fs::create_symlink("zqeval", dir / ("zqeval" + std::to_string(i)));
    dir.add_install_files([](const std::string&) { return true; });
    dir.map_c_drive();
    testing::put_file(dir / "PRINTER", "LPT1: " + (dir / "LPT1.PRN").string() + "\n");
    if (run_to_end({(kBin / "zqdemogen").string(), (dir / "DEMO").string()}) != 0)
        throw std::runtime_error("zqdemogen failed for " + dir.root().string());
}

class SuiteE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(executable(kBin / "zqquor")) << "no launcher built in " << kBin;
        ASSERT_TRUE(executable(kBin / "zqdemogen")) << "no demo generator built in " << kBin;
        ASSERT_NO_THROW(install_suite(dir_));
    }

    Harness& launch() {
        RunOptions o;
        o.argv = {(dir_ / "zqquor").string()};
        o.cwd = dir_.root();
        h_.emplace(o);
        EXPECT_TRUE(at_launcher_menu()) << h_->output();
        return *h_;
    }

    bool at_launcher_menu() {
        return h_->wait_for_text("Press Indicated Key") && h_->wait_for_text("CCESS - MANAGE DATA");
    }

    // Full screen held since the start: the alternate screen is shown and was never left.
    ::testing::AssertionResult still_full_screen() const {
        if (!h_->screen().alt_screen()) return ::testing::AssertionFailure() << "not full screen";
        if (h_->screen().alt_screen_exits() != 0)
            return ::testing::AssertionFailure() << "the alternate screen was left "
                                                 << h_->screen().alt_screen_exits() << " time(s)";
        return ::testing::AssertionSuccess();
    }

    // A task key of the launcher. With several chart analyzer variants installed the
    // launcher asks for the data type first; stocks (2) is the type the demo holds.
    void start_task(const std::string& key, const std::string& program_text) {
        h_->type(key);
        // The answer waits for the whole question: the launcher empties the keyboard
        // buffer before it reads the choice.
        const auto asked = [](const VtScreen& s) {
            return s.contains("TYPE OF DATA/ANALYSIS") && s.contains("Select One:") &&
                   s.contains("Press <Esc> to Cancel");
        };
        h_->wait_until([&](const VtScreen& s) { return s.contains(program_text) || asked(s); });
        // A key that came before the buffer was emptied is lost: type it again.
        for (int tries = 0; tries < 3 && asked(h_->screen()); ++tries) {
            h_->type("2");
            h_->wait_until([&](const VtScreen& s) { return !asked(s); }, 2000);
        }
    }

    // Esc on a menu, then `yes` at the question `question`.
    ::testing::AssertionResult quit_with(const std::string& question) {
        h_->send_key(platform::PcKey::ch(27));
        if (!h_->wait_for_text(question))
            return ::testing::AssertionFailure() << "never asked " << question;
        h_->type("Y");
        return ::testing::AssertionSuccess();
    }

    // The path after "C:\" on row 20, and the column where typing starts.
    std::optional<std::pair<std::string, int>> path_shown() const {
        const std::string row = h_->row_cp437(20);
        const size_t at = row.find(":\\");
        if (at == std::string::npos) return std::nullopt;
        std::string path = row.substr(at + 2);
        path.erase(path.find_last_not_of(' ') + 1);
        return std::pair{path, static_cast<int>(at) + 3};
    }

    // Drive C: and `path` on the drive screen titled `title`. The path editor empties the
    // keyboard buffer before every key, so each key waits for the echo of the one before;
    // the cursor shows a typed blank.
    ::testing::AssertionResult choose_dir(const std::string& title, const std::string& path) {
        if (!h_->wait_for_text(title) || !h_->wait_for_text("Drive Letter:"))
            return ::testing::AssertionFailure() << "no drive screen " << title;
        h_->type("C");
        if (!h_->wait_for_text("Enter COMPLETE Path Name"))
            return ::testing::AssertionFailure() << "no path prompt";
        const auto start = path_shown();
        if (!start) return ::testing::AssertionFailure() << "no path after the drive";
        for (size_t i = 1; i <= path.size(); ++i) {
            h_->type(path.substr(i - 1, 1));
            std::string typed = path.substr(0, i);
            typed.erase(typed.find_last_not_of(' ') + 1);
            const int col = start->second + static_cast<int>(i);
            if (!h_->wait_until([&](const VtScreen& s) {
                    const auto shown = path_shown();
                    return shown && shown->first == typed && s.cursor_col() == col;
                }))
                return ::testing::AssertionFailure()
                       << "after " << i << " key(s) row 20 shows " << h_->row_text(20);
        }
        h_->type("\r");
        return ::testing::AssertionSuccess();
    }

    // Esc, "Y" from an analyzer's menu to the launcher, still full screen, then the
    // launcher's own quit. The database was on the program's drive: the program disk
    // may be asked for on the way.
    ::testing::AssertionResult back_to_launcher_and_quit() {
        if (auto r = quit_with("Are You Sure (Y/N)?:"); !r) return r;
        h_->wait_until([](const VtScreen& s) {
            return s.contains("Drive Letter:") || s.contains("Press Indicated Key");
        });
        if (!h_->screen().contains("Press Indicated Key")) {
            if (auto r = choose_dir("Drive Letter:", ""); !r) return r;
        }
        if (!at_launcher_menu())
            return ::testing::AssertionFailure() << "not back in the launcher\n" << h_->output();
        if (auto r = still_full_screen(); !r) return r;
        if (auto r = quit_with("Are You Sure? (Y/N):"); !r) return r;
        return ended_cleanly();
    }

    ::testing::AssertionResult ended_cleanly() {
        const auto status = h_->wait_exit();
        if (!status) return ::testing::AssertionFailure() << "still running";
        if (!status->exited || status->code != 0)
            return ::testing::AssertionFailure()
                   << "exit code " << status->code << ", signal " << status->signal << "\n"
                   << h_->output();
        if (!h_->restored())
            return ::testing::AssertionFailure()
                   << "terminal left: alternate screen " << h_->screen().alt_screen()
                   << ", cursor shown " << h_->screen().cursor_visible() << ", cooked "
                   << h_->canonical_echo();
        return ::testing::AssertionSuccess();
    }

    Installation dir_{"zqsuite-e2e"};
    std::optional<Harness> h_;
};

TEST_F(SuiteE2e, LauncherToExporterAndBackWithAnExportOnTheWay) {
    ASSERT_TRUE(executable(dir_ / "zqexport")) << "no exporter built in " << kBin;
    const market::Database demo(dir_ / "DEMO");
    const market::Catalogue catalogue = demo.read_catalogue();
    ASSERT_FALSE(catalogue.names.empty());
    const market::DataFile first = demo.load(catalogue.names[0]);
    std::string heading;
    for (int s = 0; s < first.f; ++s)
        heading += (s ? "," : "") + first.set_names[static_cast<size_t>(s)];

    Harness& h = launch();
    const size_t before_start = h.output().size();
    start_task("E", "QUOR EXport Program");
    ASSERT_TRUE(h.wait_for_text("QUOR EXport Program")) << h.output();
    ASSERT_TRUE(h.wait_for_text("Select One:"));
    EXPECT_NE(h.output().find("THE ZQ QUOR EXPORT PROGRAM", before_start), std::string::npos)
        << "no start screen before the exporter";
    EXPECT_TRUE(still_full_screen());

    // File 1 of the demo database as comma-delimited text into the root of C:.
    h.type("1");
    ASSERT_TRUE(choose_dir("DATABASE", "DEMO"));
    ASSERT_TRUE(h.wait_for_text("Enter Number of File:")) << h.row_text(23);
    h.type("1\r");
    ASSERT_TRUE(choose_dir("ASCII DATA DISK", " "));
    ASSERT_TRUE(h.wait_for_text("Press <SPACEBAR> to WRITE to Disk  or <Esc> to END"))
        << h.output();
    h.type(" ");
    ASSERT_TRUE(h.wait_for_text("FILE WRITTEN TO DISK"));
    std::vector<fs::path> written;
    for (const auto& e : fs::directory_iterator(dir_.root()))
        if (e.path().extension() == ".ASC") written.push_back(e.path());
    ASSERT_EQ(written.size(), 1U);
    EXPECT_TRUE(h.screen().contains(written[0].filename().string() + " FILE WRITTEN TO DISK"));
    const std::string text = testing::slurp(written[0]);
    EXPECT_EQ(text.substr(0, text.find("\r\n")), heading);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), first.n + 1) << "a line per record";
    h.type(" ");
    ASSERT_TRUE(h.wait_for_text("Select One:"));

    // Back to the launcher; the database was on the program's drive, so the exporter may
    // first ask for the program disk.
    ASSERT_TRUE(quit_with("Are you SURE? (Y/N):"));
    ASSERT_TRUE(h.wait_until([](const VtScreen& s) {
        return s.contains("Drive Letter:") || s.contains("Press Indicated Key");
    })) << h.output();
    if (!h.screen().contains("Press Indicated Key")) {
        ASSERT_TRUE(choose_dir("PROGRAM", ""));
    }
    ASSERT_TRUE(at_launcher_menu()) << h.output();
    EXPECT_TRUE(still_full_screen());

    ASSERT_TRUE(quit_with("Are You Sure? (Y/N):"));
    EXPECT_TRUE(ended_cleanly());
}

TEST_F(SuiteE2e, LauncherToDataManagerAndBack) {
    ASSERT_TRUE(executable(dir_ / "zqaccess")) << "no data manager built in " << kBin;
    Harness& h = launch();
    start_task("A", "ACCESS Program ");
    if (!h.wait_for_text("ACCESS Program ")) {
        // The placeholder of the data manager ends at once with its one line.
        const auto status = h.wait_exit();
        if (status && status->exited && status->code == 1 &&
            h.output().find("zqaccess: not built yet") != std::string::npos) {
            GTEST_SKIP() << "zqaccess in " << kBin << " is still the placeholder";
        }
        FAIL() << "no data manager menu\n" << h.output();
    }
    ASSERT_TRUE(h.wait_for_text("<1> Access/Download Data"));
    EXPECT_TRUE(h.wait_for_text("<9> Create a Database"));
    EXPECT_TRUE(h.wait_for_text("<Esc> for QUOR Program Menu"));
    EXPECT_TRUE(still_full_screen());

    ASSERT_TRUE(quit_with("Are you SURE? (Y/N):"));
    ASSERT_TRUE(at_launcher_menu()) << h.output();
    EXPECT_TRUE(still_full_screen());

    ASSERT_TRUE(quit_with("Are You Sure? (Y/N):"));
    EXPECT_TRUE(ended_cleanly());
}

TEST_F(SuiteE2e, LauncherToChartAnalyzerWithADemoTickerAndBack) {
    ASSERT_TRUE(executable(dir_ / "zqplot")) << "no chart analyzer built in " << kBin;
    // The first demo file the chart can show: at most seven data sets.
    const market::Database demo(dir_ / "DEMO");
    const market::Catalogue catalogue = demo.read_catalogue();
    std::string ticker;
    int number = 0;
    for (size_t i = 0; i < catalogue.names.size() && ticker.empty(); ++i) {
        const market::DataFile f = demo.load(catalogue.names[i]);
        if (f.f >= 2 && f.f <= 7) {
            ticker = f.name;
            number = static_cast<int>(i) + 1;
        }
    }
    ASSERT_FALSE(ticker.empty()) << "no demo file of 2 to 7 data sets";

    Harness& h = launch();
    start_task("P", "QUOR Plot Program");
    ASSERT_TRUE(h.wait_for_text("QUOR Plot Program")) << h.output();
    ASSERT_TRUE(choose_dir("Drive Letter:", "DEMO"));
    ASSERT_TRUE(h.wait_for_text("Enter Number of File:")) << h.output();
    h.type(std::to_string(number) + "\r");
    ASSERT_TRUE(h.wait_for_text("Select Maximum for Plotting:")) << h.output();
    h.type("1");
    ASSERT_TRUE(h.wait_for_text("Start Record:"));
    h.type("\r");
    ASSERT_TRUE(h.wait_for_text("Current Ticker: " + ticker)) << h.output();
    EXPECT_TRUE(still_full_screen());

    ASSERT_TRUE(back_to_launcher_and_quit());
}

TEST_F(SuiteE2e, LauncherToPerformanceAnalyzerWithARunOverTheDemoAndBack) {
    ASSERT_TRUE(executable(dir_ / "zqeval")) << "no performance analyzer built in " << kBin;
    const size_t files = market::Database(dir_ / "DEMO").read_catalogue().names.size();

    Harness& h = launch();
    start_task("+", "Program Settings");
    ASSERT_TRUE(h.wait_for_text("Program Settings")) << h.output();
    ASSERT_TRUE(h.wait_for_text("Press <SPACEBAR> to Continue"));
    h.type(" ");
    ASSERT_TRUE(choose_dir("Drive Letter:", "DEMO"));
    ASSERT_TRUE(h.wait_for_text("Enter File No. 1")) << h.output();
    h.type(std::to_string(files + 1) + "\r");  // "All Files"
    // A run may ask about prior periods first.
    ASSERT_TRUE(h.wait_until([](const VtScreen& s) {
        return s.contains("OK? (Y/N):") || s.contains(" Press Key [A-V]");
    })) << h.output();
    if (!h.screen().contains(" Press Key [A-V]")) h.type("Y");
    ASSERT_TRUE(h.wait_for_text(" Press Key [A-V]")) << h.output();
    EXPECT_TRUE(h.screen().contains("Issues, Ranked by"));
    EXPECT_TRUE(still_full_screen());

    ASSERT_TRUE(back_to_launcher_and_quit());
}

}  // namespace
}  // namespace zq::e2e
