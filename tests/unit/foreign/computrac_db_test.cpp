/*
 * Checks CompuTracDb on a temporary directory, mostly byte by byte. The helpers lay out MASTER and
 * the F<n>.DAT and F<n>.DOP files as another program might have left them; a test then adds,
 * replaces, appends or reads and compares the result. MASTER consists of 53-byte records: a header
 * with entry count and next file number, the entries, and a closing record of zeros. A data file
 * holds 4-byte numbers behind a header record of the same length as its data records, and its
 * stored count includes that header.
 */
#include "shared/foreign/computrac_db.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/dos/files.h"
#include "platform/error.h"
#include "shared/market/mbf.h"

namespace fs = std::filesystem;
using zq::foreign::CompuTracDb;

namespace {

// A fixed day makes the date that write_file stamps into MASTER predictable.
const zq::platform::DateTime kToday{1992, 3, 18, 9, 0, 0};

std::string mbf(float v) {
    std::string out;
    zq::market::put_mbf(out, v);
    return out;
}

std::string i16(int v) {
    std::string out;
    zq::market::put_i16(out, v);
    return out;
}

// An entry as another program wrote it: every byte the suite does not own is '#'.
std::string foreign_entry(int number, int f, std::string_view symbol, std::string_view long_name) {
    // The long name must fit 16 characters and the symbol 8: the padding lengths are unsigned
    // subtractions, which would wrap round to a huge count for longer texts.
    std::string e(53, '#');
    e[0] = static_cast<char>(number);
    e[3] = static_cast<char>(4 * f);
    e[4] = static_cast<char>(f);
    e.replace(7, 16, std::string(long_name) + std::string(16 - long_name.size(), ' '));
    e.replace(25, 4, mbf(920101));
    e.replace(29, 4, mbf(920131));
    e.replace(36, 8, std::string(symbol) + std::string(8 - symbol.size(), ' '));
    return e;
}

std::string master_file(int m, int next, const std::string& entries) {
    // The header fills record 0, so entry k starts at byte k x 53.
    std::string head = i16(m) + i16(next) + "  written elsewhere";
    head.resize(53, ' ');
    return head + entries + std::string(53, '\0');
}

// A data file of `n` records: the date, then s + r / 4 in data set s.
zq::market::DataFile sample(std::string name, int f, int n) {
    zq::market::DataFile file;
    file.name = std::move(name);
    file.f = f;
    file.n = n;
    const char* names[] = {"YYMMDD", "OPEN", "HIGH", "LOW", "CLOSE", "VOL", "O/I"};
    for (int s = 0; s < f; ++s) file.set_names.emplace_back(s < 7 ? names[s] : "EXTRA");
    // Records count from 1. The values are small multiples of a quarter and the dates stay below
    // 2^24, so a float holds them exactly and the tests can compare for equality.
    for (int r = 1; r <= n; ++r) {
        file.v[0][static_cast<size_t>(r)] = 920300.0F + static_cast<float>(r);
        for (int s = 1; s < f; ++s)
            file.v[static_cast<size_t>(s)][static_cast<size_t>(r)] = s + r / 4.0F;
    }
    return file;
}

std::string record_bytes(const zq::market::DataFile& file, int r) {
    std::string out;
    for (int s = 0; s < file.f; ++s)
        out += mbf(file.v[static_cast<size_t>(s)][static_cast<size_t>(r)]);
    return out;
}

// Gives 0 when nothing is thrown. An exception of another type passes through and fails the test.
int error_code(const std::function<void()>& f) {
    try {
        f();
    } catch (const zq::Error& e) {
        return e.code();
    }
    return 0;
}

class CompuTracDbTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "zqcomputrac-XXXXXX").string();
        // mkdtemp replaces the X's in the string's own buffer, so the name is copied to dir_ after
        // the call.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }

    void put(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before the database opens the file.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    std::string get(const std::string& name) { return zq::platform::read_file(dir_ / name); }

    // Three files numbered 1-3, next number 4.
    std::string three_entries() {
        return foreign_entry(1, 5, "IBM", "INTL BUS MACH") +
               foreign_entry(2, 7, "GC", "GOLD COMEX") + foreign_entry(3, 2, "SPX", "S&P 500");
    }

    fs::path dir_;
};

