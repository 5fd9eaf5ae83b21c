/*
 * Exercises the market database on real files: a catalogue, BASENAME, and for each data file a
 * text header (.HDR) and a binary record file (.NDX). Reading fills a Catalogue or DataFile, and
 * writing those back must give the same bytes. A DataFile needs its header before its records,
 * because the number of sets F fixes the record length. The other tests feed in damaged files, bad
 * values and failing writes, and compare directory snapshots from before and after to show that a
 * refused operation changed nothing.
 */
#include "shared/market/database.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <limits>

#include "platform/error.h"
#include "shared/market/mbf.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace zq::market;
using zq::testing::error_code_of;
using zq::testing::put_file;
using zq::testing::slurp;
using zq::testing::snapshot;

// Lies in the source tree, so the tests write to copies in a temporary directory and use the
// original just for copying and comparing.
const fs::path kFixtures = fs::path(ZQ_SOURCE_DIR) / "tests/fixtures/market/db";

class DatabaseTest : public ::testing::Test {
  protected:
    // A directory holding a copy of the hand-made database.
    fs::path fixture_copy(const std::string& name = "db") {
        fs::path dir = root_ / name;
        fs::create_directory(dir);
        for (const auto& e : fs::directory_iterator(kFixtures)) {
            fs::copy_file(e.path(), dir / e.path().filename());
        }
        return dir;
    }
    fs::path empty_dir(const std::string& name) {
        fs::path dir = root_ / name;
        fs::create_directory(dir);
        return dir;
    }

    // Must stay ahead of root_, which is initialised from it; members are built in the order of
    // their declaration.
    zq::testing::TempDir tmp_{"zq-market"};
    const fs::path root_ = tmp_.root();
};

// Dates are numbers of the form (year - 1900) * 10000 + month * 100 + day, so 3 January 2000 is
// 1000103. Values of that size are exact in a float, which is why the test can compare them with
// ==.
struct Expected {
    const char* name;
    int f;
    int n;
    float first_date;
    float last_value;  // the last data set of the last record
    float header_date;
};

// Every data file in the catalogue is loaded, checked and written to a second directory. Comparing
// the two directories at the end covers the bytes that the single checks don't reach.
TEST_F(DatabaseTest, HandMadeFilesReadAsWrittenAndWriteBackIdentical) {
    const Database db(fixture_copy());
    ASSERT_TRUE(db.exists());
    const Catalogue cat = db.read_catalogue();
    const Expected expected[] = {
        {"ONE2", 2, 2, 920313, 102.5F, 920316},
        {"MKT2", 4, 3, 920312, 230.875F, 920316},
        {"IBM2", 5, 3, 991230, 102500, 1000103},
        {"XYZ2", 6, 2, 920601, 1180, 920602},
        // Not in date order: record 1 still holds the last record's date.
        {"GC15992", 7, 3, 920316, 105200, 920313},
        {"EMPTY2", 5, 0, 0, 0, 0},
    };
    ASSERT_EQ(cat.m(), 6);
    EXPECT_EQ(cat.labels[2], "INTL BUSINESS MACHINES");
    EXPECT_EQ(cat.portfolio_labels[16], "P/E TARGET");
    EXPECT_EQ(cat.portfolio_labels[18], "ANALYST");

    const Database out(empty_dir("out"));
    out.write_catalogue(cat);
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        // The position in the table comes from the element's address, so the loop has to run by
        // reference. It also ties the table's order to the catalogue's.
        EXPECT_EQ(cat.names[static_cast<size_t>(&e - expected)], e.name);
        const DataFile file = db.load(e.name);
        EXPECT_EQ(file.f, e.f);
        EXPECT_EQ(db.read_header_count(e.name), e.f);
        EXPECT_EQ(file.n, e.n);
        EXPECT_EQ(file.date(1), e.first_date);
        // The first index of v is the data set, with the date as set 0, and the second is the
        // record, counted from 1. Slot 0 of the records is unused and stays zero.
        EXPECT_EQ(file.v[static_cast<size_t>(e.f - 1)][static_cast<size_t>(e.n)], e.last_value);
        EXPECT_EQ(file.v[0][0], 0.0F);
        // Record 1 of the record file repeats the count and a date, so both can be read without
        // loading the data.
        const RecordFileHeader h = db.read_record_header(e.name, e.f);
        EXPECT_EQ(h.n, e.n);
        EXPECT_EQ(h.last_date, e.header_date);
        out.write_header(file);
        out.write_records(file);
    }
    EXPECT_EQ(snapshot(out.dir()), snapshot(kFixtures));
}

