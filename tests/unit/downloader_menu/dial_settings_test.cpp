// The downloader's own files: the settings file byte for byte with its defaults, quoting
// and owner-only mode, the remembered database path, the data-kind code, the quote
// capacity and the installation access values.
#include "downloader/dial_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace zq::downloader {
namespace {

namespace fs = std::filesystem;
using zq::testing::put_file;
using zq::testing::slurp;

// Eleven quoted items, one per line with CR LF ends. The first is the wait limit. Most defaults
// are descriptive words and not usable values, so code that needs a number must cope with text
// here.
const std::string kDefaultFile =
    "\"N\"\r\n\"TELENET NUMBER\"\r\n\"USER CODE\"\r\n\"CHARGE CODE\"\r\n\"PASSWORD\"\r\n"
    "\"PRINTER PORT (1 OR 2)\"\r\n\"COMM PORT (1 OR 2)\"\r\n\"300 OR 1200\"\r\n\"N\"\r\n"
    "\"N\"\r\n\"N\"\r\n";

// Gives the permission bits alone, without the file type. If stat fails, the test is marked as
// failed and the zeroed struct yields 0.
unsigned mode_of(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 0777;
}

class DialFiles : public ::testing::Test {
  protected:
    zq::testing::TempDir dir_{"zqdial"};
};

// The default wait limit and network items are both "N", which has no leading number. The limit
// therefore reads as 0, and the network is not 2, so Telenet is off.
TEST(DialSettings, DefaultsReadAsWaitLimitZeroAndAutoNet) {
    const DialSettings s;
    EXPECT_EQ(format_settings(s), kDefaultFile);
    EXPECT_EQ(s.wait_limit_s(), 0);
    EXPECT_FALSE(s.telenet());
}

TEST(DialSettings, NumericItemsReadTheirLeadingNumber) {
    struct Case {
        std::string wait;
        double seconds;
        std::string network;
        bool telenet;
    };
    // Leading blanks are skipped and text after the number is ignored, so " 45 SECONDS" gives 45.
    // The network is compared as a number, which is why "2.0" selects Telenet just as "2" does.
    const std::vector<Case> cases = {
        {"30", 30, "2", true},
        {" 45 SECONDS", 45, "1", false},
        {"N", 0, "TELENET", false},
        {"", 0, "2.0", true},
    };
    for (const Case& c : cases) {
        DialSettings s;
        s[kWaitLimitItem] = c.wait;
        s[kNetworkItem] = c.network;
        EXPECT_EQ(s.wait_limit_s(), c.seconds) << c.wait;
        EXPECT_EQ(s.telenet(), c.telenet) << c.network;
    }
}

TEST(DialSettings, ParsesValuesAsTheyWereAlwaysRead) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::pair<int, std::string>> expected;  // items that differ from defaults
    };
    // Items are filled in file order, not by line: "30,5551212" followed by "ME" fills items 0, 1
    // and 2 from two lines. Blank lines use up no item, but an empty quoted pair does and stores
    // an empty string. The 0x1a byte ends the data, so the "2" after it is not read and item 1
    // keeps its default.
    const std::vector<Case> cases = {
        {"a comma inside quotes",
         "\"30\"\r\n\"555-1212, EXT 4\"\r\n",
         {{0, "30"}, {1, "555-1212, EXT 4"}}},
        {"bare values split at commas",
         "30,5551212\r\nME\r\n",
         {{0, "30"}, {1, "5551212"}, {2, "ME"}}},
        {"LF ends and blank lines", "\n\n\"7\"\n\n\"X\"\n", {{0, "7"}, {1, "X"}}},
        {"bare value blanks trimmed, quoted kept",
         "  10  \r\n\"  A B  \"\r\n",
         {{0, "10"}, {1, "  A B  "}}},
        {"text after a closing quote dropped", "\"ab\"cd\r\n\"E\"\r\n", {{0, "ab"}, {1, "E"}}},
        {"an empty quoted item", "\"\"\r\n", {{0, ""}}},
        {"end mark", "\"1\"\r\n\x1a\"2\"\r\n", {{0, "1"}}},
        {"unclosed quote to the end", "\"1\"\r\n\"abc", {{0, "1"}, {1, "abc"}}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        // The expectation starts from the defaults, so the comparison also proves that items
        // absent from the input are left alone.
        DialSettings expected;
        for (const auto& [item, text] : c.expected) expected[item] = text;
        EXPECT_EQ(parse_settings(c.bytes).items, expected.items) << c.what;
    }
}

