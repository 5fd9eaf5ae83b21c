/*
 * Checks the reading and writing of CompuTrac files: directory entries, the master file, the field
 * list text and the record file. Helpers build the byte images in memory, so a test can put a
 * count or width in a header that does not match the data behind it. The tests pass these images
 * to the parsers and compare the decoded values, or use error_code to compare the code of the
 * zq::Error thrown.
 */
#include "shared/foreign/computrac.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/error.h"
#include "shared/market/formats.h"
#include "shared/market/mbf.h"

namespace {

using zq::foreign::EntryBytes;
using zq::foreign::ReadOptions;

// An entry with a symbol and a long name; every other byte a marker value.
EntryBytes entry_with(std::string_view symbol, std::string_view long_name, int number = 1,
                      int f = 5) {
    EntryBytes raw;
    raw.fill('#');
    raw[0] = static_cast<uint8_t>(number);
    // Four bytes per field: f = 5 gives 20.
    raw[3] = static_cast<uint8_t>(4 * f);
    raw[4] = static_cast<uint8_t>(f);
    // Both names are cut or padded with blanks to their fixed widths, 16 bytes here and 8 for the
    // symbol. "INTL BUS MACH" has 13 characters, so it gets three trailing blanks.
    for (size_t i = 0; i < 16; ++i) raw[7 + i] = i < long_name.size() ? long_name[i] : ' ';
    for (size_t i = 0; i < 8; ++i) raw[36 + i] = i < symbol.size() ? symbol[i] : ' ';
    return raw;
}

std::string bytes_of(const EntryBytes& raw) {
    return std::string(reinterpret_cast<const char*>(raw.data()), raw.size());
}

// The count m is written as given and not compared with entries, which lets a test claim more
// entries than it supplies.
std::string master_bytes(int m, int next, const std::string& entries) {
    std::string out;
    zq::market::put_i16(out, m);
    zq::market::put_i16(out, next);
    // The header fills a whole 53-byte record, so the first entry starts at offset 53.
    out.resize(53, ' ');
    return out + entries;
}

// Returns 0 when f throws nothing. An exception of another type is not caught here and fails the
// calling test.
int error_code(const std::function<void()>& f) {
    try {
        f();
    } catch (const zq::Error& e) {
        return e.code();
    }
    return 0;
}

TEST(CompuTracEntry, NamesAsTheCatalogueListsThem) {
    struct Case {
        std::string symbol;
        std::string long_name;
        bool rename;
        std::string name;
    };
    // Leading blanks and NULs are skipped and trailing ones dropped. Literals with a NUL inside
    // need their length given, or the string would end at the first NUL. With renaming on, Q and
    // QC get an underscore and the MAR92 that ends the long name, while QCX, AB and a QC behind a
    // leading blank keep their symbol.
    const Case cases[] = {
        {"IBM     ", "INTL BUS MACH", false, "IBM"},
        {std::string("\0IBM    ", 8), "INTL BUS MACH", false, "IBM"},
        {" IBM", "INTL BUS MACH", false, "IBM"},
        {std::string("IBM\0\0 \0\0", 8), "INTL BUS MACH", false, "IBM"},
        {"S&P 500", "S&P COMPOSITE", false, "S&P 500"},
        // The exporter's renaming of short Q symbols, and where it stops.
        {"QC", "CORN  FUTR MAR92", true, "QC_MAR92"},
        {"QC", "CORN  FUTR MAR92", false, "QC"},
        {"Q", "SILVER     MAR92", true, "Q_MAR92"},
        {"QCX", "CORN  FUTR MAR92", true, "QCX"},
        {" QC", "CORN  FUTR MAR92", true, "QC"},
        {"AB", "ALPHA BETA  CORP", true, "AB"},
    };
    for (const auto& c : cases) {
        ReadOptions options;
        options.rename_short_q = c.rename;
        auto e = zq::foreign::decode_entry(entry_with(c.symbol, c.long_name), options);
        EXPECT_EQ(e.name, c.name) << c.symbol << " / " << c.long_name;
        EXPECT_FALSE(e.directory);
    }
}

// For a directory the name comes from the long name field, not from the symbol, and long_name
// becomes the mark itself. The second entry has the mark in its symbol field and still takes FUNDS
// from the long name.
TEST(CompuTracEntry, DirectoryEntryIsListedAsDir) {
    EntryBytes raw = entry_with("", "STOCKS  <DIR>");
    auto e = zq::foreign::decode_entry(raw);
    EXPECT_TRUE(e.directory);
    EXPECT_EQ(e.name, "STOCKS");
    EXPECT_EQ(e.long_name, "<DIR>");

    // The mark may stand anywhere in the 53 bytes.
    raw = entry_with("<DIR>", "FUNDS");
    e = zq::foreign::decode_entry(raw);
    EXPECT_TRUE(e.directory);
    EXPECT_EQ(e.name, "FUNDS");
}

TEST(CompuTracEntry, DatesFieldsAndNumber) {
    EntryBytes raw = entry_with("IBM", "INTL BUS MACH", 17, 7);
    // Both dates are whole numbers below 2^24, so they fit the 24-bit mantissa of a single exactly
    // and can be compared with EXPECT_EQ below.
    auto first = zq::market::to_mbf(920102);
    auto last = zq::market::to_mbf(1000105);
    // The dates take four bytes each, at 25 and 29, and so stay clear of the symbol at 36.
    std::copy(first.begin(), first.end(), raw.begin() + 25);
    std::copy(last.begin(), last.end(), raw.begin() + 29);
    auto e = zq::foreign::decode_entry(raw);
    EXPECT_EQ(e.number, 17);
    EXPECT_EQ(e.f, 7);
    EXPECT_EQ(e.first_date, 920102.0F);
    EXPECT_EQ(e.last_date, 1000105.0F);
    EXPECT_EQ(e.long_name, "INTL BUS MACH   ");
    EXPECT_EQ(e.raw, raw);
}

TEST(CompuTracMaster, ReadsHeaderAndEntries) {
    // A zero record follows the two counted entries. m() must still be 2, because the header's
    // count decides and not the length of the file.
    std::string entries = bytes_of(entry_with("IBM", "INTL BUS MACH", 1)) +
                          bytes_of(entry_with("GM", "GENERAL MOTORS", 3)) + std::string(53, '\0');
    auto master = zq::foreign::parse_master(master_bytes(2, 4, entries));
    ASSERT_EQ(master.m(), 2);
    EXPECT_EQ(master.next_number, 4);
    EXPECT_EQ(master.entries[1].name, "GM");
    EXPECT_EQ(master.entries[1].number, 3);
    // find counts from 1, so the entry at index 1 is number 2, and 0 is left to mean not found.
    EXPECT_EQ(master.find("GM"), 2);
    EXPECT_EQ(master.find("XYZ"), 0);
}

TEST(CompuTracMaster, BadHeadersAreRefusedNotOverread) {
    std::string one = bytes_of(entry_with("IBM", "INTL BUS MACH"));
    struct Case {
        const char* what;
        std::string bytes;
        int code;
    };
    // A count of 2 needs 53 + 2 * 53 = 159 bytes, but one entry gives only 106. A negative count
    // has an error code of its own, apart from the one for files that are too short.
    const Case cases[] = {
        {"empty file", "", zq::err::kInputPastEnd},
        {"three bytes", std::string("\x01\x00\x02", 3), zq::err::kInputPastEnd},
        {"count beyond the file", master_bytes(2, 3, one), zq::err::kInputPastEnd},
        {"huge count", master_bytes(32767, 3, one), zq::err::kInputPastEnd},
        {"negative count", master_bytes(-1, 3, one), zq::err::kBadRecordNumber},
        {"header only, count 1", master_bytes(1, 2, ""), zq::err::kInputPastEnd},
    };
    for (const auto& c : cases)
        EXPECT_EQ(error_code([&] { zq::foreign::parse_master(c.bytes); }), c.code) << c.what;

    // A header record cut short is fine when it says there are no entries.
    EXPECT_EQ(zq::foreign::parse_master(std::string("\0\0\x01\0", 4)).m(), 0);
}

TEST(CompuTracMaster, NewFileNumber) {
    auto master_of = [](int next, std::initializer_list<int> numbers) {
        zq::foreign::Master m;
        m.next_number = next;
        for (int n : numbers) {
            zq::foreign::Entry e;
            e.number = n;
            m.entries.push_back(e);
        }
        return m;
    };
    struct Case {
        const char* what;
        zq::foreign::Master master;
        int expected;
    };
    // The header's number is used when it lies in 1 to 255 and no entry has it. Otherwise the
    // result is the highest number in use plus one: next 2 with 1, 2, 3 taken gives 4, and 256
    // with 1 and 7 gives 8. When that would pass 255, the result is 0.
    const Case cases[] = {
        {"the header's next number", master_of(4, {1, 2, 3}), 4},
        {"a gap left by deleted files is not filled", master_of(9, {1, 5}), 9},
        {"next number already taken", master_of(2, {1, 2, 3}), 4},
        {"next number 0", master_of(0, {}), 1},
        {"next number beyond a byte", master_of(256, {1, 7}), 8},
        {"255 is the last one", master_of(255, {254}), 255},
        {"none left", master_of(256, {255}), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.master.new_file_number(), c.expected) << c.what;
}

TEST(CompuTracMaster, HeaderRecordAsTheExporterWritesIt) {
    std::string h = zq::foreign::master_header(4, 5, {1992, 3, 15, 10, 30, 0});
    // The explicit length keeps the NUL high bytes of the two numbers. The date follows as month,
    // day and year; the time passed in does not appear.
    std::string expected("\x04\x00\x05\x00", 4);
    expected += "     KESTRILON COMPUTING/03-15-1992";
    expected.resize(53, ' ');
    EXPECT_EQ(h, expected);
}

TEST(CompuTracFields, ItemsAreKeptAsTheyStand) {
    // A comma inside the quoted name does not split the line, and the third item takes all that is
    // left, further commas included. Only the name loses its quotes and outer blanks. Lines may
    // end in CR LF or in LF alone.
    std::string dop =
        "\"DATE\",6,0\r\n"
        "\"HIGH, ASK\",\"7\",3\r\n"
        "  \"LOW\" , 7 ,3,extra\n"
        "CLOSE\r\n";
    auto fields = zq::foreign::parse_dop(dop, 4);
    ASSERT_EQ(fields.size(), 4U);
    EXPECT_EQ(fields[0].name, "DATE");
    EXPECT_EQ(fields[0].second, "6");
    EXPECT_EQ(fields[0].third, "0");
    EXPECT_EQ(fields[1].name, "HIGH, ASK");
    EXPECT_EQ(fields[1].second, "\"7\"");
    EXPECT_EQ(fields[2].name, "LOW");
    EXPECT_EQ(fields[2].second, " 7 ");
    EXPECT_EQ(fields[2].third, "3,extra");
    EXPECT_EQ(fields[3].name, "CLOSE");
    EXPECT_EQ(fields[3].second, "");

    // The name is quoted again and the other items go out unchanged, so the LOW line loses its
    // outer blanks and CLOSE gains two commas for its empty items.
    EXPECT_EQ(zq::foreign::format_dop(fields),
              "\"DATE\",6,0\r\n\"HIGH, ASK\",\"7\",3\r\n\"LOW\", 7 ,3,extra\r\n\"CLOSE\",,\r\n");
    EXPECT_EQ(error_code([&] { zq::foreign::parse_dop(dop, 5); }), zq::err::kInputPastEnd);
}

std::string dat_bytes(int f, int last_record, int records) {
    std::string out;
    zq::market::put_i16(out, 0x1234);
    zq::market::put_i16(out, last_record);
    // The header is as wide as a data record. A width of 0 would cut off the two numbers just
    // written, so the "no fields" case builds its bytes with 5 and sets f to 0 separately.
    out.resize(4 * static_cast<size_t>(f), ' ');
    for (int r = 1; r <= records; ++r)
        for (int s = 0; s < f; ++s) zq::market::put_mbf(out, s == 0 ? 920300.0F + r : r * 1.5F);
    return out;
}

TEST(CompuTracRecords, ReadsRecordsOfTheEntrysWidth) {
    zq::market::DataFile file;
    // The width has to be set before the call, since parse_dat takes it from file.f.
    file.f = 5;
    zq::foreign::parse_dat(dat_bytes(5, 4, 3), file);
    // The stored 4 is the number of the last record with the header counted as the first, which
    // leaves three data records.
    EXPECT_EQ(file.n, 3);
    EXPECT_EQ(file.date(1), 920301.0F);
    EXPECT_EQ(file.date(3), 920303.0F);
    EXPECT_EQ(file.v[4][3], 4.5F);
}

TEST(CompuTracRecords, BadRecordFilesAreRefused) {
    struct Case {
        const char* what;
        std::string bytes;
        int f;
        int code;
    };
    // The file with 1601 records is complete, so only the limit can refuse it and not a lack of
    // bytes.
    const Case cases[] = {
        {"shorter than its count", dat_bytes(5, 4, 2), 5, zq::err::kInputPastEnd},
        {"no header", "ab", 5, zq::err::kInputPastEnd},
        {"count 0", dat_bytes(5, 0, 0), 5, zq::err::kBadRecordNumber},
        {"one field", dat_bytes(5, 1, 0), 1, zq::err::kBadRecordNumber},
        {"eleven fields", dat_bytes(11, 1, 0), 11, zq::err::kBadRecordNumber},
        {"no fields", dat_bytes(5, 1, 0), 0, zq::err::kBadRecordNumber},
        {"more than 1600 records", dat_bytes(2, 1602, 1601), 2, zq::market::kTooManyRecords},
    };
    for (const auto& c : cases) {
        zq::market::DataFile file;
        file.f = c.f;
        EXPECT_EQ(error_code([&] { zq::foreign::parse_dat(c.bytes, file); }), c.code) << c.what;
    }
    // A count beyond the signed range is still a count.
    std::string big = dat_bytes(2, 1, 0);
    big[2] = '\x40';
    big[3] = '\x9C';  // 40000
    // The bytes 40 9C read as a signed number would be -25536 and give kBadRecordNumber. The
    // past-end code shows that the count was taken as 40000.
    EXPECT_EQ(error_code([&] { zq::foreign::dat_record_count(big, 2); }), zq::err::kInputPastEnd);
}

}  // namespace
