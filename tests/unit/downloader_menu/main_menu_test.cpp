// Start-up and the main menu: the files read at start, the menu's texts and mode line,
// each key's task, the colour switches, the hand-back and the error trap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "downloader_fixture.h"
#include "platform/error.h"

namespace zq::downloader::testing {
namespace {

class DialMainMenu : public DownloaderTest {};

// Takes away one required file per pass and puts its bytes back afterwards, so that the next pass
// again lacks exactly one.
TEST_F(DialMainMenu, MissingStartupFileStopsTheStart) {
    for (const char* name : {"COLORS", "cp-0.DOC", "CP-11.DOC", "QUORDATA"}) {
        const std::string bytes = zq::testing::slurp(prog_ / name);
        fs::remove(prog_ / name);
        platform::Dos dos(platform::Dos::DriveMap{{'C', dir_.root()}}, prog_);
        try {
            read_startup(dos);
            ADD_FAILURE() << "started without " << name;
        } catch (const settings::StartupFileError& e) {
            // Compared in upper case, because the error may spell the file name in another case
            // than the disk does.
            EXPECT_EQ(ui::upper(e.file()), ui::upper(name));
            EXPECT_EQ(e.code(), err::kFileNotFound);
        }
        zq::testing::put_file(prog_ / name, bytes);
    }
}

TEST_F(DialMainMenu, StartupReadsTheOptionalFiles) {
    start();
    EXPECT_EQ(dl_->state().default_location, std::nullopt);
    EXPECT_EQ(dl_->state().access, std::nullopt);
    EXPECT_EQ(dl_->state().capacity, 3000);

    zq::testing::put_file(prog_ / "defpath", "C:\\DB\\\r\n");
    zq::testing::put_file(prog_ / "hsSETS", "\"30\"\r\n\"5551212\"\r\n");
    write_access_values(prog_,
                        {"C 1234567,AAAAA,BBBBBB", "12345,6", "XYZ", "ABC.DEF.123", "QWERTY"});
    start();
    EXPECT_EQ(dl_->state().default_location, (Location{"C:", "DB"}));
    EXPECT_TRUE(dl_->state().access.has_value());
    EXPECT_EQ(dl_->state().settings[kPhoneItem], "5551212");
    // The settings file above holds two items, so the user code still comes from the defaults.
    EXPECT_EQ(dl_->state().settings[kUserCodeItem], "USER CODE");

    // Without this file the data kind was 1, which takes the remembered path. Kind 2 does not, so
    // the same defpath now gives no location.
    zq::testing::put_file(prog_ / "DATATYPE", "2\r\n");
    start();
    EXPECT_EQ(dl_->state().default_location, std::nullopt);
}

TEST_F(DialMainMenu, MenuTextsInTheirPlaces) {
    // The run opens on the settings screen, and the one space moves on to the menu. Scripts in
    // these tests begin with it for that reason.
    EXPECT_FALSE(run(" "));
    EXPECT_EQ(text(2, 24, 34), "QUOR+ Access Program  -  Dial/Data");
    const std::vector<std::string> choices = {
        "<1> Update Files (Multiple Day Quotes)",
        "<2> Update Files (Single Day's Quote)",
        "<3> Change Program Settings",
        "<4> Return to ACCESS Menu",
        "<5> Return to QUOR Selection Menu",
    };
    for (size_t i = 0; i < choices.size(); ++i)
        EXPECT_EQ(row(12 + 2 * static_cast<int>(i)), std::string(22, ' ') + choices[i]);
    EXPECT_EQ(row(23), std::string(30, ' ') + "Select One:");
    EXPECT_EQ(text(25, 24, 33), "Press Key (1-5)  or  <?> for Help");
}

TEST_F(DialMainMenu, ModeLineByDataType) {
    struct Case {
        int type;
        std::string name;
        std::string line;
    };
    // Types 1 and 4 show the name read from QUORDATA; the others show one fixed text whatever name
    // the file holds.
    const std::vector<Case> cases = {
        {1, "FINANCIAL/MARKET", "FINANCIAL/MARKET"},
        {2, "STOCKS/OPTIONS", "Stocks and Commodities"},
        {3, "FUTURES/COMMODITIES", "Stocks and Commodities"},
        {4, "MUTUAL FUNDS", "MUTUAL FUNDS"},
        {5, "POINT & FIGURE", "Stocks and Commodities"},
    };
    for (const Case& c : cases) {
        set_type(c.type, c.name);
        EXPECT_FALSE(run(" "));
        // For the 22 characters of "Stocks and Commodities", 81 - 22 = 59, and half of that, 29.5,
        // goes up to column 30. The added 1 does the rounding in integer division.
        const int col = static_cast<int>((81 - c.line.size() + 1) / 2);  // halves up
        EXPECT_EQ(row(7), std::string(static_cast<size_t>(col - 1), ' ') + c.line) << c.type;
        EXPECT_EQ(dl_->state().closes_only(), c.type == 1 || c.type == 4);
    }
}

TEST_F(DialMainMenu, KeysDispatch) {
    struct Case {
        const char* keys;  // after the space that leaves the settings screen
        bool ended;
        std::vector<std::string> started;
        std::vector<Update> updates;
        std::string shown;  // on the screen afterwards
    };
    // Esc acts like 5. In "3 4" the space leaves the settings screen again before 4 is read by the
    // menu, and in "? 1" it closes the help first.
    const std::vector<Case> cases = {
        {"4", true, {"zqaccess"}, {}, "working"},
        {"5", true, {"zqquor"}, {}, "working"},
        {"\x1b", true, {"zqquor"}, {}, "working"},
        {"1", false, {}, {Update::kMultipleDays}, "Select One:"},
        {"2", false, {}, {Update::kSingleDay}, "Select One:"},
        {"3", false, {}, {}, "Program Settings"},
        {"3 4", true, {"zqaccess"}, {}, "working"},
        {"?", false, {}, {}, "Menu help"},
        {"? 1", false, {}, {Update::kMultipleDays}, "Select One:"},
        {"x", false, {}, {}, "Select One:"},
    };
    for (const Case& c : cases) {
        // The fixture's lists live longer than a run and start() does not empty them, so results
        // of the previous case would be counted again.
        started_.clear();
        updates_.clear();
        EXPECT_EQ(run(std::string(" ") + c.keys), c.ended) << c.keys;
        EXPECT_EQ(started_, c.started) << c.keys;
        EXPECT_EQ(updates_, c.updates) << c.keys;
        EXPECT_TRUE(screen_has(c.shown)) << c.keys << "\n" << screen();
    }
}

TEST_F(DialMainMenu, ColourKeysRestartAtTheSettingsScreen) {
    EXPECT_FALSE(run(" ["));
    EXPECT_EQ(text(2, 33, 16), "Program Settings");
    EXPECT_EQ(attr(5, 16), ui::Ui::attr_of(15, 0));
    // On the usual colours bright text is 7 + 8 = 15. Here the foreground is 15 already, and
    // adding 8 again would pass the highest plain colour, so it has to stay at 15.
    EXPECT_EQ(attr(25, 11), ui::Ui::attr_of(15, 0));  // bright, not blinking
    // Both colour keys lead back to the settings screen, so a space is needed after each to reach
    // the menu. The second key brings back 7 on 1.
    EXPECT_FALSE(run(" [ ] "));
    EXPECT_TRUE(screen_has("Select One:"));
    EXPECT_EQ(attr(12, 23), ui::Ui::attr_of(7, 1));
}

TEST_F(DialMainMenu, EnteringTheMenuClearsTheCostTotal) {
    // The task leaves 475 behind. The menu is entered again when the task returns, and that entry
    // sets the total to 0.
    update_body_ = [](Downloader& d) { d.state().cost_total_cents = 475; };
    EXPECT_FALSE(run(" 1"));
    EXPECT_EQ(dl_->state().cost_total_cents, 0);
}

TEST_F(DialMainMenu, UnbuiltUpdateSoundsAToneAndReturns) {
    platform::Dos dos(platform::Dos::DriveMap{{'C', dir_.root()}}, prog_);
    ui.style() = downloader_style();
    // Built without an update callback, unlike the fixture's Downloader, so the built-in handling
    // of an update choice runs.
    Downloader d(ui, dos, read_startup(dos), [](std::string_view) {});
    keys.text(" 2");
    const int tones_before = console.tones();
    EXPECT_FALSE(UiRig::run([&] { d.run(); }));
    // One tone for the choice; the menu's own key wait sounds none.
    EXPECT_EQ(console.tones() - tones_before, 1);
    EXPECT_TRUE(screen_has("Select One:"));
}

// The first script ends with the box still on the screen. In the second, one more space dismisses
// it, and the program goes on at the menu instead of ending.
TEST_F(DialMainMenu, AnErrorInATaskEndsInTheBoxAndTheMenu) {
    update_body_ = [](Downloader&) { raise(err::kFileNotFound); };
    EXPECT_FALSE(run(" 1"));
    EXPECT_TRUE(screen_has("[ PROBLEM ]"));
    EXPECT_EQ(text(5, 34, 14), "Error Code: 53");
    EXPECT_EQ(text(7, 35, 8), "On Line:");
    EXPECT_FALSE(run(" 1 "));
    EXPECT_TRUE(screen_has("Select One:"));
}

TEST_F(DialMainMenu, AMissingProgramEndsInTheBoxAndTheMenu) {
    platform::Dos dos(platform::Dos::DriveMap{{'C', dir_.root()}}, prog_);
    // With no start callback given, key 4 really looks for the program in PROG. The lookup error
    // takes the same way through the trap as an error raised in an update.
    Downloader d(ui, dos, read_startup(dos));  // the real start: no zqaccess here
    keys.text(" 4");
    EXPECT_FALSE(UiRig::run([&] { d.run(); }));
    EXPECT_TRUE(screen_has("[ PROBLEM ]"));
}

}  // namespace
}  // namespace zq::downloader::testing
