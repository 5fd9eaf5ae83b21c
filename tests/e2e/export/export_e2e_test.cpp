// The real zqexport in a temporary installation, at 80 x 25 under a pseudo-terminal:
// the menu, help, an export to each file format, a CompuTrac export with its overwrite
// question, the refused key, the hand-over to the launcher and a missing template.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "harness.h"
#include "installation.h"
#include "shared/market/database.h"
#include "shared/market/mbf.h"

namespace zq::e2e {
namespace {

namespace fs = std::filesystem;

// Takes a small database through the exporter's menu and compares the files it writes byte for
// byte with contents built here. ibm() is both the source stored by SetUp and the basis of the
// expected values, so a change to it has to be carried into the expected texts and sizes. A test
// goes from launch() through pick_source() and choose_dir() to the written file, and a space
// brings the menu back for the next export. CompuTrac exports take another path: they confirm the
// file first, ask for the directory afterwards and update an index that is already there. The last
// tests cover leaving the program and a start that fails.
const fs::path kProgram = fs::path(ZQ_BIN_DIR) / "zqexport";

// Two bytes per number, as the offsets in the tests assume.
std::string i16(int v) {
    std::string out;
    market::put_i16(out, v);
    return out;
}

// The last line gets its CR LF too, and an empty list gives an empty string.
std::string crlf_lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\r\n";
    return out;
}

// IBM: five fields, three records; a field name with a blank and one over 9 characters,
// values that print as ".5" and "-2".
market::DataFile ibm() {
    market::DataFile file;
    file.name = "IBM";
    file.f = 5;
    file.n = 3;
    // NET CHANGE has ten characters. The space-delimited export is expected to shorten it, while
    // the other formats keep it whole.
    file.set_names = {"YYMMDD", "HIGH", "LOW", "NET CHANGE", "VOL"};
    for (const auto& s : file.set_names) file.set_labels.push_back("IBM - " + s);
    file.items.fill("0");
    // One row per record, in the order of the names above. The loop turns this round to field
    // first and record from 1, so the 0.5 in rows[0][3] lands in v[3][1]. Six-digit dates are
    // small enough for a float to hold exactly.
    const float rows[3][5] = {
        {920313, 101.5F, 99.25F, 0.5F, 12000},
        {920316, 102, 100.5F, -2, 8500},
        {920317, 103.125F, 101, 2, 150000},
    };
    for (int r = 0; r < 3; ++r)
        for (int s = 0; s < 5; ++s)
            file.v[static_cast<size_t>(s)][static_cast<size_t>(r + 1)] = rows[r][s];
    file.compute_weekdays();
    return file;
}

// A CompuTrac entry of a 5-field file.
std::string computrac_entry(int number, const std::string& symbol, const std::string& long_name) {
    // Entries are 53 bytes: the file number is at 0, the record length at 3, the field count at 4,
    // the long name at 7 and the symbol at 36. The record length 20 is 5 fields of 4 bytes. Each
    // replace puts in as many bytes as it takes out, so the size stays 53. The dates at 25 and 29
    // remain blank in an entry made here.
    std::string e(53, ' ');
    e[0] = static_cast<char>(number);
    e[3] = 20;
    e[4] = 5;
    e.replace(7, long_name.size(), long_name);
    e.replace(36, symbol.size(), symbol);
    return e;
}

class ExportE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        // The worksheet template is needed for more than format 4: without it the program is
        // expected to fail at its start.
        dir_.add_install_files([](const std::string& name) {
            const bool help = name.starts_with("QUOR") && name.ends_with("-7.DOC");
            return help || name == "QUORDATA" || name == "COLORS" || name == "TEMPWKS";
        });
        dir_.map_c_drive();
        // DB is the source, OUT takes the text and worksheet files, and CT holds the CompuTrac
        // database.
        for (const char* d : {"DB", "OUT", "CT"}) fs::create_directory(dir_ / d);

        market::Database db(dir_ / "DB");
        market::Catalogue cat;
        cat.names = {"IBM"};
        cat.labels = {"INTL BUSINESS MACHINES"};
        cat.portfolio_labels = market::default_portfolio_labels();
        db.write_catalogue(cat);
        db.write_header(ibm());
        db.write_records(ibm());