TEST(DialSettings, AllElevenItemsRoundTrip) {
    DialSettings s;
    // The comma and the trailing blank survive only because values are written in quotes; a bare
    // value would be split at the comma and trimmed.
    for (int i = 0; i < kItemCount; ++i) s[i] = "item " + std::to_string(i) + ", with comma ";
    EXPECT_EQ(parse_settings(format_settings(s)), s);
    // The format has no escape for a double quote. Written into a quoted item, this text would
    // read back as "say " with the rest dropped, so storable() must refuse it.
    EXPECT_FALSE(storable("say \"hi\""));
    EXPECT_TRUE(storable("a, b"));
}

TEST_F(DialFiles, MissingOrUnreadableFileGivesDefaults) {
    EXPECT_EQ(read_settings_file(dir_.root()), DialSettings{});
    fs::create_directory(dir_ / "hsSETS");  // a directory in the file's place
    EXPECT_EQ(read_settings_file(dir_.root()), DialSettings{});
}

TEST_F(DialFiles, WrittenFileIsOwnerOnlyAndReadsBack) {
    DialSettings s;
    s[kPasswordItem] = "Secret";
    s[kPhoneItem] = "555-1212, 9";
    write_settings_file(dir_.root(), s);
    const fs::path file = dir_ / "hsSETS";
    EXPECT_EQ(mode_of(file), 0600u);
    EXPECT_EQ(read_settings_file(dir_.root()), s);
    std::string expected = kDefaultFile;
    // The lengths cover the surrounding quotes: 14 + 2 = 16 characters for the number's default,
    // and 8 + 2 = 10 for the password's.
    expected.replace(expected.find("\"TELENET NUMBER\""), 16, "\"555-1212, 9\"");
    expected.replace(expected.find("\"PASSWORD\""), 10, "\"Secret\"");
    EXPECT_EQ(slurp(file), expected);
}

TEST_F(DialFiles, RewriteKeepsTheFileNameAndTakesAwayOtherReaders) {
    // The existing file differs in case from the name used for a new one. It must be found and
    // rewritten under its own name, or two settings files would lie side by side.
    const fs::path file = dir_ / "HSSETS";
    put_file(file, "\"9\"\r\n");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    EXPECT_EQ(read_settings_file(dir_.root())[kWaitLimitItem], "9");
    write_settings_file(dir_.root(), DialSettings{});
    EXPECT_EQ(slurp(file), kDefaultFile);
    EXPECT_EQ(mode_of(file), 0600u);
    // On a file system that ignores case both names reach the same file, so the other spelling may
    // exist as long as it is not a second file.
    EXPECT_FALSE(fs::exists(dir_ / "hsSETS") && !fs::equivalent(dir_ / "hsSETS", file));
}

TEST_F(DialFiles, DataKindCode) {
    struct Case {
        const char* bytes;  // nullptr: no file
        int kind;
    };
    // A missing file, an empty one, a zero and text without a number all fall back to kind 1. In
    // "2,7" the number ends at the comma, giving 2.
    const Case cases[] = {{nullptr, 1},   {" 0 \r\n", 1}, {" 4 \r\n", 4},
                          {"2,7\r\n", 2}, {"", 1},        {"X\r\n", 1}};
    for (const Case& c : cases) {
        fs::remove(dir_ / "DATATYPE");
        if (c.bytes) put_file(dir_ / "DATATYPE", c.bytes);
        EXPECT_EQ(read_data_kind(dir_.root()), c.kind) << (c.bytes ? c.bytes : "no file");
    }
}

