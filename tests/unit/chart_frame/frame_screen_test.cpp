/*
 * Types key scripts into the whole plot program and checks the screen, sounds, printer bytes and
 * settings files that result. A script walks the picker (drive, directory, file number, window
 * key, start record) to the main menu and from there to one screen. When the keys run out the run
 * returns false and the screen stays as the last key left it; a hand-over to the launcher returns
 * true. run() uses a program already made by start(), while run_fresh() drops it and reads the
 * settings again, so a change outlives a run only if it was written to PROG.
 */
#include <gtest/gtest.h>

#include "chart_fixture.h"
#include "platform/dos/files.h"

namespace zq::chart::testing {
namespace {

// The suites add nothing to the fixture but a name of their own. GoogleTest builds a new fixture
// object for each test, so files written to PROG by one test are gone in the next.
class ChartMenuTest : public ChartFrameTest {};

TEST_F(ChartMenuTest, LoadingATickerShowsTheMainMenu) {
    EXPECT_FALSE(run(load_keys(kShort)));
    EXPECT_EQ(text(2, 32, 17), "QUOR Plot Program");
    EXPECT_EQ(attr(2, 32), ui.attr_of(15, 1));
    EXPECT_EQ(text(4, 3, 16), "Date: 03-14-1992");
    EXPECT_EQ(text(4, 65, 14), "Time: 09:30:05");
    EXPECT_EQ(text(4, 34, 14), "STOCKS/OPTIONS");
    EXPECT_EQ(text(7, 30, 21), "Current Ticker: SHORT");
    struct Item {
        int row, col;
        const char* text;
    };
    const Item items[] = {
        {10, 6, "\xF9 PLOT/ANALYZE DATA"},         {11, 8, "[1] On-Screen Graphic Analysis"},
        {12, 8, "[2] Analyze Trading Strategies"}, {10, 42, "\xF9 LIST/PRINT DATA"},
        {11, 44, "[3] List / Print Data"},         {12, 44, "[4] List / Print Statistics"},
        {16, 6, "\xF9 CHANGE GRAPHICS"},           {17, 8, "[5] Change Graphics Mode"},
        {18, 8, "[6] Change Graphics Colors"},     {16, 42, "\xF9 SELECT NEW DATA"},
        {17, 44, "[7] Select New Tickers"},
    };
    // The width read from the screen is the length of the expected text, so the check covers these
    // characters and not what follows them on the row.
    for (const auto& i : items) {
        EXPECT_EQ(text(i.row, i.col, static_cast<int>(std::string(i.text).size())), i.text)
            << i.text;
    }
    EXPECT_EQ(attr(10, 6), ui.attr_of(15, 1));
    // The key help is set into the bottom border of the frame: in code page 437, C0 and D9 are the
    // corners and C4 is the line between them.
    EXPECT_EQ(row(25),
              "\xC0\xC4\xC4\xC4\xC4\xC4\xC4 Press Key [1-7] or <Esc> for QUOR Program "
              "Menu or <?> for Help \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
    // Loading set the strategy's records to the window.
    EXPECT_EQ(program_->state().files.strategy_parameters[3], 1);
    // Window key 1 stands for 70 periods, but SHORT has just 50 records, so the window runs from
    // record 1 to record 50.
    EXPECT_EQ(program_->state().files.strategy_parameters[4], 50);
    // The program's directory is current again for the hand-over.
    EXPECT_EQ(program_->selector().current_slot(), select::kProgram);
}

TEST_F(ChartMenuTest, TheMenuClockRunsWhileNoKeyIsPressed) {
    start();
    keys.text(load_keys(kShort));
    keys.idle(3);
    // Without ticking, the scripted clock would stay at 09:30:05, as it does in the test above,
    // and the three idle waits would leave the display unchanged.
    clock.tick_on_wait(true);
    EXPECT_FALSE(UiRig::run([&] { program_->run(); }));
    // Each idle second shows the next time: 09:30:05 at first, then three more.
    EXPECT_EQ(text(4, 65, 14), "Time: 09:30:08");
    EXPECT_EQ(text(4, 3, 16), "Date: 03-14-1992");
}

// Each case starts at the main menu with SHORT loaded and adds its keys there. A refused key must
// sound one tone, never a beep, and leave the menu standing.
TEST_F(ChartMenuTest, MenuKeys) {
    struct Case {
        const char* keys;
        int tones;  // short tones of a refusal (-1: not counted, the next screen waits)
        const char* shown;
    };
    // An escape such as \x1b takes in all hex digits that follow it. The letters N and Y end it,
    // but a digit or a letter A to F straight after it would need a separate string literal.
    const Case cases[] = {
        {"\t", 0, " Monitor Type = 8 "},
        {"?", -1, "QUOR PLOT PROGRAM MENU"},
        {"1", 1, "Current Ticker: SHORT"},  // not in this build: a tone and the menu
        {"3", 1, "Current Ticker: SHORT"},
        {"4", 1, "Current Ticker: SHORT"},
        {"X", 1, "Current Ticker: SHORT"},
        {"7N", 1, "Current Ticker: SHORT"},  // the question's own tone
        {"7Y", -1, "Insert Disk in Drive"},
        {"\x1bN", 1, "Current Ticker: SHORT"},
        {"5", -1, "Change Graphic Mode"},
        {"6", -1, "Change Graph Colors"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // The last of the two runs inside sounds_of() is the one with the case's keys, so the
        // screen and started_ checked below belong to that run.
        const Sounds sounds = sounds_of(load_keys(kShort), c.keys);
        EXPECT_TRUE(screen_has(c.shown)) << screen();
        if (c.tones >= 0) {
            EXPECT_EQ(sounds.tones, c.tones);
        }
        EXPECT_EQ(sounds.beeps, 0);
        EXPECT_TRUE(started_.empty());
    }
}

// start() fills in a strategies feature when the test gives none; it notes the ticker of the
// loaded table. One entry in the list shows that key 2 called it once, after loading, and control
// then came back to the menu.
TEST_F(ChartMenuTest, AFeaturePluggedInIsCalledWithTheLoadedWindow) {
    EXPECT_FALSE(run(load_keys(kLong) + "2"));
    EXPECT_EQ(features_run_, std::vector<std::string>{"strategies LONG"});
    EXPECT_TRUE(screen_has("Current Ticker: LONG"));
}

TEST_F(ChartMenuTest, EscAndYesStartsTheLauncher) {
    // Esc alone only asks the question; it takes the Y to leave. The launcher's name is recorded
    // by the callback given to the program, so nothing is really started.
    EXPECT_TRUE(run(load_keys(kShort) + "\x1bY"));
    EXPECT_EQ(started_, std::vector<std::string>{"ZQquor"});
    EXPECT_EQ(text(10, 36, 9), " working ");
    EXPECT_EQ(program_->selector().current_slot(), select::kProgram);
}

TEST_F(ChartMenuTest, LeavingThePickerAsksWhetherToReturn) {
    EXPECT_FALSE(run_fresh("\x1b"));  // Esc at the drive key
    EXPECT_TRUE(screen_has("RETURN to Program Selection Menu? (Y/N):")) << screen();
    EXPECT_FALSE(run_fresh("\x1bN"));
    EXPECT_TRUE(screen_has("Insert Disk in Drive"));
    // Esc at the drive key and N return to the start of the selection. The script then enters
    // drive C: and directory DB, gives an empty file number, which asks the same question again,
    // and answers Y.
    EXPECT_TRUE(run_fresh("\x1bNCDB\r\rY"));  // an empty file number leaves the picker
    // started_ is not cleared between runs, so exactly one entry also shows that the two earlier
    // runs started nothing.
    EXPECT_EQ(started_, std::vector<std::string>{"ZQquor"});
}

TEST_F(ChartMenuTest, ADirectoryWithoutADatabaseIsNamed) {
    EXPECT_FALSE(run_fresh("CNODB\r"));
    EXPECT_EQ(text(12, 26, 29), "NOT A DATABASE DISK/DIRECTORY");
    // The directory name is typed in the first part and only Enter in the second, so the one beep
    // counted comes from the refusal and not from the typing.
    const Sounds sounds = sounds_of("CNODB", "\r");
    EXPECT_EQ(sounds.beeps, 1);
    EXPECT_FALSE(run_fresh("CNODB\r "));
    EXPECT_TRUE(screen_has("Insert Disk in Drive"));
    // The space dismisses the notice, and the keys after it make a full selection of file 1 with
    // window 1 and the default start record.
    EXPECT_FALSE(run_fresh("CNODB\r CDB\r1\r1\r"));
    EXPECT_TRUE(screen_has("Current Ticker: SHORT"));
}

TEST_F(ChartMenuTest, ErrorsWhileSelectingShowTheBoxAndSelectAgain) {
    // The script stops after the file number. BAD's header claims 11 data sets, and the error must
    // come up while the file is being read, before a window key is asked for.
    const std::string bad = "CDB\r" + std::to_string(kBad) + "\r";
    EXPECT_FALSE(run_fresh(bad));
    EXPECT_TRUE(screen_has("[ PROBLEM ]")) << screen();
    EXPECT_TRUE(screen_has("Error Code: 9")) << screen();
    EXPECT_FALSE(run_fresh(bad + " "));
    EXPECT_TRUE(screen_has("Insert Disk in Drive"));
    // The selection starts from the program's directory again.
    EXPECT_EQ(dos_->current_dir(), "PROG");
    EXPECT_EQ(program_->selector().slot(select::kProgram).path, "PROG");
    EXPECT_FALSE(run_fresh(bad + " " + load_keys(kShort)));
    EXPECT_TRUE(screen_has("Current Ticker: SHORT"));

    // A record file of more than 1600 records is refused before its window is asked.
    EXPECT_FALSE(run_fresh("CDB\r" + std::to_string(kHuge) + "\r"));
    // HUGE really holds 3 records, but its first two bytes say 2000, low byte first. The count in
    // the file is what gets refused, again with no window key typed.
    EXPECT_TRUE(screen_has("UNABLE-- 1600 --RECORDS MAXIMUM")) << screen();
    EXPECT_FALSE(run_fresh("CDB\r" + std::to_string(kHuge) + "\r "));
    EXPECT_TRUE(screen_has("Insert Disk in Drive"));
}

// An error raised inside a feature must not end the program. It has to close the open listing,
// switch back to the text screen once, show the error box and, after a key, return to the menu.
TEST_F(ChartMenuTest, ErrorsOfAFeatureShowTheBoxAndTheMenu) {
    int text_screens = 0;
    ChartFeatures f;
    f.graphic_analysis = [](PlotContext& c) {
        c.output.select(true);
        // A failed ASSERT leaves only this lambda, not the test, so the checks after the run would
        // still be made.
        ASSERT_TRUE(c.output.open());
        raise(err::kDiskFull, "chart");
    };
    f.to_text_screen = [&] { ++text_screens; };
    start(Adapter::kVgaColour, f);
    // This has to be run() and not run_fresh(), which would throw away the program holding these
    // features and make one with the defaults.
    EXPECT_FALSE(run(load_keys(kShort) + "1"));
    EXPECT_TRUE(screen_has("[ PROBLEM ]")) << screen();
    EXPECT_TRUE(screen_has("Error Code: 61"));
    EXPECT_EQ(text_screens, 1);
    EXPECT_FALSE(printer_.is_open());  // the trap closed the listing
    start(Adapter::kVgaColour, f);
    EXPECT_FALSE(run(load_keys(kShort) + "1 "));
    EXPECT_TRUE(screen_has("Current Ticker: SHORT"));
}

TEST_F(ChartMenuTest, ContinueStepOffersAFormFeedWhilePrinting) {
    struct Case {
        bool printing;
        const char* key;
        const char* status;
        const char* sent;
    };
    const Case cases[] = {
        {false, "Y", "Press <SPACEBAR> to Continue", ""},
        {true, "Y", "Form Feed Printer?(Y/N)", "\f"},
        {true, "N", "Form Feed Printer?(Y/N)", ""},
    };
    // The lambda holds references to this pass's case and status, so start() must make a new
    // program in each pass.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        std::string status;
        ChartFeatures f;
        f.data_listing = [&](PlotContext& ctx) {
            ctx.output.select(c.printing);
            ASSERT_TRUE(ctx.output.open());
            ctx.output.print("LIST");
            ctx.continue_step();
            // The prompt is read while the feature is still running, because the menu drawn
            // afterwards replaces it.
            status = ui.message();
            ctx.output.close();
        };
        // The printer belongs to the fixture and outlives each program, so the bytes of the
        // previous case must be cleared first.
        printer_.clear_bytes();
        start(Adapter::kVgaColour, f);
        EXPECT_FALSE(run(load_keys(kShort) + "3" + c.key));
        EXPECT_EQ(status, c.status);
        // With printing on, the answer Y gives "LIST\f" and N gives "LIST". With printing off the
        // text goes elsewhere and the printer gets nothing.
        EXPECT_EQ(printer_.bytes(), c.printing ? std::string("LIST") + c.sent : "");
        EXPECT_TRUE(screen_has("Current Ticker: SHORT"));
    }
}

class ChartWindowTest : public ChartFrameTest {};

TEST_F(ChartWindowTest, WindowScreenShowsTheFileAndTheSizes) {
    EXPECT_FALSE(run_fresh("CDB\r2\r"));
    EXPECT_EQ(row(6), std::string(23, ' ') + "File : LONG Contains 1000 Records");
    // LONG has 1000 daily records from 1 March 1992. The last is 999 days later: 730 days reach 1
    // March 1994 and 269 more reach 25 November.
    EXPECT_TRUE(screen_has("Dated:  920301 to  941125")) << screen();
    EXPECT_TRUE(screen_has("Select Maximum for Plotting:"));
    EXPECT_EQ(text(14, 32, 14), "<1> 70 Periods");
    EXPECT_EQ(text(20, 32, 15), "<4> 560 Periods");
    EXPECT_EQ(row(25), std::string(29, ' ') + "Press <Esc> to Cancel");
    // A key other than 1-4 beeps and asks again; Esc goes back to the selection.
    EXPECT_EQ(sounds_of("CDB\r2\r", "9").beeps, 1);
    EXPECT_TRUE(screen_has("Select Maximum for Plotting:"));
    EXPECT_FALSE(run_fresh("CDB\r2\r\x1b"));
    EXPECT_TRUE(screen_has("Insert Disk in Drive"));
}

TEST_F(ChartWindowTest, StartRecordChoosesTheLoadedRecords) {
    struct Case {
        DbFile file;
        char window;
        const char* start;  // typed at "Start Record:"
        int offset, n;
    };
    // A start record s gives offset s - 1, and the count is the smaller of the window's periods
    // and the records left. For LONG with 140 periods, 995 gives offset 994 and 6 records; an
    // empty answer gives offset 1000 - 140 = 860.
    const Case cases[] = {
        {kShort, '1', "\r", 0, 50},
        {kShort, '1', "30\r", 29, 21},
        {kLong, '2', "\r", 860, 140},
        {kLong, '4', "1\r", 0, 560},
        {kLong, '2', "995\r", 994, 6},
        {kShort, '1', "0\r51\r\x1b\r", 0, 50},  // refused answers ask again
        {kShort, '1', "12345\r\r", 0, 50},      // four characters at most: 1234 is refused
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_FALSE(run_fresh(load_keys(c.file, c.window, c.start)));
        EXPECT_TRUE(screen_has("Current Ticker: ")) << screen();
        EXPECT_EQ(table().offset, c.offset);
        EXPECT_EQ(table().n, c.n);
        // Values in the test files name their record, so field 2 of the first loaded record proves
        // where loading began: offset 860 must give 2861.
        EXPECT_EQ(table().at(1, 2), 2000 + c.offset + 1);
    }
}

TEST_F(ChartWindowTest, StartRecordPromptShowsTheDefault) {
    // The script ends at the prompt, so the default is still on display: the last 140 of 1000
    // records begin at 861, one more than the offset.
    EXPECT_FALSE(run("CDB\r2\r2"));
    EXPECT_EQ(text(23, 30, 18), "Start Record: 861 ");
    EXPECT_EQ(row(25), std::string(22, ' ') + "Enter New Start Record and/or <\x11\xC4\xD9>");
}

TEST_F(ChartWindowTest, FilesTheChartCannotTakeRestartTheSelection) {
    struct Case {
        DbFile file;
        const char* shown;
        int row;
    };
    const Case cases[] = {
        {kWide, "WRONG FORMAT", 15},
        {kEmpty, "UNABLE--NO DATA", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const std::string keys = load_keys(c.file);
        // Splitting off the last Enter shows when the refusal comes: the beep belongs to the start
        // record answer, so both files pass the window screen and fail only at loading.
        EXPECT_EQ(sounds_of(keys.substr(0, keys.size() - 1), keys.substr(keys.size() - 1)).beeps,
                  1);
        EXPECT_NE(mem().row_text(c.row).find(c.shown), std::string::npos) << screen();
        EXPECT_FALSE(run_fresh(keys + " "));
        EXPECT_TRUE(screen_has("Insert Disk in Drive"));
    }
    // The notice of a wide file blinks.
    EXPECT_FALSE(run_fresh(load_keys(kWide)));
    // Bit 7 of a text attribute makes the character blink.
    EXPECT_EQ(attr(15, 35) & 0x80, 0x80);
    // 600 records fit a record file; the last 560 load as from any other.
    EXPECT_FALSE(run_fresh(load_keys(kFull, '4')));
    EXPECT_EQ(table().n, 560);
    EXPECT_EQ(table().offset, 40);
}

// ONE has a date and a single series, which leaves no field for volume, so loading it overrides
// the panel settings. The second run reads the settings from PROG again and finds A at 2, so the
// forced value does not carry over.
TEST_F(ChartWindowTest, OneSeriesFileForcesAPricePanelOnly) {
    EXPECT_FALSE(run_fresh(load_keys(kOne)));
    EXPECT_EQ(program_->state().files.chart.setting('A'), 1);
    EXPECT_EQ(program_->state().files.chart.setting('B'), 100);
    EXPECT_EQ(table().roles.close, 2);
    EXPECT_FALSE(run_fresh(load_keys(kShort)));
    EXPECT_EQ(program_->state().files.chart.setting('A'), 2);
}

class ChartModeScreenTest : public ChartFrameTest {};

TEST_F(ChartModeScreenTest, ListsTheModesAndMarksTheCurrentOne) {
    EXPECT_FALSE(run(load_keys(kShort) + "5"));
    EXPECT_EQ(text(7, 18, 9), "PARAMETER");
    EXPECT_EQ(text(7, 57, 7), "SETTING");
    EXPECT_EQ(text(8, 18, 34), "<A> CGA 320x200 4-Color, Palette 0");
    EXPECT_EQ(text(16, 18, 31), "<I> Hercules 720x348 Monochrome");
    // The mode number follows the letter, A being 1, and the row is 7 plus that number: H is mode
    // 8 on row 15, C is mode 3 on row 10. Character 16 is the arrow that marks the mode in use.
    EXPECT_EQ(ch(15, 16), 16);  // mode 8, the VGA default
    EXPECT_EQ(attr(15, 18), ui.attr_of(15, 1));
    EXPECT_EQ(ch(14, 16), ' ');
    EXPECT_TRUE(screen_has("Type Letter for Change, or <\x11\xC4\xD9>:"));
    EXPECT_FALSE(run_fresh(load_keys(kShort) + "5C"));
    EXPECT_EQ(ch(10, 16), 16);
    EXPECT_EQ(program_->state().graphics_mode(), 3);
    // Nothing is written before S.
    EXPECT_EQ(platform::split_lines(zq::testing::slurp(prog_ / "a2SETS"))[10], " 0 ");
}

TEST_F(ChartModeScreenTest, SaveAndZeroWriteTheSettings) {
    struct Case {
        const char* keys;
        int mode_after;         // in the program
        const char* file_mode;  // line 11 of a2SETS
    };
    // E chooses mode 5 for the run in all three cases; the key after it decides only what reaches
    // the file. S writes 5, while 0 and Esc leave a 0 there.
    const Case cases[] = {
        {"5ES", 5, " 5 "},
        {"5E0", 5, " 0 "},  // saved as not chosen, the run keeps its mode
        {"5E\x1b", 5, " 0 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        program_.reset();
        // The S case writes a2SETS, so the installed copy is put back before each pass. The old
        // program must be gone too, or run() would use it again with the settings it has already
        // read.
        fs::copy_file(fs::path(ZQ_SOURCE_DIR) / "install" / "a2SETS", prog_ / "a2SETS",
                      fs::copy_options::overwrite_existing);
        EXPECT_FALSE(run(load_keys(kShort) + c.keys));
        EXPECT_TRUE(screen_has("Current Ticker: SHORT"));
        EXPECT_EQ(program_->state().graphics_mode(), c.mode_after);
        EXPECT_EQ(platform::split_lines(zq::testing::slurp(prog_ / "a2SETS"))[10], c.file_mode);
    }
}

TEST_F(ChartModeScreenTest, ANarrowModeCannotShowMoreThan280Periods) {
    EXPECT_FALSE(run_fresh(load_keys(kLong, '4') + "5A"));
    EXPECT_TRUE(screen_has("UNABLE  >280 PERIODS")) << screen();
    EXPECT_EQ(attr(15, 31) & 0x80, 0x80);
    // The run began in mode 8. After the refusal neither that mode nor A's mode 1 is in force, but
    // mode 3.
    EXPECT_EQ(program_->state().graphics_mode(), 3);
    EXPECT_FALSE(run_fresh(load_keys(kLong, '4') + "5A "));
    EXPECT_TRUE(screen_has("Change Graphic Mode"));
}

TEST_F(ChartModeScreenTest, FirstStartWithoutGraphicsShowsTheModeScreenFirst) {
    // This adapter has no default graphics mode and the installed file holds 0, so the mode stays
    // 0 and the program cannot go straight to the menu after loading.
    start(Adapter::kMonochrome);
    EXPECT_EQ(program_->state().graphics_mode(), 0);
    EXPECT_FALSE(run(load_keys(kShort)));
    EXPECT_TRUE(screen_has("Change Graphic Mode")) << screen();
    // A mode chosen on a first start is written at once.
    start(Adapter::kMonochrome);
    EXPECT_FALSE(run(load_keys(kShort) + "E"));
    EXPECT_EQ(platform::split_lines(zq::testing::slurp(prog_ / "a2SETS"))[10], " 5 ");
    start(Adapter::kMonochrome);
    EXPECT_FALSE(run(load_keys(kShort) + "E\x1b"));
    EXPECT_TRUE(screen_has("Current Ticker: SHORT"));
}

class ChartColourScreenTest : public ChartFrameTest {};

TEST_F(ChartColourScreenTest, ShowsTheModesPaletteEntries) {
    EXPECT_FALSE(run(load_keys(kShort) + "6"));
    EXPECT_EQ(row(5), std::string(22, ' ') + "Graphics Mode: VGA 640x480 16-Color");
    EXPECT_EQ(text(9, 15, 9), "PARAMETER");
    EXPECT_EQ(text(9, 60, 5), "COLOR");
    EXPECT_EQ(text(10, 15, 31), "<A> Background Color: (0 to 15)");
    EXPECT_EQ(text(10, 60, 3), "= 0");
    EXPECT_EQ(text(12, 15, 31), "<C> Price Data Color: (0 to 15)");
    EXPECT_EQ(text(12, 60, 4), "= 14");
    EXPECT_EQ(text(19, 15, 3), "<J>");
    // The sample: each colour number in its own colour; the background's on the text colour.
    EXPECT_EQ(text(7, 10 + 4 * 14, 3), " 14");
    EXPECT_EQ(attr(7, 10 + 4 * 14 + 1), ui.attr_of(14, 1));
    // The screen's own background is colour 1, so the number 1 would be invisible in its own
    // colour there.
    EXPECT_EQ(attr(7, 10 + 4 * 1 + 1), ui.attr_of(1, 7));
}

TEST_F(ChartColourScreenTest, ChangesAreCheckedAgainstTheBackgroundAndText) {
    struct Case {
        const char* keys;
        int entry;
        int expected;
        int beeps;
    };
    // Mode 8: background 0, text 15, price 14.
    const Case cases[] = {
        {"C12\r", 2, 12, 0},   {"C12.7\r", 2, 12, 0},  // truncated
        {"C16\r9\r", 2, 9, 1},                         // above 15: asked again
        {"C-1\r9\r", 2, 9, 1}, {"C0\r", 2, 14, 1},     // the background colour: refused
        {"A15\r", 0, 0, 1},                            // the text colour as background: refused
        {"A4\r", 0, 4, 0},     {"B0\r", 1, 15, 1},    {"C\r", 2, 14, 0},  // empty: back to the menu
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(sounds_of(load_keys(kShort) + "6", c.keys).beeps, c.beeps);
        // The second index is the graphics mode, here 8. No case saves, so every run starts again
        // from the colours in PROG.
        EXPECT_EQ(program_->state().files.palettes[static_cast<size_t>(c.entry)][8], c.expected);
    }
    EXPECT_FALSE(run_fresh(load_keys(kShort) + "6C12\r"));
    EXPECT_EQ(text(12, 60, 4), "= 12");
    EXPECT_FALSE(run_fresh(load_keys(kShort) + "6C\r"));
    EXPECT_TRUE(screen_has("Current Ticker: SHORT"));
}

TEST_F(ChartColourScreenTest, SaveWritesThePaletteFile) {
    EXPECT_FALSE(run(load_keys(kShort) + "6C12\rS"));
    EXPECT_TRUE(screen_has("Current Ticker: SHORT"));
    // Reading the files again from PROG checks what was written, not what the running program
    // remembers.
    EXPECT_EQ(read_chart_files(prog_).palettes[2][8], 12);
}

TEST_F(ChartColourScreenTest, TwoColourModesHaveNoColours) {
    // C chooses mode 3 and S saves it and returns to the menu, where 6 can be pressed. The second
    // run already starts in mode 3, and the same keys still lead to the notice.
    EXPECT_FALSE(run_fresh(load_keys(kShort) + "5CS6"));
    EXPECT_TRUE(screen_has("Non-Color Mode Selected")) << screen();
    EXPECT_FALSE(run_fresh(load_keys(kShort) + "5CS6 "));
    EXPECT_TRUE(screen_has("Current Ticker: SHORT"));
}

}  // namespace
}  // namespace zq::chart::testing