        // A CompuTrac database of one file, GM as file 1; the next file gets number 2.
        std::string master = i16(1) + i16(2);
        // The header is filled up to the size of one entry, so entry k starts at k * 53.
        master.resize(53, ' ');
        // A zero-filled entry closes the index, which makes 3 * 53 bytes before the first export.
        // A new entry is expected in its place, with another zero entry behind it.
        master += computrac_entry(1, "GM", "GENERAL MOTORS") + std::string(53, '\0');
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the program can read it.
        std::ofstream(dir_ / "CT" / "MASTER", std::ios::binary) << master;

        // The launcher the exporter hands over to: it leaves a mark and ends.
        dir_.add_script("zqquor", "echo started > '" + (dir_ / "launched").string() + "'");
    }

    Harness& launch() {
        RunOptions o;
        o.argv = {kProgram.string()};
        o.cwd = dir_.root();
        h_.emplace(o);
        // Start-up is over once the menu asks for a key; a failure here prints the raw output but
        // doesn't stop the test.
        EXPECT_TRUE(at_menu()) << h_->output();
        return *h_;
    }

    bool at_menu() { return h_->wait_for_text("Select One:"); }

    // What the path editor shows after "C:\" on row 20.
    std::string path_shown() const {
        const std::string row = h_->row_cp437(20);
        const size_t at = row.find(":\\");
        // The marker can't equal a path typed by these tests, so a wait on a missing prompt runs
        // out, and the failure message then shows the marker.
        if (at == std::string::npos) return "<no path prompt>";
        std::string path = row.substr(at + 2);
        // A blank path gives npos, and npos + 1 wraps to 0, so everything is erased and the result
        // is empty.
        path.erase(path.find_last_not_of(' ') + 1);
        return path;
    }

    // Drive C: and `path` on the drive screen titled `title`. The path editor empties
    // the keyboard buffer before every key, so each key waits for the one before.
    ::testing::AssertionResult choose_dir(const std::string& title, const std::string& path) {
        // Source and target screens both ask for a drive letter, so the title is what tells them
        // apart.
        if (!h_->wait_for_text(title) || !h_->wait_for_text("Drive Letter:"))
            return ::testing::AssertionFailure() << "no drive screen " << title;
        h_->type("C");
        if (!h_->wait_for_text("Enter COMPLETE Path Name"))
            return ::testing::AssertionFailure() << "no path prompt";
        for (size_t i = 1; i <= path.size(); ++i) {
            h_->type(path.substr(i - 1, 1));
            // For DB the screen must show D before the B is sent, and DB before Return.
            const std::string typed = path.substr(0, i);
            if (!h_->wait_until([&](const VtScreen&) { return path_shown() == typed; }))
                return ::testing::AssertionFailure() << "path shows " << path_shown();
        }
        h_->type("\r");
        return ::testing::AssertionSuccess();
    }

    // Menu key, the source database DB and its file 1, up to the next screen.
    ::testing::AssertionResult pick_source(char format) {
        h_->type(std::string(1, format));
        // A failed step is returned as it is, so the test reports the message of the step that
        // went wrong.
        if (auto r = choose_dir("DATABASE", "DB"); !r) return r;
        if (!h_->wait_for_text("Enter Number of File:"))
            return ::testing::AssertionFailure() << "no file prompt";
        // What follows depends on the format: 1 to 4 go on to the target drive, 5 to a question
        // about writing. That wait is therefore left to the caller.
        h_->type("1\r");
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult space_then(const std::string& wait_before, const std::string& next) {
        // The space is held back until the screen that asks for it is there, so it can't be taken
        // by the one before.
        if (!h_->wait_for_text(wait_before))
            return ::testing::AssertionFailure() << "never showed " << wait_before;
        h_->type(" ");
        if (!h_->wait_for_text(next))
            return ::testing::AssertionFailure() << "never showed " << next;
        return ::testing::AssertionSuccess();
    }

    // Destroyed after h_, because members go in reverse order; the program's files outlast its
    // harness.
    Installation dir_{"zqexport-e2e"};
    std::optional<Harness> h_;
};