TEST_F(DatabaseTest, RecordsCarryValuesAndWeekdays) {
    const Database db(fixture_copy());
    const DataFile ibm = db.load("ibm2");
    EXPECT_EQ(ibm.name, "IBM2");
    EXPECT_EQ(ibm.set_labels[3], "IBM2 - CLOSE");
    EXPECT_EQ(ibm.items[11], "990104");
    EXPECT_EQ(ibm.v[1][1], 118.75F);
    EXPECT_EQ(ibm.v[3][3], 118.375F);
    // 30 Dec 1999 Thursday, 31 Dec 1999 Friday, 3 Jan 2000 Monday.
    EXPECT_EQ(ibm.weekday[1], 4);
    EXPECT_EQ(ibm.weekday[2], 5);
    EXPECT_EQ(ibm.weekday[3], 1);

    DataFile gold;
    db.read_header("GC15992", gold);
    // The caller chooses the record through n: the file holds three, and 2 makes
    // read_last_record() fetch the second and leave the others at zero.
    gold.n = 2;
    db.read_last_record(gold);
    EXPECT_EQ(gold.v[0][2], 920317.0F);
    EXPECT_EQ(gold.v[1][2], 342.0F);
    EXPECT_EQ(gold.v[0][1], 0.0F);  // only record n is read
}

// A record takes 4 * F bytes, four for each set. Record 1 uses eight of them, two for the count,
// four for the date and two CRs, and blanks fill the rest: 12 for F = 5 and none for F = 2.
TEST_F(DatabaseTest, NewEmptyFileIsOneRecordOfFourFBytes) {
    const Database db(empty_dir("new"));
    for (int f = kMinSets; f <= kMaxSets; ++f) {
        DataFile file;
        file.name = "T" + std::to_string(f);
        file.f = f;
        db.write_records(file);
        const std::string bytes = slurp(db.dir() / (file.name + ".NDX"));
        // The length is given because the literal starts with zero bytes, which would otherwise
        // end the string at once.
        std::string expected("\0\0\0\0\0\0\r\r", 8);
        expected.append(static_cast<size_t>(4 * f - 8), ' ');
        EXPECT_EQ(bytes, expected) << "F = " << f;
    }
    // F = 2: record 1 is count, date, CR, CR and nothing else.
    DataFile one;
    one.name = "ONE";
    one.f = 2;
    one.n = 1;
    one.v[0][1] = 920315;
    one.v[1][1] = 80;
    db.write_records(one);
    // Two records of eight bytes: first the count, the last date and two CRs, then the data record
    // with the same date and the value.
    EXPECT_EQ(slurp(db.dir() / "ONE.NDX"),
              std::string("\x01\x00\xB0\xAF\x60\x94\r\r\xB0\xAF\x60\x94\x00\x00\x20\x87", 16));
}

// The bytes replace the whole of one file in a fresh copy. The number in op is an index into the
// ops array of the test below, so the two orders must stay in step.
struct BadFile {
    const char* what;
    const char* file;  // written into the database before the operation
    std::string bytes;
    int op;  // 0 catalogue, 1 header, 2 header count, 3 records, 4 record header
    int code;
};

// Builds a complete record 1 of 4 * f bytes with a chosen count, which may be one that a valid
// file could not have. f must be at least 2, or the padding length would go below zero and turn
// into a huge size_t.
std::string record_one(int n, int f) {
    std::string r;
    put_i16(r, n);
    put_mbf(r, 920315);
    r += "\r\r";
    r.append(static_cast<size_t>(4 * f - 8), ' ');
    return r;
}

