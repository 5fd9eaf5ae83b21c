// The real zqdial updating a database through the real quote-service simulator on a
// pseudo-terminal that stands for COM1: from the main menu's choice through the call to
// the records appended and the menu again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../../unit/downloader_update/update_fixture.h"
#include "harness.h"
#include "installation.h"

extern char** environ;

namespace zq::e2e {
namespace {

namespace fs = std::filesystem;
using zq::downloader::update::testing::kDhlcv;
using zq::downloader::update::testing::make_native;
using zq::downloader::update::testing::ndx_bytes;

const fs::path kProgram = fs::path(ZQ_BIN_DIR) / "zqdial";
const fs::path kSimulator = fs::path(ZQ_BIN_DIR) / "zqquotesim";
// A session takes its pauses at their real lengths: some seconds.
constexpr int kSessionMs = 90000;

std::string screen_of(const Harness& h) {
    std::string s;
    for (int r = 1; r <= 25; ++r) s += h.row_text(r) + "\n";
    return s;
}

class DialUpdateE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_.add_install_files([](const std::string& name) {
            return name == "QUORDATA" || name == "COLORS" || name.starts_with("cp-");
        });
        dir_.map_c_drive();
        // Wait limit 30 s, the simulator's number, COM1 at 1200 bit/s over Telenet.
        zq::testing::put_file(dir_ / "hsSETS",
                              "\"30\"\r\n\"5551212\"\r\n\"USER1\"\r\n\"CHG1\"\r\n\"SECRET\"\r\n"
                              "\"1\"\r\n\"1\"\r\n\"1200\"\r\n\"2\"\r\n\"N\"\r\n\"N\"\r\n");
        zq::testing::put_file(dir_ / "hsNET",
                              "\"C 1234567,AAAAA,BBBBBB\"\r\n\"12345,6\"\r\n\"XYZ\"\r\n"
                              "\"ABC.DEF.123\"\r\n\"QWERTY\"\r\n");
        modem_ = dir_ / "modem";
        zq::testing::put_file(dir_ / "SERIAL", "COM1: " + modem_.string() + "\n");
        zq::testing::put_file(dir_ / "quotes.csv",
                              "IBM,870106,0,122,119,121,20000,0\n"
                              "IBM,870107,0,124,120,122.5,1234500,0\n"
                              "IBM,870108,0,125,121,123,1234500,0\n"
                              "XYZ,870108,0,9,8,8.5,100,0\n");
        make_native(dir_ / "DB", {{"IBM", kDhlcv, {kIbm1, kIbm2}}});
    }

    void TearDown() override {
        if (sim_ > 0) {
            ::kill(sim_, SIGTERM);
            int status = 0;
            ::waitpid(sim_, &status, 0);
        }
    }

    // The simulator on a pseudo-terminal linked where SERIAL points COM1.
    bool start_simulator() {
        std::vector<std::string> args = {kSimulator.string(),
                                         "--pty",
                                         "--link",
                                         modem_.string(),
                                         "--csv",
                                         (dir_ / "quotes.csv").string(),
                                         "--quiet"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // Its output (the pseudo-terminal's name) is not the test's.
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        const int rc =
            ::posix_spawn(&sim_, kSimulator.c_str(), &actions, nullptr, argv.data(), environ);
        ::posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            sim_ = -1;
            return false;
        }
        for (int i = 0; i < 200 && !fs::exists(modem_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        return fs::exists(modem_);
    }

    const std::vector<float> kIbm1 = {870105, 120, 118, 119, 100};
    const std::vector<float> kIbm2 = {870106, 122, 119, 121, 200};
    Installation dir_{"zqdial-update"};
    fs::path modem_;
    pid_t sim_ = -1;
};

TEST_F(DialUpdateE2e, MultipleDayQuotesAppendedAfterACall) {
    ASSERT_TRUE(start_simulator());
    RunOptions o;
    o.argv = {kProgram.string()};
    o.cwd = dir_.root();
    Harness h(o);
    ASSERT_TRUE(h.wait_for_text("Enter LETTER for Change:")) << h.output();
    h.type(" ");
    ASSERT_TRUE(h.wait_for_text("Select One:"));
    h.type("1");
    ASSERT_TRUE(h.wait_for_text("Drive Letter:"));
    h.type("C");
    ASSERT_TRUE(h.wait_for_text("Enter COMPLETE Path"));
    // The path editor takes keys one at a time: each is on the screen before the next.
    for (const char* typed : {"D", "DB"}) {
        h.type(std::string(1, typed[std::string(typed).size() - 1]));
        const std::string want = std::string(":\\") + typed;
        ASSERT_TRUE(h.wait_until(
            [&](const VtScreen&) { return h.row_text(20).find(want) != std::string::npos; }));
    }
    h.type("\r");
    ASSERT_TRUE(h.wait_for_text("File No. 1:")) << screen_of(h);
    h.type("1\r");
    ASSERT_TRUE(h.wait_for_text("This is a Daily Database"));
    h.type("Y");
    ASSERT_TRUE(h.wait_for_text("Enter Date for Quotes (YYMMDD):"));
    h.type("870108\r");
    ASSERT_TRUE(h.wait_for_text("The Last Date is a Thursday, Correct (Y/N)?:"));
    h.type("Y");

    ASSERT_TRUE(h.wait_for_text("Updating Completed - Quotes Retrieved: 3", kSessionMs))
        << h.output();
    EXPECT_NE(h.row_text(5).find("IBM"), std::string::npos);
    EXPECT_NE(h.row_text(5).find(" 4/870108"), std::string::npos) << h.row_text(5);
    h.type(" ");
    ASSERT_TRUE(h.wait_for_text("Do you want a Printout of Quotes (Y/N)?:"));
    h.type("N");
    ASSERT_TRUE(h.wait_for_text("Select One:"));
    // The quote of the file's last date replaced its last record; volume in hundreds.
    EXPECT_EQ(zq::testing::slurp(dir_ / "DB" / "IBM.NDX"),
              ndx_bytes(5, {kIbm1,
                            {870106, 122, 119, 121, 200},
                            {870107, 124, 120, 122.5F, 12345},
                            {870108, 125, 121, 123, 12345}}));
    // The password never reached the screen.
    EXPECT_EQ(h.output().find("SECRET"), std::string::npos);
    h.type("5");
}

}  // namespace
}  // namespace zq::e2e