TEST_F(ExportE2e, MenuTextsAtTheirPlacesInTheInstalledColours) {
    Harness& h = launch();
    struct CellCase {
        int row;
        int col;
        const char* cp437;
        int fg;  // background 1 and foreground 7 from COLORS; highlighted 15
    };
    // The texts are CP437 bytes: C9 CD is the corner and edge of the double frame, FE the small
    // square before each use.
    const CellCase cases[] = {
        {1, 27, "\xC9\xCD", 7},
        {2, 31, "QUOR EXport Program", 15},
        {5, 1, "This program exports ZQ Data Files to a variety of formats", 7},
        {9, 1, "maximum of 1600 periods, may be exported", 7},
        {12, 10, "OUTPUT FILE FORMAT", 15},
        {12, 45, "USES", 15},
        {14, 5, "<1> ASCII Comma-Delimited Format", 7},
        {15, 5, "<2> ASCII Space-Delimited Format", 7},
        {16, 5, "<3> Data Interchange Format (DIF)", 7},
        {17, 5, "<4> Lotus 'WKS' Format", 7},
        {18, 5, "<5> CompuTrac Data File Format", 7},
        {14, 40, "\xFE Analysis/Spreadsheets", 7},
        {15, 40, "\xFE Word Processors/Text Editors", 7},
        {17, 40, "\xFE Input to 123 or Symphony", 7},
        {18, 40, "\xFE Technical Analysis Programs", 7},
        {23, 30, "Select One:", 7},
        {25, 9, "Press Key <1-5> or <Esc> for QUOR Program Menu or <?> for Help", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cp437);
        const size_t len = std::strlen(c.cp437);
        EXPECT_EQ(h.row_cp437(c.row).substr(static_cast<size_t>(c.col - 1), len), c.cp437);
        EXPECT_EQ(h.cell(c.row, c.col - 1).utf8, " ") << "something before the text";
        for (int col = c.col; col < c.col + static_cast<int>(len); ++col) {
            const CellView cell = h.cell(c.row, col);
            if (cell.utf8 != " ") {
                EXPECT_EQ(cell.fg, c.fg) << "column " << col;
            }
            EXPECT_EQ(cell.bg, 1) << "column " << col;
        }
    }
}

TEST_F(ExportE2e, HelpPageAndBack) {
    Harness& h = launch();
    h.type("?");
    ASSERT_TRUE(h.wait_for_text("Press <SPACEBAR> to Continue"));
    EXPECT_EQ(h.row_cp437(1).substr(0, 6), "\xDA\xC4Help");
    // The expected text is read from the installed page, so the test follows a change of its
    // wording.
    const std::string page = testing::slurp(dir_ / "QUOR2-7.DOC");
    const std::string first_line = page.substr(0, page.find('\r'));
    // An empty first line would make the comparison below succeed whatever the screen shows.
    ASSERT_FALSE(first_line.empty());
    EXPECT_EQ(h.row_cp437(2).substr(4, first_line.size()), first_line);
    h.type(" ");
    EXPECT_TRUE(at_menu());
}

TEST_F(ExportE2e, OtherKeysBeepAndTheMenuStays) {
    Harness& h = launch();
    // A is not a digit, and 6 is the first digit past the five formats.
    for (const char* key : {"A", "6"}) {
        SCOPED_TRACE(key);
        // Counted before the key is sent, so a beep from earlier can't satisfy the wait.
        const int bells = h.screen().bells();
        h.type(key);
        EXPECT_TRUE(h.wait_until([&](const VtScreen& s) { return s.bells() > bells; }));
        EXPECT_TRUE(at_menu());
        EXPECT_TRUE(h.running());
    }
}