// Code 62 stands wherever the data end too soon, 9 for a count in a text file outside its range,
// 13 for something that is not a whole number, and 64 for a name that is not allowed. For "fewer
// records than N", N is 3 but the 40 bytes after record 1 hold just two records of 20.
TEST_F(DatabaseTest, MalformedFilesAreRefusedWithoutChangingAnything) {
    const std::string names5 = "YYMMDD\r\nHIGH\r\nLOW\r\nCLOSE\r\nVOL\r\n";
    const BadFile cases[] = {
        {"fewer names than M", "BASENAME", " 3 \r\nIBM2\r\nGC15992\r\n", 0, 62},
        {"empty catalogue", "BASENAME", "", 0, 62},
        {"M not a number", "BASENAME", "lots\r\nIBM2\r\n", 0, 13},
        {"M above 255", "BASENAME", " 256 \r\n", 0, 9},
        {"M negative", "BASENAME", "-1 \r\n", 0, 9},
        {"name climbing out", "BASENAME", " 1 \r\n..\\..\\ETC\r\n", 0, 64},
        {"name with a slash", "BASENAME", " 1 \r\nA/B\r\n", 0, 64},
        {"name too long", "BASENAME", " 1 \r\nABCDEFGHI\r\n", 0, 64},
        {"empty name", "BASENAME", " 1 \r\n   \r\n", 0, 64},
        {"F below 2", "IBM2.HDR", " 1 \r\nYYMMDD\r\n", 1, 9},
        {"F above 10", "IBM2.HDR", " 11 \r\n", 1, 9},
        {"F above 10, count only", "IBM2.HDR", " 11 \r\n", 2, 9},
        {"fewer set names than F", "IBM2.HDR", " 5 \r\nYYMMDD\r\nHIGH\r\n", 1, 62},
        {"F a fraction", "IBM2.HDR", " 5.5 \r\n" + names5, 1, 13},
        {"record file without record 1", "IBM2.NDX", std::string("\x01\x00\x00", 3), 3, 62},
        {"record 1 cut short", "IBM2.NDX", record_one(0, 5).substr(0, 12), 4, 62},
        {"fewer records than N", "IBM2.NDX", record_one(3, 5) + std::string(40, '\x81'), 3, 62},
        {"negative N", "IBM2.NDX", record_one(-2, 5), 3, 63},
        {"negative N, header only", "IBM2.NDX", record_one(-2, 5), 4, 63},
        {"N above 1600", "IBM2.NDX", record_one(1601, 5) + std::string(1601 * 20, '\0'), 3,
         kTooManyRecords},
        {"N above 1600, header only", "IBM2.NDX", record_one(32767, 5), 4, kTooManyRecords},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = fixture_copy(std::string("bad") + std::to_string(&c - cases));
        put_file(dir / c.file, c.bytes);
        // Taken after the damaged file is in place, so it is the damaged state that must survive
        // the failed read.
        const auto before = snapshot(dir);
        const Database db(dir);
        // Filled with marks that a read would overwrite, such as n = 7 where the stored file has 3
        // records. F is 5 to fit IBM2, whose records are then 20 bytes long.
        DataFile file;
        file.name = "IBM2";
        file.f = 5;
        file.n = 7;
        file.v[2][3] = 42;
        const std::function<void()> ops[] = {
            [&] { db.read_catalogue(); },
            [&] { db.read_header("IBM2", file); },
            [&] { db.read_header_count("IBM2"); },
            [&] { db.read_records(file); },
            [&] { db.read_record_header("IBM2", 5); },
        };
        EXPECT_EQ(error_code_of(ops[c.op]), c.code);
        EXPECT_EQ(snapshot(dir), before);
        // The caller's data file is left as it was.
        EXPECT_EQ(file.f, 5);
        EXPECT_EQ(file.n, 7);
        EXPECT_EQ(file.v[2][3], 42.0F);
        // A header that breaks off after two names must not leave those two behind: results reach
        // the caller's object when the whole read has succeeded.
        EXPECT_TRUE(file.set_names.empty());
    }
}

// The file holds nothing but record 1, yet the error is about too many records and not about
// missing ones. The count is therefore checked before the length of the file.
TEST_F(DatabaseTest, TooManyRecordsIsItsOwnErrorType) {
    const fs::path dir = fixture_copy();
    put_file(dir / "IBM2.NDX", record_one(1601, 5));
    const Database db(dir);
    DataFile file;
    db.read_header("IBM2", file);
    try {
        db.read_records(file);
        FAIL() << "loaded a file above the limit";
    } catch (const TooManyRecords& e) {
        EXPECT_EQ(e.records(), 1601);
        EXPECT_EQ(e.code(), kTooManyRecords);
    }
    EXPECT_EQ(file.n, 0);
}

