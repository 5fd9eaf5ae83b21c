/*
 * Drives the main menu with scripted keys and checks the text and colours on the screen, which
 * program is started and whether the settings file changes. The fixture tests put files into dir_
 * first, then call start() and then run(keys), because what is installed there decides which menu
 * appears. A false result from run() means the keys ended with the launcher still going, so the
 * screen can be examined. A true result means it finished, and result_ tells how. The mapping from
 * key to task is also tested alone, without the fixture.
 */
#include "launcher/main_menu.h"

#include "launcher_fixture.h"

namespace zq::launcher::testing {
namespace {

using MainMenu = LauncherFixture;

// One run of text in a single colour. Rows and columns count from 1, and bright selects kBright
// over kNormal, so a label with a highlighted letter takes two entries, such as "A" at column 32
// and "ccess " at 33.
struct MenuText {
    int row;
    int col;
    const char* text;
    bool bright;
};

const std::string kBlock(1, ui::glyph::kBlock);

// What both editions show, apart from the "Change:" line.
const std::vector<MenuText> kCommon = {
    {4, 32, "A", true},
    {4, 33, "ccess ", false},
    {4, 39, "P", true},
    {4, 40, "lot ", false},
    {4, 44, "EX", true},
    {4, 46, "port", false},
    {4, 4, "Date: 03-15-1992", false},
    {4, 62, "Time: 09:30:00", false},
    {7, 34, "STOCKS/OPTIONS", true},
    {9, 17, "\xFE [A]", true},
    {9, 22, "CCESS - MANAGE DATA", false},
    {10, 24, "Download, Update, Edit, Delete, Print Data", false},
    {11, 24, "Create, Delete, Truncate, Modify Files", false},
    {13, 17, "\xFE [P]", true},
    {13, 22, "LOT - ANALYZE DATA", false},
    {14, 24, "Select, Graph, Average, Smooth, Compare Data", false},
    {15, 24, "Optimize and Analyze Trading Strategies", false},
    {17, 17, "\xFE [E]X", true},
    {17, 23, "PORT - CONVERT DATA", false},
    {18, 24, "ASCII, DIF, Lotus 123, CompuTrac Formats", false},
    {19, 24, "For Spread Sheet - Word Processor - Analysis Programs", false},
    {25, 12, " Press Indicated Key  or  <Esc> to QUIT  or  <?> for Help ", true},
};

// The row is a parameter because the "[+]" entry on row 21 of the plus edition pushes this line
// down from row 22 to row 23.
std::vector<MenuText> change_line(int row) {
    return {{row, 17, "Change:", false}, {row, 27, "\xFE [C]", true}, {row, 32, "olors ", false},
            {row, 41, "\xFE [D]", true}, {row, 46, "ate", false},     {row, 55, "\xFE [T]", true},
            {row, 60, "ime", false}};
}

// The texts in absent are runs of blanks compared in kNormal, so both a leftover character and a
// leftover colour make the check fail.
struct EditionCase {
    bool plus;
    std::vector<MenuText> own;     // shown only in this edition
    std::vector<MenuText> absent;  // blank in this edition
};

// The plain edition has to come first, since nothing in the loop takes zqeval3 away again once it
// is installed.
TEST_F(MainMenu, BothEditionsAtTheirRowsColumnsAndColours) {
    const EditionCase cases[] = {
        {false,
         {{2, 27, " The KESTRILON QUOR Program ", true}},
         {{4, 50, " ", false},
          {21, 17, "                                  ", false},
          {23, 17, "                                            ", false}}},
        {true,
         {{2, 26, " The KESTRILON QUOR+ Program ", true},
          {4, 50, "+", true},
          {21, 17, "\xFE [+]", true},
          {21, 23, "RANK - SCREEN - ANALYZE DATA", false}},
         {{22, 17, "                                            ", false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plus ? "QUOR+" : "QUOR");
        install({"zqplot2"});
        if (c.plus) install({"zqeval3"});
        start();
        EXPECT_FALSE(run(""));
        std::vector<MenuText> shown = kCommon;
        for (const auto& t : change_line(c.plus ? 23 : 22)) shown.push_back(t);
        for (const auto& t : c.own) shown.push_back(t);
        for (const auto& t : shown) expect_text(t.row, t.col, t.text, t.bright ? kBright : kNormal);
        for (const auto& t : c.absent) expect_text(t.row, t.col, t.text, kNormal);
        // The frame: a single box with a double rule on row 3 and a single one on row 5.
        EXPECT_EQ(con_.mem().at(1, 1).ch, 218);
        EXPECT_EQ(con_.mem().at(3, 1).ch, 198);
        EXPECT_EQ(con_.mem().at(3, 40).ch, 205);
        EXPECT_EQ(con_.mem().at(5, 80).ch, 180);
    }
}

// The digit 5 in QUORDATA makes this the current type, which replaces the heading on row 7 and the
// two description lines on rows 14 and 15.
TEST_F(MainMenu, PointAndFigureDescribesItsOwnChart) {
    put_file(dir_ / "QUORDATA", " 5 \r\nPOINT & FIGURE\r\n");
    // Startup reads page one of the help for the current type and fails without it, so the file
    // must exist, though it may be empty.
    put_file(dir_ / "QUOR5-1.DOC", "");
    install({"zqplot5"});
    start();
    EXPECT_FALSE(run(""));
    expect_text(7, 34, "POINT & FIGURE", kBright);
    expect_text(14, 24, "Select Box Size and Number of Reversals", kNormal);
    expect_text(15, 24, "Trend Lines, List & Print Data, P&F Statistics", kNormal);
}

// Checks key_wait() and menu_key() together. The letters here are upper case already; lower-case
// ones are tried in KeysStartTheirProgramsOrReturn. A nullopt means that the key belongs to no
// task, as with Enter (13).
TEST(MenuKeys, FoldedKeysPickTheirTasks) {
    const std::pair<platform::PcKey, std::optional<MenuKey>> cases[] = {
        {platform::PcKey::ch(27), MenuKey::kQuit},
        {platform::PcKey::ch('?'), MenuKey::kHelp},
        {platform::PcKey::ch('/'), MenuKey::kHelp},
        {platform::PcKey::ch('A'), MenuKey::kAccess},
        {platform::PcKey::ch('P'), MenuKey::kPlot},
        {platform::PcKey::ch('E'), MenuKey::kExport},
        {platform::PcKey::ch('X'), MenuKey::kExport},
        {platform::PcKey::ch('+'), MenuKey::kRank},
        {platform::PcKey::ch('='), MenuKey::kRank},
        {platform::PcKey::ch('C'), MenuKey::kColors},
        {platform::PcKey::ch('D'), MenuKey::kDate},
        {platform::PcKey::ch('T'), MenuKey::kTime},
        {platform::PcKey::ch('Q'), std::nullopt},
        {platform::PcKey::ch(13), std::nullopt},
        // Extended keys whose scan codes match letters are not those letters.
        {platform::PcKey::ext('A'), std::nullopt},  // F7
        {platform::PcKey::ext('P'), std::nullopt},  // Down
        {platform::PcKey::ext('D'), std::nullopt},  // F10
    };
    for (const auto& [key, want] : cases) {
        // Each pair gets its own key queue and console, so a key left unread cannot be taken for
        // the next one.
        platform::ScriptedKeys keys;
        keys.key(key);
        platform::Console con(keys, nullptr);
        platform::FixedClock clock(platform::DateTime{});
        ui::Ui ui(con, clock);
        EXPECT_EQ(menu_key(ui.key_wait()), want) << "key code " << int(key.code());
    }
}

// One session from start to finish. The keys must carry the launcher to a started program or to a
// confirmed quit, because the test requires run() to return true; cases that come back to the menu
// therefore end with Esc and Y.
struct RunCase {
    const char* what;
    std::vector<const char*> files;
    std::string keys;
    std::optional<std::string> started;  // nullopt: the user quit
    int tones;                           // -1: not counted
    const char* quordata_after;          // nullptr: the file is left as it was
};

// The digit typed at the type question is a place in the list of installed variants, not the
// variant's own number: with zqplot2 and zqplot5, "P2" picks the second, type 5. In "P3P0" both
// digits fall outside that list of two, and each costs two tones, which gives 4.
TEST_F(MainMenu, KeysStartTheirProgramsOrReturn) {
    const RunCase cases[] = {
        {"A starts the data manager", {"zqplot2"}, "A", "zqaccess", 0, nullptr},
        {"lower-case keys work", {"zqplot2"}, "a", "zqaccess", 0, nullptr},
        {"one variant: no question", {"zqplot2"}, "p", "zqplot2", 0, nullptr},
        {"X is E", {"zqplot2"}, "x", "zqexport", 0, nullptr},
        {"E", {"zqplot2"}, "E", "zqexport", 0, nullptr},
        {"= is +", {"zqplot2", "zqeval2"}, "=", "zqEVAL2", 0, nullptr},
        {"+", {"zqplot2", "zqeval2"}, "+", "zqEVAL2", 0, nullptr},
        {"+ without an analyzer: silently back", {"zqplot2"}, "+=\x1bY", std::nullopt, 0, nullptr},
        {"other keys sound a short tone", {"zqplot2"}, "Q1\x1by", std::nullopt, 2, nullptr},
        {"quit: only Y is yes", {"zqplot2"}, "\x1bN\x1b\r\x1bY", std::nullopt, 0, nullptr},
        {"two variants: the chosen type",
         {"zqplot2", "zqplot5"},
         "P2",
         "zqplot5",
         -1,
         " 5 \r\nPOINT & FIGURE\r\n"},
        {"the type is asked for every program",
         {"zqplot1", "zqplot2", "zqeval1"},
         "=1",
         "zqEVAL1",
         -1,
         " 1 \r\nFINANCIAL/MARKET\r\n"},
        {"access with types asked",
         {"zqplot2", "zqplot3"},
         "A2",
         "zqaccess",
         -1,
         " 3 \r\nFUTURES/COMMODITIES\r\n"},
        {"Esc at the type question: back",
         {"zqplot2", "zqplot5"},
         "P\x1b\x1bY",
         std::nullopt,
         2,
         nullptr},
        {"a number outside the list: back",
         {"zqplot2", "zqplot5"},
         "P3P0\x1bY",
         std::nullopt,
         4,
         nullptr},
    };
    const fs::path root = dir_;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A directory for each case keeps programs from adding up. A zqplot5 left behind by one
        // case would bring up the type question in the next and shift the meaning of its keys.
        dir_ = root / std::to_string(++n);
        fs::create_directory(dir_);
        write_startup_files(dir_);
        // A settings file in a form the launcher never writes shows whether it was rewritten.
        put_file(dir_ / "QUORDATA", "2\nSTOCKS/OPTIONS\n");
        for (const char* f : c.files) put_file(dir_ / f, "");
        started_.clear();
        // The console is shared by all the cases and its count keeps growing, so only the
        // difference belongs to this case.
        const int tones_before = con_.tones();
        start();
        ASSERT_TRUE(run(c.keys));
        ASSERT_TRUE(result_.has_value());
        // result_ holds an optional inside an optional: the outer one says that the launcher
        // finished, and the inner one is the program's name or nullopt for a quit.
        EXPECT_EQ(*result_, c.started);
        if (c.started) {
            EXPECT_EQ(started_, std::vector<std::string>{*c.started});
        } else {
            EXPECT_TRUE(started_.empty());
        }
        if (c.tones >= 0) {
            EXPECT_EQ(con_.tones() - tones_before, c.tones);
        }
        // A rewritten file has a blank on each side of the digit and CR LF line ends, so even
        // saving the same type again would show here.
        EXPECT_EQ(file_bytes(dir_ / "QUORDATA"),
                  c.quordata_after ? c.quordata_after : "2\nSTOCKS/OPTIONS\n");
    }
    // The fixture gets back the directory it set up, in place of the last case's subdirectory.
    dir_ = root;
}

}  // namespace
}  // namespace zq::launcher::testing