TEST_F(ExportE2e, EachFormatWritesItsFile) {
    const std::string comma = crlf_lines({
        "YYMMDD,HIGH,LOW,NET CHANGE,VOL",
        "920313,101.5,99.25,.5,12000",
        "920316,102,100.5,-2,8500",
        "920317,103.125,101,2,150000",
    });
    // Each item is right-aligned in ten columns. Names are cut to nine characters and their blanks
    // become underscores, so NET CHANGE turns into NET_CHANG with one blank in front, and a reader
    // that splits on blanks still finds five columns.
    const std::string space = crlf_lines({
        "    YYMMDD      HIGH       LOW NET_CHANG       VOL",
        "    920313     101.5     99.25        .5     12000",
        "    920316       102     100.5        -2      8500",
        "    920317   103.125       101         2    150000",
    });
    // VECTORS is the number of fields, 5, and TUPLES counts the line of names as well: 1 + 3
    // records = 4. Every tuple opens with BOT; a text is marked 1,0 and a number carries its value
    // after 0, with V below it.
    const std::string dif =
        "TABLE\r\n0,1\r\n\"\"\r\n"
        "TUPLES\r\n0,4\r\n\"\"\r\n"
        "VECTORS\r\n0,5\r\n\"\"\r\n"
        "DATA\r\n0,0\r\n\"\"\r\n"
        "-1,0\r\nBOT\r\n"
        "1,0\r\n\"YYMMDD\"\r\n1,0\r\n\"HIGH\"\r\n1,0\r\n\"LOW\"\r\n"
        "1,0\r\n\"NET CHANGE\"\r\n1,0\r\n\"VOL\"\r\n"
        "-1,0\r\nBOT\r\n"
        "0,920313\r\nV\r\n0,101.5\r\nV\r\n0,99.25\r\nV\r\n0,.5\r\nV\r\n0,12000\r\nV\r\n"
        "-1,0\r\nBOT\r\n"
        "0,920316\r\nV\r\n0,102\r\nV\r\n0,100.5\r\nV\r\n0,-2\r\nV\r\n0,8500\r\nV\r\n"
        "-1,0\r\nBOT\r\n"
        "0,920317\r\nV\r\n0,103.125\r\nV\r\n0,101\r\nV\r\n0,2\r\nV\r\n0,150000\r\nV\r\n"
        "-1,0\r\nEOD\r\n";
    struct Case {
        char key;
        const char* disk_title;
        const char* out;
        std::string bytes;  // the whole file; empty: the worksheet, checked below
    };
    // Formats 1 and 2 write the same file name, so the second case passes only if the contents of
    // the first were replaced.
    const Case cases[] = {
        {'1', "ASCII DATA DISK", "IBM.ASC", comma},
        {'2', "ASCII DATA DISK", "IBM.ASC", space},
        {'3', "DIF DATA DISK", "IBM.DIF", dif},
        {'4', "123/SYMPHONY DATA DISK", "IBM.WKS", ""},
    };
    Harness& h = launch();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        ASSERT_TRUE(pick_source(c.key));
        ASSERT_TRUE(choose_dir(c.disk_title, "OUT"));
        ASSERT_TRUE(h.wait_for_text("Press <SPACEBAR> to WRITE to Disk  or <Esc> to END"))
            << h.output();
        // The target name must be on the screen before the space that starts the writing.
        EXPECT_NE(h.row_cp437(5).find(c.out), std::string::npos) << h.row_text(5);
        ASSERT_TRUE(space_then("Last Record No: 3", std::string(c.out) + " FILE WRITTEN TO DISK"));
        const std::string written = testing::slurp(dir_ / "OUT" / c.out);
        if (!c.bytes.empty()) {
            EXPECT_EQ(written, c.bytes);
        } else {
            const std::string tmpl = testing::slurp(dir_ / "TEMPWKS");
            // The offsets that follow are counted from a template of this size, so another
            // template stops the test here.
            ASSERT_EQ(tmpl.size(), 1272U);
            // The used range runs from column 0, row 0 to column 4, row 3: five fields, and the
            // names above three records.
            const std::string range = i16(0) + i16(0) + i16(4) + i16(3);
            // A label takes 11 bytes plus its text: 17 + 15 + 14 + 21 + 14 = 81 for the five
            // names. The 15 numbers take 17 bytes each and the end record 4, which gives 1612 in
            // all.
            ASSERT_EQ(written.size(), 1272U + 81 + 15 * 17 + 4);
            EXPECT_EQ(written.substr(0, 10), tmpl.substr(0, 10));
            EXPECT_EQ(written.substr(10, 8), range);
            // The export changes two places in the template: the range at 10 to 17, and the file
            // name with the same range at 82 to 105. The bytes between and after them must be
            // copied unchanged.
            EXPECT_EQ(written.substr(18, 64), tmpl.substr(18, 64));
            EXPECT_EQ(written.substr(82, 24), "IBM" + std::string(13, '\0') + range);
            EXPECT_EQ(written.substr(106, 1272 - 106), tmpl.substr(106));
            // A label record: type 15, then a length of 13 for the format byte, column, row, the
            // alignment quote, six letters and the closing zero.
            EXPECT_EQ(written.substr(1272, 17),
                      i16(15) + i16(13) + "\xFF" + i16(0) + i16(0) + "'YYMMDD" + '\0');
            double first = 0;
            std::memcpy(&first, written.data() + 1272 + 81 + 9, 8);  // a little-endian host
            // A number record: type 14, then a length of 13 for the format byte, column, row and
            // an 8-byte double. The value therefore starts 9 bytes in, and row 1 is the first one
            // below the names.
            EXPECT_EQ(written.substr(1272 + 81, 9), i16(14) + i16(13) + "\xFF" + i16(0) + i16(1));
            EXPECT_EQ(first, 920313.0);
            EXPECT_EQ(written.substr(written.size() - 4), i16(1) + i16(0));
        }
        // The menu has to be back before the next case, whose first key is a menu choice.
        h.type(" ");
        ASSERT_TRUE(at_menu());
    }
}