TEST(DialDefaultLocation, FromTheRememberedLine) {
    struct Case {
        std::string line;
        int kind;
        std::optional<Location> location;
    };
    // Only kinds 1 and 4 take the remembered line; 2 and 3 ignore it. The line needs at least 5
    // characters: "C:\D\" has exactly 5 and yields directory "D". The backslash after the drive
    // and a closing one are left out of the result, so "C:\DB\" and "C:\DB" give the same
    // location.
    const std::vector<Case> cases = {
        {"C:\\DB\\", 1, Location{"C:", "DB"}},
        {"D:\\DIR\\SUB\\", 4, Location{"D:", "DIR\\SUB"}},
        {"C:\\DB\\", 2, std::nullopt},
        {"C:\\DB\\", 3, std::nullopt},
        {"C:\\D\\", 1, Location{"C:", "D"}},
        {"C:\\\\", 1, std::nullopt},  // 4 characters: too short
        {"C:\\DB", 1, Location{"C:", "DB"}},
        {"", 1, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(default_location(c.line, c.kind), c.location) << c.line;
}

TEST_F(DialFiles, RememberedPathIsReadAndOnlyRewrittenWhenPresent) {
    EXPECT_EQ(read_default_location(dir_.root(), 1), std::nullopt);
    // Remembering updates an existing file but does not create one, and the false result tells the
    // caller that nothing was stored.
    EXPECT_FALSE(remember_database_path(dir_.root(), "C:\\NEW\\"));
    EXPECT_FALSE(fs::exists(dir_ / "defpath"));

    put_file(dir_ / "DEFPATH", "C:\\DB\\\r\n");
    EXPECT_EQ(read_default_location(dir_.root(), 1), (Location{"C:", "DB"}));
    EXPECT_EQ(read_default_location(dir_.root(), 2), std::nullopt);
    // An empty path is turned down as well, and the old line stays in the file.
    EXPECT_FALSE(remember_database_path(dir_.root(), ""));
    EXPECT_EQ(slurp(dir_ / "DEFPATH"), "C:\\DB\\\r\n");
    EXPECT_TRUE(remember_database_path(dir_.root(), "C:\\QUOTES\\FUNDS\\"));
    EXPECT_EQ(slurp(dir_ / "DEFPATH"), "C:\\QUOTES\\FUNDS\\\r\n");
    EXPECT_EQ(read_default_location(dir_.root(), 4), (Location{"C:", "QUOTES\\FUNDS"}));
}

TEST(DialQuoteCapacity, ByMemorySize) {
    // The pairs sit on both sides of the limits: 384 is the last size for 1000 quotes and 512 the
    // last for 2000.
    const std::pair<int, int> cases[] = {{256, 1000}, {384, 1000}, {385, 2000},
                                         {512, 2000}, {513, 3000}, {640, 3000}};
    for (auto [kb, quotes] : cases) EXPECT_EQ(quote_capacity(kb), quotes) << kb;
    EXPECT_EQ(quote_capacity(kConventionalMemoryKb), 3000);
}

TEST_F(DialFiles, AccessValuesAreOwnerOnlyAndNeedAllFive) {
    EXPECT_EQ(read_access_values(dir_.root()), std::nullopt);
    const AccessValues v{"C 1234567,ABCDE,FGHIJK", "12345,6", "XYZ", "ABC.DEF.123", "QWERTY"};
    write_access_values(dir_.root(), v);
    EXPECT_EQ(mode_of(dir_ / "hsNET"), 0600u);
    EXPECT_EQ(read_access_values(dir_.root()), v);  // the commas inside survive

    // Four values where five are needed: an incomplete file counts as no access values at all, not
    // as a partly filled set.
    put_file(dir_ / "hsNET", "\"C 1\"\r\n\"1,2\"\r\n\"X\"\r\n\"Y\"\r\n");
    EXPECT_EQ(read_access_values(dir_.root()), std::nullopt);
}

}  // namespace
}  // namespace zq::downloader
