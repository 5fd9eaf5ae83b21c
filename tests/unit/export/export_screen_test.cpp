/*
 * Drives the whole exporter through scripted keys and checks what comes out: screen text, beeps,
 * files under OUT and CT, and programs started. Each run builds a new exporter at its menu, feeds
 * it the key string and stops where the keys end, so the assertions see the screen that was
 * waiting for the next key. A later step is reached by replaying the same keys with more added.
 * The disk tree is set up once per test and carries over from run to run, so a test that needs a
 * clean OUT rebuilds it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "export/formats.h"
#include "export_fixture.h"
#include "shared/settings/settings.h"

namespace zq::exporter::testing {
namespace {

// Menu key 1-5, the source database and file number, up to the next screen.
std::string source_keys(char format, const std::string& db, int file) {
    // '1', "DB" and 2 give "1CDB\r2\r": the format, the drive letter, the directory with Enter,
    // then the number with Enter. The number is the place in the listing, so in DB 1 is IBM and 2
    // is S&P.
    return std::string(1, format) + "C" + db + "\r" + std::to_string(file) + "\r";
}

TEST_F(ExportTest, MenuShowsFormatsAndRefusesOtherKeys) {
    // With no keys the run stops at the first wait, which leaves the menu on the screen; false
    // means the exporter did not return.
    EXPECT_FALSE(run(""));
    EXPECT_EQ(row(2), std::string(26, ' ') + "\xBA   QUOR EXport Program    \xBA");
    // The introduction is a left-aligned paragraph, not a stack of centred lines.
    const struct {
        int row;
        const char* text;
    } intro[] = {
        {5, "This program exports ZQ Data Files to a variety of formats for import to other"},
        {6, "programs including word processors, spreadsheets, and analysis programs."},
        {7, ""},
        {8, "Any ZQ-QUOR file (Market Data, Funds, Stocks, Options, or Commodities) with a"},
        {9, "maximum of 1600 periods, may be exported into one of the following formats:"},
    };
    // Whole rows are compared, so a shifted left edge or stray text to the right fails too. The
    // blank line must equal an empty string.
    for (const auto& line : intro) EXPECT_EQ(row(line.row), line.text) << "row " << line.row;
    EXPECT_EQ(text(12, 10, 18), "OUTPUT FILE FORMAT");
    EXPECT_EQ(text(12, 45, 4), "USES");
    EXPECT_EQ(attr(12, 10), ui.attr_of(15, 1));
    EXPECT_EQ(text(14, 5, 32), "<1> ASCII Comma-Delimited Format");
    EXPECT_EQ(text(17, 5, 22), "<4> Lotus 'WKS' Format");
    EXPECT_EQ(text(18, 40, 29), "\xFE Technical Analysis Programs");
    EXPECT_EQ(row(25), std::string(8, ' ') +
                           "Press Key <1-5> or <Esc> for QUOR Program Menu or <?> for Help");
    EXPECT_EQ(text(23, 30, 11), "Select One:");

    struct Case {
        const char* keys;
        int beeps;
        const char* shown;  // on the screen afterwards
    };
    // A and 6 are refused with one beep, while / opens the same help page as ? without one. Esc
    // followed by N stays in the menu at the cost of a beep. In "\x1bN" the hex escape ends at N
    // because N is no hex digit; a letter from A to F there would be read as part of the number.
    const Case cases[] = {
        {"A", 1, "OUTPUT FILE FORMAT"},     {"6", 1, "OUTPUT FILE FORMAT"},
        {"?", 0, "Exporting files"},        {"/", 0, "second help line"},
        {"\x1bN", 1, "OUTPUT FILE FORMAT"}, {"1", 0, "Insert Disk in Drive"},
        {"5", 0, "Insert Disk in Drive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // start() does not replace the console, so its beeps are compared as a difference around
        // the run.
        int before = console.beeps();
        EXPECT_FALSE(run(c.keys));
        EXPECT_EQ(console.beeps() - before, c.beeps);
        EXPECT_TRUE(screen_has(c.shown)) << screen();
        // The list is not emptied between runs, so this holds for the cases before this one as
        // well.
        EXPECT_TRUE(started_.empty());
    }
}

TEST_F(ExportTest, EscAndYesStartsTheLauncher) {
    // True here means that run() of the exporter returned, which it does once a program has been
    // started.
    EXPECT_TRUE(run("\x1bY"));
    // The names arrive through the callback that start() hands to the exporter. Comparing the
    // whole list also rules out a second start.
    EXPECT_EQ(started_, std::vector<std::string>{"zqquor"});
    EXPECT_EQ(text(25, 37, 7), "working");
}

TEST_F(ExportTest, ConfirmScreenShowsTheLastRecord) {
    // The keys end on the confirm screen, before the space that would write the file.
    EXPECT_FALSE(run(source_keys('1', "DB", 2) + dir_keys("OUT")));
    EXPECT_TRUE(screen_has("ASCII Comma-Delimited Format")) << screen();
    EXPECT_EQ(row(5), std::string(36, ' ') + "S&P.ASC");
    EXPECT_EQ(text(7, 20, 17), "Last Record No: 3");
    EXPECT_EQ(text(7, 45, 13), "Dated: 920317");
    // The fields stand one to a row from row 9, so field 5 is on row 13. The values are those of
    // record 3 in sample_file.
    EXPECT_EQ(text(9, 23, 3), "<1>");
    EXPECT_EQ(text(9, 27, 7), "YYMMDD:");
    EXPECT_EQ(text(9, 48, 7), " 920317");
    EXPECT_EQ(text(13, 23, 3), "<5>");
    EXPECT_EQ(text(13, 27, 4), "VOL:");
    EXPECT_EQ(text(13, 48, 7), " 150000");
    EXPECT_TRUE(screen_has("Press <SPACEBAR> to WRITE to Disk  or <Esc> to END"));
}

TEST_F(ExportTest, EachFormatWritesItsFileAndReportsIt) {
    const market::DataFile file = sample_file("S&P");
    // The space form expects field names passed through underscore_blanks, which changes its
    // argument; the copy keeps the other expectations on the original names.
    market::DataFile spaced = file;
    underscore_blanks(spaced);
    struct Case {
        char key;
        const char* out;
        std::string bytes;
    };
    // The expected bytes come from the formatters themselves, so this test is about the chosen
    // format, the file name and the writing. Formats 1 and 2 share the name S&P.ASC, and for the
    // worksheet the & becomes an underscore.
    const Case cases[] = {
        {'1', "S&P.ASC", comma_text(file)},
        {'2', "S&P.ASC", space_text(spaced)},
        {'3', "S&P.DIF", dif_text(file)},
        {'4', "S_P.WKS", wks_bytes(file, "S_P", tools::make_tempwks())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        fs::remove_all(root_ / "OUT");
        fs::create_directory(root_ / "OUT");
        put_file(root_ / "OUT" / c.out, "an older export");  // replaced without a question
        EXPECT_FALSE(run(source_keys(c.key, "DB", 2) + dir_keys("OUT") + " "));
        EXPECT_EQ(row(10), std::string(26, ' ') + c.out + " FILE WRITTEN TO DISK");
        EXPECT_TRUE(screen_has("Press <SPACEBAR> to CONTINUE"));
        EXPECT_EQ(file_bytes(root_ / "OUT" / c.out), c.bytes);
        // The same keys with one more space: the first space writes the file again, the second
        // leaves the report.
        EXPECT_FALSE(run(source_keys(c.key, "DB", 2) + dir_keys("OUT") + "  "));
        EXPECT_TRUE(screen_has("OUTPUT FILE FORMAT")) << "back to the menu";
    }
}

TEST_F(ExportTest, ConfirmAnswers) {
    struct Case {
        char format;
        const char* keys;  // on the confirm screen
        bool asked;        // the first key asks "Are you sure"
        bool written;
        int beeps;
        const char* shown;
    };
    // In "xN " the x brings up the question, N beeps and returns to the confirm screen, and the
    // space then writes. Y or y drops the export and shows the menu without a beep.
    const Case cases[] = {
        {'1', "xN ", true, true, 1, "IBM.ASC FILE WRITTEN TO DISK"},  // no: confirm again
        {'1', "xN", true, false, 1, "Last Record No: 3"},
        {'1', "\x1bY", true, false, 0, "OUTPUT FILE FORMAT"},
        {'1', "xy", true, false, 0, "OUTPUT FILE FORMAT"},
        {'4', "\x1b", false, false, 0, "OUTPUT FILE FORMAT"},  // a worksheet leaves at once
        {'4', "xY", true, false, 0, "OUTPUT FILE FORMAT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.format) + c.keys);
        fs::remove_all(root_ / "OUT");
        fs::create_directory(root_ / "OUT");
        const std::string to_confirm = source_keys(c.format, "DB", 1) + dir_keys("OUT");
        // The first key alone stops the run at the question, if there is one. None of these first
        // keys writes a file, so OUT is still empty for the full run below.
        EXPECT_FALSE(run(to_confirm + c.keys[0]));
        EXPECT_EQ(text(25, 30, 20) == "Are you sure (Y/N): ", c.asked) << screen();

        int beeps = console.beeps();
        EXPECT_FALSE(run(to_confirm + c.keys));
        EXPECT_EQ(console.beeps() - beeps, c.beeps);
        EXPECT_EQ(fs::exists(root_ / "OUT" / (c.format == '4' ? "IBM.WKS" : "IBM.ASC")), c.written);
        EXPECT_TRUE(screen_has(c.shown)) << screen();
    }
}

TEST_F(ExportTest, ShortDiskSpaceAsksAndMeasuresAgain) {
    // The worksheet of 3 records x 5 fields needs 3 x 5 x 20 bytes.
    std::vector<uint64_t> measures;
    // Called once for each measurement: the first answer is 299, one byte short, and each later
    // one is a byte more. It has to be set before run(), because start() passes it to the new
    // exporter.
    free_bytes_ = [&](char drive) {
        EXPECT_EQ(drive, 'C');
        uint64_t v = measures.empty() ? 299 : measures.back() + 1;
        measures.push_back(v);
        return v;
    };
    const std::string to_space = source_keys('4', "DB", 1) + dir_keys("OUT");
    EXPECT_FALSE(run(to_space));
    EXPECT_TRUE(screen_has("INSUFFICIENT DISK SPACE?")) << screen();
    EXPECT_TRUE(screen_has("Press <SPACEBAR> to CONTINUE  or <Esc> to END"));

    // Another key measures again: 300 bytes, exactly enough, goes on without the message.
    measures.clear();
    // The list is emptied first, since counting on from 299 would give 300 at once and the message
    // would not appear.
    EXPECT_FALSE(run(to_space + "x"));
    EXPECT_EQ(measures, (std::vector<uint64_t>{299, 300}));
    EXPECT_TRUE(screen_has("Last Record No: 3")) << screen();

    // With nothing free a new measurement would bring the message back, so reaching the confirm
    // screen shows that space skips the check.
    free_bytes_ = [](char) { return uint64_t{0}; };
    EXPECT_FALSE(run(to_space + " "));
    EXPECT_TRUE(screen_has("Last Record No: 3")) << "space goes on regardless";
    EXPECT_FALSE(run(to_space + "\x1b"));
    EXPECT_TRUE(screen_has("OUTPUT FILE FORMAT"));
}

TEST_F(ExportTest, DirectoryWithoutDatabaseAsksForTheDriveAgain) {
    EXPECT_FALSE(run("1" + dir_keys("EMPTY")));
    EXPECT_TRUE(screen_has("NO DATABASE ON THIS DISKETTE.")) << screen();
    EXPECT_FALSE(run("1" + dir_keys("EMPTY") + " "));
    EXPECT_TRUE(screen_has("Insert Disk in Drive"));
    // The third run gives drive and directory again but not the format key: the choice made in the
    // menu is still in force.
    EXPECT_FALSE(run("1" + dir_keys("EMPTY") + " " + dir_keys("DB")));
    EXPECT_TRUE(screen_has("[ KESTRILON QUOR DATABASE CONTENTS ]")) << screen();
}

TEST_F(ExportTest, CompuTracSourceIsListedAndExported) {
    market::DataFile ibm = sample_file("IBM");
    // The header record is as long as a data record, 5 fields x 4 bytes = 20, and its count
    // includes itself: 3 records are stored as 4.
    std::string dat = i16(0) + i16(4) + std::string(16, ' ');
    for (int r = 1; r <= 3; ++r)
        for (int s = 0; s < 5; ++s)
            market::put_mbf(dat, ibm.v[static_cast<size_t>(s)][static_cast<size_t>(r)]);
    put_file(root_ / "CT" / "F1.DAT", dat);
    put_file(root_ / "CT" / "F1.DOP",
             "\"YYMMDD\",6,0\r\n\"HIGH\",7,3\r\n\"LOW\",7,3\r\n\"CLOSE\",7,3\r\n\"VOL\",7,0\r\n");

    EXPECT_FALSE(run("1" + dir_keys("CT")));
    EXPECT_TRUE(screen_has("[ COMPUTRAC DATABASE CONTENTS ]")) << screen();
    EXPECT_TRUE(screen_has("1>  IBM")) << screen();
    // GM is file number 3 but second in the listing, so the user's number is a position. It is
    // listed from MASTER alone; the fixture makes no data file for it.
    EXPECT_TRUE(screen_has("2>  GM"));
    EXPECT_FALSE(run("1" + dir_keys("CT") + "1\r" + dir_keys("OUT") + " "));
    EXPECT_EQ(file_bytes(root_ / "OUT" / "IBM.ASC"), comma_text(ibm));
}

TEST_F(ExportTest, CompuTracFlowAddsANewFile) {
    EXPECT_FALSE(run(source_keys('5', "DB", 2)));
    EXPECT_EQ(row(10), std::string(27, ' ') + "Ready to WRITE S&P to Disk");
    EXPECT_FALSE(run(source_keys('5', "DB", 2) + " " + dir_keys("CT")));
    EXPECT_TRUE(screen_has("S&P FILE WRITTEN TO DISK")) << screen();
    std::string master = file_bytes(root_ / "CT" / "MASTER");
    // MASTER began with 2 entries and next number 4. The new file takes number 4, so the count
    // becomes 3 and the next number 5.
    EXPECT_EQ(master.substr(0, 4), i16(3) + i16(5));
    EXPECT_EQ(master.substr(9, 30), "KESTRILON COMPUTING/03-14-1992");
    // The header is record 0 of 53 bytes, so the third entry starts at 3 x 53 = 159, with its file
    // number in the first byte and its symbol at byte 36.
    EXPECT_EQ(master[3 * 53], 4);
    EXPECT_EQ(master.substr(3 * 53 + 36, 8), "S&P     ");
    // One header record and 3 data records of 20 bytes.
    EXPECT_EQ(file_bytes(root_ / "CT" / "F4.DAT").size(), 4U * 20);
    EXPECT_EQ(file_bytes(root_ / "CT" / "F4.DOP").substr(0, 12), "\"YYMMDD\",,\r\n");
}

TEST_F(ExportTest, CompuTracFlowAsksBeforeOverwriting) {
    // IBM has an entry in MASTER but no F1.DAT on the disk, so it is the entry that raises the
    // question.
    const std::string to_question = source_keys('5', "DB", 1) + " " + dir_keys("CT");
    EXPECT_FALSE(run(to_question));
    EXPECT_EQ(row(12), std::string(31, ' ') + "IBM ALREADY EXISTS");
    EXPECT_EQ(text(21, 20, 36), "Do You Want to OVERWRITE It? (Y/N): ");
    int beeps = console.beeps();
    EXPECT_FALSE(run(to_question + "N"));
    EXPECT_EQ(console.beeps() - beeps, 2);  // the question's beep and the refusal's
    EXPECT_TRUE(screen_has("Ready to WRITE IBM to Disk")) << "the flow starts again";
    EXPECT_FALSE(fs::exists(root_ / "CT" / "F1.DAT"));

    // After N the flow is back at its ready screen, so the space and the target directory are
    // keyed again before Y.
    EXPECT_FALSE(run(to_question + "N " + dir_keys("CT") + "Y"));
    EXPECT_TRUE(screen_has("IBM FILE WRITTEN TO DISK")) << screen();
    std::string master = file_bytes(root_ / "CT" / "MASTER");
    // Overwriting reuses the entry and file number 1, so count and next number stay as they were.
    EXPECT_EQ(master.substr(0, 4), i16(2) + i16(4));
    EXPECT_EQ(file_bytes(root_ / "CT" / "F1.DAT").substr(0, 4), i16(0) + i16(4));
}

TEST_F(ExportTest, CompuTracTargetMustHoldMaster) {
    // DB holds a native database and no MASTER, so it cannot serve as the target; after the
    // message the disk is asked for again.
    EXPECT_FALSE(run(source_keys('5', "DB", 1) + " " + dir_keys("DB")));
    EXPECT_TRUE(screen_has("NO DATABASE ON THIS DISKETTE.")) << screen();
    EXPECT_FALSE(run(source_keys('5', "DB", 1) + " " + dir_keys("DB") + " "));
    EXPECT_TRUE(screen_has("COMPUTRAC DATA DISK"));
}

TEST_F(ExportTest, FileOfMoreThan1600RecordsIsRefused) {
    // The index opens with the record count as a 16-bit number. Just the count is raised, to one
    // above the limit, with no 1601 records behind it.
    std::string ndx = i16(1601) + std::string(18, ' ');
    put_file(root_ / "DB" / "IBM.NDX", ndx);
    EXPECT_FALSE(run(source_keys('1', "DB", 1)));
    EXPECT_TRUE(screen_has("UNABLE-- 1600 --RECORDS MAXIMUM")) << screen();
    EXPECT_FALSE(run(source_keys('1', "DB", 1) + " "));
    EXPECT_TRUE(screen_has("OUTPUT FILE FORMAT"));
}

TEST_F(ExportTest, OtherErrorsEndInTheProblemBox) {
    // The catalogue still lists S&P, so the choice is accepted and the error comes up when the
    // file is read.
    fs::remove(root_ / "DB" / "S&P.HDR");
    EXPECT_FALSE(run(source_keys('3', "DB", 2)));
    EXPECT_TRUE(screen_has("[ PROBLEM ]")) << screen();
    EXPECT_TRUE(screen_has("Error Code: 53"));
    EXPECT_TRUE(screen_has("File Not Found"));
    EXPECT_FALSE(run(source_keys('3', "DB", 2) + " "));
    EXPECT_TRUE(screen_has("OUTPUT FILE FORMAT"));
}

TEST_F(ExportTest, StartupFiles) {
    dos_.emplace(platform::Dos::DriveMap{{'C', root_}}, prog_);
    const ExportState state = read_startup(*dos_);
    EXPECT_EQ(state.tempwks.size(), kTemplateSize);
    EXPECT_EQ(state.help.front(), "Exporting files");

    struct Case {
        const char* what;
        std::function<void()> damage;
        const char* message;
    };
    const Case cases[] = {
        {"missing", [&] { fs::remove(prog_ / "TEMPWKS"); }, "zqexport: File not found - TEMPWKS"},
        {"cut short", [&] { put_file(prog_ / "TEMPWKS", "short"); },
         "zqexport: Not a worksheet template of 1272 bytes - TEMPWKS"},
        {"no help page", [&] { fs::remove(prog_ / "QUOR2-7.DOC"); }, "QUOR2-7.DOC"},
    };
    // Both files are put back before each damage, so a failure can only come from the case at
    // hand. Returning without an exception is a failure too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put_file(prog_ / "TEMPWKS", tools::make_tempwks());
        put_file(prog_ / "QUOR2-7.DOC", "Exporting files\r\n");
        c.damage();
        try {
            read_startup(*dos_);
            ADD_FAILURE() << "started without it";
        } catch (const settings::StartupFileError& e) {
            // A search within the message, so the help page case needs no more than the file name
            // in it.
            EXPECT_NE(e.message("zqexport").find(c.message), std::string::npos)
                << e.message("zqexport");
        }
    }
}

}  // namespace
}  // namespace zq::exporter::testing