TEST_F(ExportE2e, CompuTracExportAddsThenOverwrites) {
    Harness& h = launch();
    ASSERT_TRUE(pick_source('5'));
    ASSERT_TRUE(h.wait_for_text("Ready to WRITE IBM to Disk"));
    h.type(" ");
    ASSERT_TRUE(choose_dir("COMPUTRAC DATA DISK", "CT"));
    ASSERT_TRUE(h.wait_for_text("IBM FILE WRITTEN TO DISK")) << h.output();

    std::string master = testing::slurp(dir_ / "CT" / "MASTER");
    // Header, GM, the new IBM entry and the closing zero entry.
    ASSERT_EQ(master.size(), 4U * 53);
    // The count of files and the next free number have both gone up by one.
    EXPECT_EQ(master.substr(0, 4), i16(2) + i16(3));
    EXPECT_EQ(master.substr(4, 25), "     KESTRILON COMPUTING/");
    EXPECT_EQ(master.substr(53 + 36, 2), "GM") << "the other entry stays";
    const std::string entry = master.substr(2 * 53, 53);
    // The number comes from the header, which offered 2 as the next one; it also names the data
    // files, F2.DAT and F2.DOP.
    EXPECT_EQ(entry[0], 2);
    EXPECT_EQ(entry[3], 20);
    EXPECT_EQ(entry[4], 5);
    // The long name is the file's name filled to 16 characters, not the label from the catalogue.
    EXPECT_EQ(entry.substr(7, 16), "IBM" + std::string(13, ' '));
    EXPECT_EQ(entry.substr(36, 8), "IBM     ");
    // The dates of the first and last record are stored as 4-byte numbers, at 25 and 29.
    EXPECT_EQ(market::from_mbf(reinterpret_cast<const uint8_t*>(entry.data() + 25)), 920313.0F);
    EXPECT_EQ(market::from_mbf(reinterpret_cast<const uint8_t*>(entry.data() + 29)), 920317.0F);
    EXPECT_EQ(master.substr(3 * 53), std::string(53, '\0'));

    // The data file opens with a block as long as one record: 4 + 16 = 20 bytes. Its second number
    // counts that block too, so three records give 4.
    std::string dat = i16(0) + i16(4) + std::string(16, ' ');
    const market::DataFile file = ibm();
    // The file runs record by record, so the record is the outer loop here although the values are
    // stored by field.
    for (int r = 1; r <= 3; ++r)
        for (int s = 0; s < 5; ++s)
            market::put_mbf(dat, file.v[static_cast<size_t>(s)][static_cast<size_t>(r)]);
    EXPECT_EQ(testing::slurp(dir_ / "CT" / "F2.DAT"), dat);
    EXPECT_EQ(
        testing::slurp(dir_ / "CT" / "F2.DOP"),
        crlf_lines({"\"YYMMDD\",,", "\"HIGH\",,", "\"LOW\",,", "\"NET CHANGE\",,", "\"VOL\",,"}));
    h.type(" ");
    ASSERT_TRUE(at_menu());

    // A fourth record, then the same export again: the question, and "Y" replaces file 2.
    market::DataFile longer = ibm();
    longer.n = 4;
    const float added[5] = {920318, 104, 102.5F, 1, 9000};
    for (int s = 0; s < 5; ++s) longer.v[static_cast<size_t>(s)][4] = added[s];
    // The program is waiting at its menu while the records change, so the second export passes
    // only if it reads the source again.
    market::Database(dir_ / "DB").write_records(longer);

    ASSERT_TRUE(pick_source('5'));
    ASSERT_TRUE(h.wait_for_text("Ready to WRITE IBM to Disk"));
    h.type(" ");
    ASSERT_TRUE(choose_dir("COMPUTRAC DATA DISK", "CT"));
    ASSERT_TRUE(h.wait_for_text("IBM ALREADY EXISTS"));
    ASSERT_TRUE(h.wait_for_text("Do You Want to OVERWRITE It? (Y/N):"));
    EXPECT_EQ(h.row_cp437(21).substr(19, 36), "Do You Want to OVERWRITE It? (Y/N): ");
    h.type("Y");
    ASSERT_TRUE(h.wait_for_text("IBM FILE WRITTEN TO DISK"));

    master = testing::slurp(dir_ / "CT" / "MASTER");
    EXPECT_EQ(master.substr(0, 4), i16(2) + i16(3)) << "no entry added";
    // The entry keeps number 2, while its last date moves on to the added record.
    EXPECT_EQ(master[2 * 53], 2);
    EXPECT_EQ(market::from_mbf(reinterpret_cast<const uint8_t*>(master.data() + 2 * 53 + 29)),
              920318.0F);
    // Four records and the opening block make 5, and 5 * 20 = 100 bytes.
    EXPECT_EQ(testing::slurp(dir_ / "CT" / "F2.DAT").substr(0, 4), i16(0) + i16(5));
    EXPECT_EQ(testing::slurp(dir_ / "CT" / "F2.DAT").size(), 5U * 20);
    // The next free number is 3, so this file would mean that a second copy had been added.
    EXPECT_FALSE(fs::exists(dir_ / "CT" / "F3.DAT"));
}