TEST_F(CompuTracDbTest, AddsANewFileAfterTheLastEntry) {
    const std::string old_entries = three_entries();
    put("MASTER", master_file(3, 4, old_entries));
    auto file = sample("DJIA", 5, 3);

    CompuTracDb db(dir_);
    // Entry 0 asks for a new file, and the result is the number it got: 4, the next number from
    // MASTER.
    EXPECT_EQ(db.write_file(file, {}, 0, kToday), 4);

    // The count and next number each go up by one. After these 4 bytes, 5 blanks put the stamp at
    // byte 9.
    std::string head = i16(4) + i16(5) + "     KESTRILON COMPUTING/03-18-1992";
    head.resize(53, ' ');
    std::string entry;
    entry += '\x04';
    // The explicit length keeps the zero byte, at which a plain literal would end.
    entry += std::string("\x65\x00", 2);  // file type the readers check
    entry += '\x14';                      // record length 4 x F
    entry += '\x05';
    entry += std::string(2, '\0');
    entry += "DJIA            ";
    entry += std::string(2, '\0');
    // The dates of the first and last record, at bytes 25 and 29.
    entry += mbf(920301) + mbf(920303);
    entry += 'D';
    entry += std::string(2, '\0');
    entry += "DJIA    ";
    entry += std::string(8, ' ');
    entry += '\0';
    ASSERT_EQ(entry.size(), 53U);
    // Comparing the whole file shows that the old entries are unchanged and that the closing
    // record of zeros follows the new entry.
    EXPECT_EQ(get("MASTER"), head + old_entries + entry + std::string(53, '\0'));

    std::string dat = i16(0) + i16(4) + std::string(16, ' ');
    for (int r = 1; r <= 3; ++r) dat += record_bytes(file, r);
    EXPECT_EQ(get("F4.DAT"), dat);
    EXPECT_EQ(get("F4.DOP"),
              "\"YYMMDD\",,\r\n\"OPEN\",,\r\n\"HIGH\",,\r\n\"LOW\",,\r\n\"CLOSE\",,\r\n");
}

TEST_F(CompuTracDbTest, ReplacingKeepsPositionNumberAndForeignBytes) {
    put("MASTER", master_file(3, 4, three_entries()));
    // Lower-case names, to see that the replaced files are found whatever their spelling.
    put("f2.dat", "old records");
    put("f2.dop", "old fields");
    auto file = sample("GC", 7, 2);

    CompuTracDb db(dir_);
    EXPECT_EQ(db.write_file(file, {}, 2, kToday), 2);

    std::string master = get("MASTER");
    // Still a header, 3 entries and the closing record: nothing was added.
    ASSERT_EQ(master.size(), 5U * 53);
    EXPECT_EQ(master.substr(0, 4), i16(3) + i16(4));
    std::string entry = master.substr(2 * 53, 53);
    EXPECT_EQ(entry[0], 2);
    EXPECT_EQ(entry[3], 28);
    EXPECT_EQ(entry[4], 7);
    // The long name stays as the other program had it, though the file written is called just GC.
    EXPECT_EQ(entry.substr(7, 16), "GOLD COMEX      ");
    EXPECT_EQ(entry.substr(25, 8), mbf(920301) + mbf(920302));
    EXPECT_EQ(entry.substr(36, 8), "GC      ");
    // The bytes outside number, record length, field count, names, dates and symbol must keep
    // their filler.
    for (size_t i : {1, 2, 5, 6, 23, 24, 33, 34, 35, 44, 45, 46, 47, 48, 49, 50, 51, 52})
        EXPECT_EQ(entry[i], '#') << "byte " << i;
    EXPECT_EQ(master.substr(53, 53), foreign_entry(1, 5, "IBM", "INTL BUS MACH"));

    // The files are replaced under the spelling they already had.
    EXPECT_FALSE(fs::exists(dir_ / "F2.DAT"));
    // The header record and 2 data records of 7 x 4 = 28 bytes.
    EXPECT_EQ(get("f2.dat").size(), 3U * 28);
    EXPECT_EQ(get("f2.dat").substr(0, 4), i16(0) + i16(3));
}