// Each case spoils one field of a good data file and expects the write to be refused with the old
// files intact. 1e38F * 10 is beyond the largest float, about 3.4e38. A label with a line break
// would add a line to the header, where each text has a line of its own.
TEST_F(DatabaseTest, RefusedWritesLeaveTheOldFiles) {
    const fs::path dir = fixture_copy();
    const Database db(dir);
    const DataFile good = db.load("IBM2");
    const auto before = snapshot(dir);
    struct Case {
        const char* what;
        std::function<void(DataFile&)> spoil;
        bool header;  // write the header, else the records
        int code;
    };
    const Case cases[] = {
        {"value too large", [](DataFile& f) { f.v[3][2] = 1e38F * 10; }, false, 6},
        {"not a number", [](DataFile& f) { f.v[1][1] = std::numeric_limits<float>::quiet_NaN(); },
         false, 6},
        {"N above 1600", [](DataFile& f) { f.n = 1601; }, false, 9},
        {"F above 10", [](DataFile& f) { f.f = 11; }, false, 9},
        {"name with a path", [](DataFile& f) { f.name = "../IBM2"; }, false, 64},
        {"label of two lines", [](DataFile& f) { f.set_labels[2] = "A\r\nB"; }, true, 5},
        {"name too long", [](DataFile& f) { f.name = "IBM200000"; }, true, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy for each case, so that one spoiled field cannot hide the effect of the next.
        DataFile file = good;
        c.spoil(file);
        EXPECT_EQ(error_code_of([&] { c.header ? db.write_header(file) : db.write_records(file); }),
                  c.code);
        EXPECT_EQ(snapshot(dir), before);
    }
}

TEST_F(DatabaseTest, FailedWriteLeavesTheOldRecordFileWhole) {
    const fs::path dir = fixture_copy();
    const Database db(dir);
    DataFile file = db.load("GC15992");
    const std::string old_bytes = slurp(dir / "GC15992.NDX");
    // Makes the new file far larger than the limit set below: with F = 7 a record takes 28 bytes,
    // so 1600 records and record 1 come to 44828 bytes against 4096.
    file.n = kMaxRecords;
    for (int r = 1; r <= file.n; ++r) file.v[0][static_cast<size_t>(r)] = 920101;

    // A file size limit makes the write fail part way, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Once it is ignored,
    // the write returns an error instead.
    auto* old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered; the hard one stays, so the old value can be restored without
    // special rights.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The code is kept and checked later, because the limit holds for the whole process and has to
    // be lifted before anything else writes.
    const int code = error_code_of([&] { db.write_records(file); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_NE(code, 0);
    EXPECT_EQ(slurp(dir / "GC15992.NDX"), old_bytes);
    EXPECT_EQ(snapshot(dir).size(), snapshot(kFixtures).size()) << "a temporary file was left";
    EXPECT_EQ(db.load("GC15992").n, 3);
}

// Lookups ignore case, and a rewrite must reach the file that was found. Writing "IBM2.HDR" beside
// an existing "ibm2.hdr" would leave two files for one name.
TEST_F(DatabaseTest, FilesAreFoundWhateverTheirCase) {
    const fs::path dir = fixture_copy();
    fs::rename(dir / "BASENAME", dir / "basename");
    fs::rename(dir / "IBM2.HDR", dir / "ibm2.hdr");
    fs::rename(dir / "IBM2.NDX", dir / "Ibm2.Ndx");
    const Database db(dir);
    ASSERT_TRUE(db.exists());
    EXPECT_EQ(db.read_catalogue().m(), 6);
    DataFile file = db.load("IBM2");
    EXPECT_EQ(file.n, 3);

    // Rewriting keeps the one file in its spelling; new files are created upper case.
    file.items[1] = "121";
    db.write_header(file);
    db.write_records(file);
    db.write_catalogue(db.read_catalogue());
    file.name = "new2";
    db.write_header(file);
    const auto files = snapshot(dir);
    EXPECT_TRUE(files.count("ibm2.hdr"));
    EXPECT_TRUE(files.count("Ibm2.Ndx"));
    EXPECT_TRUE(files.count("basename"));
    EXPECT_FALSE(files.count("IBM2.HDR"));
    EXPECT_FALSE(files.count("BASENAME"));
    EXPECT_TRUE(files.count("NEW2.HDR"));
    DataFile back;
    db.read_header("IBM2", back);
    EXPECT_EQ(back.items[1], "121");
    EXPECT_FALSE(Database(empty_dir("none")).exists());
}

// A data file is a pair, .HDR and .NDX, and both halves must move or go together. The new name is
// given in lower case here, but the files are created in upper case.
TEST_F(DatabaseTest, RemoveAndRenameTakeBothFiles) {
    const fs::path dir = fixture_copy();
    const Database db(dir);
    db.rename_file("IBM2", "ibm3");
    EXPECT_FALSE(fs::exists(dir / "IBM2.HDR"));
    EXPECT_FALSE(fs::exists(dir / "IBM2.NDX"));
    EXPECT_EQ(db.load("IBM3").n, 3);
    EXPECT_TRUE(fs::exists(dir / "IBM3.NDX"));

    // Never onto another data file; nothing moves.
    const auto before = snapshot(dir);
    // The three refusals are a target that exists, a target with a path in it and a source that
    // does not exist; the snapshot shows that neither half was moved.
    EXPECT_EQ(error_code_of([&] { db.rename_file("IBM3", "XYZ2"); }), zq::err::kFileAlreadyExists);
    EXPECT_EQ(error_code_of([&] { db.rename_file("IBM3", "../X"); }), zq::err::kBadFileName);
    EXPECT_EQ(error_code_of([&] { db.rename_file("NOSUCH", "X2"); }), zq::err::kFileNotFound);
    EXPECT_EQ(snapshot(dir), before);

    // A change of case only.
    fs::rename(dir / "XYZ2.HDR", dir / "xyz2.HDR");
    fs::rename(dir / "XYZ2.NDX", dir / "xyz2.NDX");
    // Both names find the same files when case is ignored, so the check for an existing target
    // must not take the file itself for another one.
    db.rename_file("xyz2", "XYZ2");
    EXPECT_TRUE(fs::exists(dir / "XYZ2.HDR"));
    EXPECT_TRUE(fs::exists(dir / "XYZ2.NDX"));

    db.remove_file("IBM3");
    EXPECT_FALSE(fs::exists(dir / "IBM3.HDR"));
    EXPECT_FALSE(fs::exists(dir / "IBM3.NDX"));
    // Half a data file (a lost record file) can still be removed.
    fs::remove(dir / "ONE2.NDX");
    db.remove_file("ONE2");
    EXPECT_FALSE(fs::exists(dir / "ONE2.HDR"));
    // Half a pair is enough for a removal to succeed, but with both halves gone it is an error.
    EXPECT_EQ(error_code_of([&] { db.remove_file("ONE2"); }), zq::err::kFileNotFound);
    // The star is refused as a name and not expanded into a pattern that matches every file.
    EXPECT_EQ(error_code_of([&] { db.remove_file("*"); }), zq::err::kBadFileName);
}

// A missing directory and a missing file in an existing directory give different codes. The first
// appears on reading, as a Database can be built for a directory that isn't there.
TEST_F(DatabaseTest, HostErrorsAndPathsOutsideTheDatabase) {
    const Database gone(root_ / "missing");
    EXPECT_EQ(error_code_of([&] { gone.read_catalogue(); }), zq::err::kPathNotFound);
    const Database db(fixture_copy());
    EXPECT_EQ(error_code_of([&] { db.load("NOSUCH"); }), zq::err::kFileNotFound);
    DataFile file;
    file.name = "NOSUCH";
    file.f = 5;
    EXPECT_EQ(error_code_of([&] { db.read_records(file); }), zq::err::kFileNotFound);
    // Both kinds of slash are refused, as are the empty name and the two dot names, so path_of()
    // cannot lead out of the directory.
    for (const char* bad : {"", ".", "..", "../BASENAME", "A/B", "A\\B"}) {
        EXPECT_EQ(error_code_of([&] { db.path_of(bad); }), zq::err::kBadFileName) << bad;
    }
    EXPECT_EQ(db.path_of("basename"), db.dir() / "BASENAME");
}

}  // namespace