TEST_F(ExportE2e, EscAndYesHandOverToTheLauncher) {
    Harness& h = launch();
    // Anything but "Y" beeps and keeps the menu.
    h.send_key(platform::PcKey::ch(27));
    ASSERT_TRUE(h.wait_for_text("Are you SURE? (Y/N):"));
    // Read after the question is shown, so the beep counted below is the answer's.
    const int bells = h.screen().bells();
    h.type("N");
    EXPECT_TRUE(h.wait_until([&](const VtScreen& s) { return s.bells() > bells; }));
    ASSERT_TRUE(at_menu());
    // The launcher's script must not have run yet; otherwise the mark read at the end would prove
    // nothing.
    EXPECT_FALSE(fs::exists(dir_ / "launched"));

    h.send_key(platform::PcKey::ch(27));
    ASSERT_TRUE(h.wait_for_text("Are you SURE? (Y/N):"));
    h.type("Y");
    const auto status = h.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(testing::slurp(dir_ / "launched"), "started\n");
}

TEST_F(ExportE2e, MissingTemplateIsOneLineAndAFailure) {
    // Removed before the start. The harness is made directly, because launch() would expect a
    // menu.
    fs::remove(dir_ / "TEMPWKS");
    RunOptions o;
    o.argv = {kProgram.string()};
    o.cwd = dir_.root();
    Harness h(o);
    const auto status = h.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited);
    EXPECT_NE(status->code, 0);
    EXPECT_NE(h.output().find("zqexport: File not found - TEMPWKS"), std::string::npos)
        << h.output();
    // One line feed in the whole output means that the message stands alone.
    EXPECT_EQ(std::count(h.output().begin(), h.output().end(), '\n'), 1) << h.output();
    EXPECT_TRUE(h.restored());
}

}  // namespace
}  // namespace zq::e2e