TEST_F(CompuTracDbTest, EmptyFileHasOnlyItsHeaderRecord) {
    put("MASTER", master_file(0, 1, ""));
    CompuTracDb db(dir_);
    EXPECT_EQ(db.write_file(sample("NEW", 2, 0), {}, 0, kToday), 1);
    // With 2 fields a record has 8 bytes, so 4 blanks follow the two numbers. The count is 1 for
    // no records, as the header counts itself.
    EXPECT_EQ(get("F1.DAT"), i16(0) + i16(1) + std::string(4, ' '));
    std::string entry = get("MASTER").substr(53, 53);
    EXPECT_EQ(entry.substr(25, 8), std::string(8, '\0'));  // MBF zero is four zero bytes
}

TEST_F(CompuTracDbTest, WrittenFileReadsBackWithItsFieldItems) {
    put("MASTER", master_file(0, 1, ""));
    CompuTracDb db(dir_);
    auto file = sample("ABC", 6, 40);
    // The first item is left empty; the names read back below come from the file's own set_names.
    std::vector<zq::foreign::Field> items(6, {"", "7", "3"});
    db.write_file(file, items, 0, kToday);

    auto master = db.read_catalogue();
    ASSERT_EQ(master.m(), 1);
    std::vector<zq::foreign::Field> fields;
    auto back = db.load(master, master.entries[0], &fields);
    EXPECT_EQ(back.name, "ABC");
    EXPECT_EQ(back.f, 6);
    EXPECT_EQ(back.n, 40);
    EXPECT_EQ(back.set_names, file.set_names);
    EXPECT_EQ(back.v[5][40], file.v[5][40]);
    EXPECT_EQ(back.v[0][1], 920301.0F);
    EXPECT_EQ(fields[3].second, "7");
    EXPECT_EQ(fields[3].third, "3");

    auto last = db.read_last_record(master, master.entries[0]);
    EXPECT_EQ(last.n, 40);
    ASSERT_EQ(last.values.size(), 6U);
    // sample() makes the date 920300 + r, so record 40 has 920340. It is treated as a plain
    // number, not checked against a calendar.
    EXPECT_EQ(last.values[0], 920340.0F);
}

TEST_F(CompuTracDbTest, AppendingUpdatesCountEntryAndClosingRecord) {
    std::string entries = three_entries();
    // Byte 3 of the second entry. With 0 there the append has to work out the 28 bytes from the
    // field count, and the expected entry further down has the right length again.
    entries[53 + 3] = 0;  // a record length another program left wrong
    put("MASTER", master_file(3, 4, entries));
    auto file = sample("GC", 7, 2);
    // A header record with two bytes of its own, the count 3 for 2 records, and filler up to 28
    // bytes.
    std::string dat = std::string("\x34\x12", 2) + i16(3) + std::string(24, 'x');
    dat += record_bytes(file, 1) + record_bytes(file, 2);
    put("F2.DAT", dat);

    CompuTracDb db(dir_);
    db.append_records(2, {{920303, 1, 2, 3, 4, 5, 6}, {920304, 7, 8, 9, 10, 11, 12}});

    std::string after = get("F2.DAT");
    ASSERT_EQ(after.size(), 5U * 28);
    // The first two bytes survive, the count goes from 3 to 5, and the rest of the header record
    // is blanked.
    EXPECT_EQ(after.substr(0, 28), std::string("\x34\x12", 2) + i16(5) + std::string(24, ' '));
    EXPECT_EQ(after.substr(28, 56), dat.substr(28, 56));
    EXPECT_EQ(after.substr(4 * 28, 8), mbf(920304) + mbf(7));

    std::string master = get("MASTER");
    std::string entry = master.substr(2 * 53, 53);
    std::string expected = foreign_entry(2, 7, "GC", "GOLD COMEX");
    // Appending moves only the last date, to that of the final new record; the first date stays.
    expected.replace(29, 4, mbf(920304));
    EXPECT_EQ(entry, expected);
    // Unlike write_file, an append puts no date stamp in the header.
    EXPECT_EQ(master.substr(0, 53), master_file(3, 4, "").substr(0, 53));  // header untouched
    EXPECT_EQ(master.substr(4 * 53), std::string(53, '\0'));

    auto last = db.read_last_record(db.read_catalogue(), db.read_entry(2));
    EXPECT_EQ(last.n, 4);
    EXPECT_EQ(last.values[6], 12.0F);
}

