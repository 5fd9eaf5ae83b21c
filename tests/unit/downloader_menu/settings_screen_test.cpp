// The settings screen: its rows and texts, the entry rules of each item, the password
// never shown as typed, and S against the space bar.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "downloader_fixture.h"

namespace zq::downloader::testing {
namespace {

// Screen columns count from 1 and string positions from 0, hence the "- 1" wherever a row is cut
// at this column.
constexpr int kValueCol = 56;

class DialSettingsScreen : public DownloaderTest {};

TEST_F(DialSettingsScreen, FirstRunShowsTheDefaultsOnTheirRows) {
    // An empty script leaves the first screen standing as it was drawn, with no key handled.
    EXPECT_FALSE(run(""));
    EXPECT_EQ(text(2, 33, 16), "Program Settings");
    struct Line {
        int row;
        std::string label;
        std::string value;
    };
    // The letters do not follow the order of the file: the wait limit comes last here as I, but is
    // the first item stored. The password's default is masked like a real one, with 8 stars for 8
    // characters.
    const std::vector<Line> lines = {
        {5, "<A> AutoNet or Telenet Number:", "TELENET NUMBER"},
        {7, "<B> User Code:", "USER CODE"},
        {9, "<C> Charge Code:", "CHARGE CODE"},
        {11, "<D> Password:", "********"},
        {13, "<E> Printer LPT (1 OR 2):", "PRINTER PORT (1 OR 2)"},
        {15, "<F> Comm Port (1 OR 2): ", "COMM PORT (1 OR 2)"},
        {17, "<G> Baud Rate (300/1200):", "300 OR 1200"},
        {19, "<H> Use AutoNet (1) or Telenet (2):", "N"},
        {21, "<I> Wait Limit (seconds):", "N"},
    };
    for (const Line& l : lines) {
        EXPECT_EQ(text(l.row, 16, static_cast<int>(l.label.size())), l.label) << l.row;
        EXPECT_EQ(row(l.row).substr(kValueCol - 1), l.value) << l.row;
    }
    EXPECT_EQ(row(23), std::string(25, ' ') + "Enter LETTER for Change:");
    EXPECT_EQ(text(25, 11, 59), "<SPACEBAR> to Continue  or  S>ave to Disk  or  <?> for Help");
    EXPECT_EQ(attr(25, 11), ui::Ui::attr_of(7 + 8, 1));  // bright
    // The label is written "Password:", so this upper-case search could only hit the stored
    // default showing through.
    EXPECT_FALSE(screen_has("PASSWORD"));
}

TEST_F(DialSettingsScreen, EntryRules) {
    struct Case {
        const char* what;
        std::string keys;
        int item;
        std::string stored;
        int beeps;
    };
    const std::string forty(40, 'x');
    // For H only an answer equal to 2 selects Telenet, and any other text typed is stored as "1".
    // An answer of 41 characters is dropped silently and asked for again, so "9,555" is what gets
    // stored. A double quote would break the settings file; the answer is refused as a whole on
    // Enter, which is why two quotes cause a single beep.
    const std::vector<Case> cases = {
        {"H: 2 is Telenet", "H2\r", kNetworkItem, "2", 0},
        {"H: 0 becomes 1", "H0\r", kNetworkItem, "1", 0},
        {"H: 3 becomes 1", "H3\r", kNetworkItem, "1", 0},
        {"H: a word becomes 1", "Htelenet\r", kNetworkItem, "1", 0},
        {"H: 2 and more becomes 1", "H22\r", kNetworkItem, "1", 0},
        {"40 characters stored", "A" + forty + "\r", kPhoneItem, forty, 0},
        {"41 characters asked again", "A" + forty + "y\r9,555\r", kPhoneItem, "9,555", 0},
        {"empty answer keeps the item", "B\r", kUserCodeItem, "USER CODE", 0},
        {"stored as typed", "Bab Cd \r", kUserCodeItem, "ab Cd ", 0},
        {"I is the wait limit", "I30\r", kWaitLimitItem, "30", 0},
        {"lower-case key letter", "g1200\r", kBaudItem, "1200", 0},
        {"a double quote refused", "C\"X\"\rXY\r", kChargeCodeItem, "XY", 1},
    };
    for (const Case& c : cases) {
        // The console counts beeps across runs, so a case is judged by the difference.
        const int beeps_before = console.beeps();
        EXPECT_FALSE(run(c.keys)) << c.what;
        EXPECT_EQ(dl_->state().settings[c.item], c.stored) << c.what;
        EXPECT_EQ(console.beeps() - beeps_before, c.beeps) << c.what;
        // Back on the settings screen, the value in its place.
        EXPECT_EQ(text(23, 26, 25), "Enter LETTER for Change: ") << c.what;
    }
}

TEST_F(DialSettingsScreen, ChangeAsksOnRow23) {
    // The script stops before Enter, which keeps the question and the partly typed answer on the
    // screen.
    EXPECT_FALSE(run("Cabc"));
    EXPECT_EQ(row(23), std::string(20, ' ') + "Enter CHANGE for C: abc");
    EXPECT_EQ(text(25, 32, 12), "Then Press <");
    EXPECT_EQ(ch(25, 44), 17);
    EXPECT_EQ(ch(25, 45), 196);
    EXPECT_EQ(ch(25, 46), 217);
    EXPECT_EQ(ch(25, 47), '>');
}

TEST_F(DialSettingsScreen, PasswordNeverShownAsTyped) {
    // While it is typed: one "*" per character, Backspace taking one back.
    EXPECT_FALSE(run("DSecx\b"));
    // Four characters were typed and one was taken back, which leaves three stars.
    EXPECT_EQ(row(23), std::string(20, ' ') + "Enter CHANGE for D: ***");
    EXPECT_FALSE(screen_has("Sec"));

    EXPECT_FALSE(run("DSecx\bret\r"));
    // After the Backspace "Sec" remains, and "ret" completes it. The masked row then has six
    // stars, one per stored character.
    EXPECT_EQ(dl_->state().settings[kPasswordItem], "Secret");  // case kept
    EXPECT_EQ(row(11).substr(kValueCol - 1), "******");
    EXPECT_FALSE(screen_has("Secret"));

    // Esc wipes what was typed; Enter then leaves the password as it was.
    EXPECT_FALSE(run("Dabc\x1b\r"));
    EXPECT_EQ(dl_->state().settings[kPasswordItem], "PASSWORD");
}

// The space bar carries the change on to the menu in memory only. The second run reads the
// start-up files afresh, finds no settings file and is back at the default.
TEST_F(DialSettingsScreen, SpaceKeepsChangesForTheRunOnly) {
    EXPECT_FALSE(run("BME\r "));
    EXPECT_TRUE(screen_has("Select One:"));
    EXPECT_EQ(dl_->state().settings[kUserCodeItem], "ME");
    EXPECT_FALSE(fs::exists(prog_ / "hsSETS"));
    EXPECT_FALSE(run(""));
    EXPECT_EQ(dl_->state().settings[kUserCodeItem], "USER CODE");
}

TEST_F(DialSettingsScreen, SaveWritesTheFileForTheNextStart) {
    EXPECT_FALSE(run("A9,555-1212\rDpw\rS"));
    EXPECT_TRUE(screen_has("Select One:"));
    const std::string bytes = settings_file();
    EXPECT_NE(bytes.find("\"9,555-1212\"\r\n"), std::string::npos) << bytes;
    // Masking applies to the screen alone: the file holds the password as typed, which is why its
    // mode must keep other users out.
    EXPECT_NE(bytes.find("\"pw\"\r\n"), std::string::npos) << bytes;
    struct stat st {};
    ASSERT_EQ(::stat((prog_ / "hsSETS").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_FALSE(run(""));
    EXPECT_EQ(row(5).substr(kValueCol - 1), "9,555-1212");
    EXPECT_EQ(row(11).substr(kValueCol - 1), "**");
}

TEST_F(DialSettingsScreen, SaveAsksForTheProgramDiskWhenTheDatabaseSharesIt) {
    // Calls the settings screen directly, because the shared-disk flag must be set after start()
    // and before the first key. A true result here means that the screen returned by itself, not
    // that another program was started.
    auto run_shared = [&](const std::string& script) {
        start();
        dl_->selector().set_program_disk(true);
        keys.text(script);
        return UiRig::run([&] { dl_->settings_screen(); });
    };
    EXPECT_FALSE(run_shared("BME\rS"));
    EXPECT_TRUE(screen_has("Drive Letter:")) << screen();
    // Esc at the drive question drops the save but not the screen: it waits for a letter again,
    // and no file has been written.
    EXPECT_FALSE(run_shared("BME\rS\x1b"));
    EXPECT_EQ(text(23, 26, 25), "Enter LETTER for Change: ");
    EXPECT_FALSE(fs::exists(prog_ / "hsSETS"));
    // Answering with the drive letter C lets the save go through, and the screen then returns.
    EXPECT_TRUE(run_shared("BME\rSC\r"));
    EXPECT_NE(settings_file().find("\"ME\""), std::string::npos);
}

TEST_F(DialSettingsScreen, HelpAndOtherKeys) {
    EXPECT_FALSE(run("?"));
    EXPECT_EQ(text(1, 3, 4), "Help");
    EXPECT_EQ(text(2, 5, 13), "Settings help");
    EXPECT_TRUE(screen_has("<SPACEBAR> to Continue"));
    EXPECT_FALSE(run("? "));
    EXPECT_EQ(text(2, 33, 16), "Program Settings");
    // A key without a task leaves the screen as it is, and the space bar still works after it.
    EXPECT_FALSE(run("Z"));
    EXPECT_EQ(text(2, 33, 16), "Program Settings");
    EXPECT_FALSE(run("Z "));
    EXPECT_TRUE(screen_has("Select One:"));
}

TEST_F(DialSettingsScreen, AFailedSaveEndsInTheBoxAndTheMenu) {
    // At the start the directory reads as a missing file, so the defaults load and only the save
    // fails. After the box, a space leads to the menu and not back to the settings screen.
    fs::create_directory(prog_ / "hsSETS");  // nothing can replace a directory
    EXPECT_FALSE(run("S"));
    EXPECT_TRUE(screen_has("[ PROBLEM ]")) << screen();
    EXPECT_TRUE(screen_has("On Line:"));
    EXPECT_FALSE(run("S "));
    EXPECT_TRUE(screen_has("Select One:"));
}

}  // namespace
}  // namespace zq::downloader::testing