TEST_F(CompuTracDbTest, NoFileNumberLeftIsRefusedAndNothingWritten) {
    // The file number takes one byte in an entry, so 255 is the highest and a next number of 256
    // cannot be given out.
    std::string before = master_file(1, 256, foreign_entry(255, 5, "IBM", "INTL BUS MACH"));
    put("MASTER", before);
    CompuTracDb db(dir_);
    EXPECT_EQ(error_code([&] { db.write_file(sample("NEW", 5, 3), {}, 0, kToday); }),
              zq::err::kBadRecordNumber);
    EXPECT_EQ(get("MASTER"), before);
    // MASTER is the only thing in the directory, so no data file was begun.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(CompuTracDbTest, FailedRecordWriteLeavesMasterAsItWas) {
    std::string before = master_file(3, 4, three_entries());
    put("MASTER", before);
    // A directory of that name makes the write fail. MASTER must not name a file whose records
    // were never written, so it may change only after them.
    fs::create_directory(dir_ / "F4.DAT");  // the record file cannot be written
    CompuTracDb db(dir_);
    EXPECT_NE(error_code([&] { db.write_file(sample("NEW", 5, 3), {}, 0, kToday); }), 0);
    EXPECT_EQ(get("MASTER"), before);
    EXPECT_FALSE(fs::exists(dir_ / "F4.DOP"));
}

TEST_F(CompuTracDbTest, FilesOfADirectoryEntryLieInThatDirectory) {
    std::string dir_entry(53, ' ');
    // An entry with <DIR> behind its name stands for a directory and counts as an entry in MASTER.
    // IBM follows it, so its files are looked for in stocks, found here in another case than
    // MASTER has it.
    dir_entry.replace(7, 13, "STOCKS  <DIR>");
    put("MASTER", master_file(2, 3, dir_entry + foreign_entry(1, 5, "IBM", "INTL BUS MACH")));
    fs::create_directory(dir_ / "stocks");
    auto file = sample("IBM", 5, 1);
    std::ofstream(dir_ / "stocks" / "F1.DAT", std::ios::binary)
        << i16(0) + i16(2) + std::string(16, ' ') + record_bytes(file, 1);
    std::ofstream(dir_ / "stocks" / "F1.DOP") << "\"DATE\"\r\n\"H\"\r\n\"L\"\r\n\"C\"\r\n\"V\"\r\n";

    CompuTracDb db(dir_);
    auto master = db.read_catalogue();
    EXPECT_TRUE(master.entries[0].directory);
    auto back = db.load(master, master.entries[1]);
    EXPECT_EQ(back.n, 1);
    EXPECT_EQ(back.set_names[0], "DATE");

    // A directory name that could lead outside the database is never used.
    std::string bad(53, ' ');
    bad.replace(7, 13, "..      <DIR>");
    put("MASTER", master_file(2, 3, bad + foreign_entry(1, 5, "IBM", "INTL BUS MACH")));
    // The catalogue is read again because MASTER has been rewritten since.
    master = db.read_catalogue();
    // The error must be the one for a bad name, not for a missing file: the name is turned down
    // before it is used as a path.
    EXPECT_EQ(error_code([&] { db.load(master, master.entries[1]); }), zq::err::kBadFileName);
}

TEST_F(CompuTracDbTest, MissingFilesRaiseFileNotFound) {
    put("MASTER", master_file(3, 4, three_entries()));
    CompuTracDb db(dir_);
    auto master = db.read_catalogue();
    EXPECT_EQ(error_code([&] { db.load(master, master.entries[0]); }), zq::err::kFileNotFound);
    // With the field file in place the data file is still missing, and that has to raise the same
    // error.
    put("F1.DOP", "\"D\"\r\n\"H\"\r\n\"L\"\r\n\"C\"\r\n\"V\"\r\n");
    EXPECT_EQ(error_code([&] { db.load(master, master.entries[0]); }), zq::err::kFileNotFound);
    // MASTER has 3 entries, so 4 is one past the last.
    EXPECT_EQ(error_code([&] { db.read_entry(4); }), zq::err::kBadRecordNumber);
}

}  // namespace
