/*
 * Checks reading and writing of the settings file, the colour file and the help pages in a
 * temporary directory. put() lays down exact bytes for the readers, while bytes() and names() show
 * what the writers left behind, including the case of the file names. failure_code() turns a
 * reader's startup error into a number, so good and bad inputs can share one table in which 0
 * means success. The plain tests at DataTypes and ColourNumbers need no files.
 */
#include "shared/settings/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace zq::settings {
namespace {

namespace fs = std::filesystem;

// Each test gets a new, empty directory, so no test sees files left by another.
class SettingsFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "zqsettings-XXXXXX").string();
        // mkdtemp() writes the final name over the X's in place. It needs the string's own buffer,
        // and the path can be taken only afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }

    void put(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before a reader opens it. An existing file of that name is replaced.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    std::string bytes(const std::string& name) {
        // Binary mode keeps CR LF as it is. A missing file reads as an empty string and raises
        // nothing.
        std::ifstream in(dir_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Comparing the full set of names also uncovers stray files, such as a second copy in another
    // case.
    std::set<std::string> names() {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) out.insert(e.path().filename());
        return out;
    }
    // The code of the StartupFileError `read` raises, 0 when it raises none.
    template <typename F>
    int failure_code(F read) {
        // Only StartupFileError is turned into a code. Any other exception leaves this function
        // and fails the test.
        try {
            read();
        } catch (const StartupFileError& e) {
            return e.code();
        }
        return 0;
    }

    fs::path dir_;
};

TEST(DataTypes, NamesByNumber) {
    const std::pair<int, const char*> cases[] = {
        {1, "FINANCIAL/MARKET"},
        {2, "STOCKS/OPTIONS"},
        {3, "FUTURES/COMMODITIES"},
        {4, "MUTUAL FUNDS"},
        {5, "POINT & FIGURE"},
        {0, ""},
        {6, ""},
        {-1, ""},
    };
    // Numbers outside 1 to 5 give an empty name and no error.
    for (auto [n, name] : cases) EXPECT_EQ(data_type_name(n), name) << n;
}

struct SettingsCase {
    const char* bytes;
    int code;  // 0: read fine
    const char* digit;
    const char* name;
};

TEST_F(SettingsFiles, SettingsLineOneIsTheDigitLineTwoTheName) {
    // Blanks around the digit are dropped, and lines may end in LF alone. A missing second line
    // takes the built-in name, so " 4 " alone gives MUTUAL FUNDS. An empty file and a bad digit
    // raise different codes.
    const SettingsCase cases[] = {
        {" 2 \r\nSTOCKS/OPTIONS\r\n", 0, "2", "STOCKS/OPTIONS"},
        {"5\nPOINT & FIGURE", 0, "5", "POINT & FIGURE"},
        {" 3 \r\nMY OWN NAME\r\n\x1a", 0, "3", "MY OWN NAME"},
        {" 4 \r\n", 0, "4", "MUTUAL FUNDS"},
        {"", err::kInputPastEnd, "", ""},
        {" 0 \r\nX\r\n", err::kTypeMismatch, "", ""},
        {" 6 \r\nX\r\n", err::kTypeMismatch, "", ""},
        {" 2.5 \r\nX\r\n", err::kTypeMismatch, "", ""},
        // The digit becomes part of file names: nothing else may pass.
        {"../2\r\nX\r\n", err::kTypeMismatch, "", ""},
        {"\r\nSTOCKS/OPTIONS\r\n", err::kTypeMismatch, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
        put("QUORDATA", c.bytes);
        EXPECT_EQ(failure_code([&] { read_settings(dir_); }), c.code);
        // The failing rows have an empty digit and nothing more to compare.
        if (c.code != 0) continue;
        const DataType t = read_settings(dir_);
        EXPECT_EQ(t.digit, c.digit);
        EXPECT_EQ(t.number, c.digit[0] - '0');
        EXPECT_EQ(t.name, c.name);
        EXPECT_EQ(help_page_name(t.digit, 1), std::string("QUOR") + c.digit + "-1.DOC");
    }
}

TEST_F(SettingsFiles, SettingsWrittenInTheReadersForm) {
    for (int n = 1; n <= kDataTypeCount; ++n) {
        write_settings(dir_, n);
        // In an empty directory the file is created under its lower-case name. The number has a
        // blank on each side, the form the reader's own cases use.
        EXPECT_EQ(bytes("quordata"),
                  " " + std::to_string(n) + " \r\n" + std::string(data_type_name(n)) + "\r\n");
        EXPECT_EQ(read_settings(dir_).number, n);
    }
    EXPECT_EQ(names(), std::set<std::string>{"quordata"});
    EXPECT_THROW(write_settings(dir_, 6), zq::Error);
    // The refused 6 must leave the file alone: it still holds the 5 from the last round of the
    // loop.
    EXPECT_EQ(read_settings(dir_).number, 5);
}

TEST_F(SettingsFiles, WritesReplaceTheFileWhateverItsCase) {
    put("QuorData", " 1 \r\nFINANCIAL/MARKET\r\n");
    put("Colors", " 0 \r\n 1 \r\n 7 \r\n 0 \r\n");
    write_settings(dir_, 2);
    write_colors(dir_, Colors{0, 3, 7, 0});
    // The writers reuse a file found under any mix of case. Creating "quordata" beside "QuorData"
    // would leave two settings files where the file system tells case apart.
    EXPECT_EQ(names(), (std::set<std::string>{"Colors", "QuorData"}));
    EXPECT_EQ(bytes("QuorData"), " 2 \r\nSTOCKS/OPTIONS\r\n");
    EXPECT_EQ(read_colors(dir_).background, 3);
}

TEST_F(SettingsFiles, HelpPageNamesFollowTheDigit) {
    put("QUORDATA", " 2 \r\nSTOCKS/OPTIONS\r\n");
    const std::string digit = read_settings(dir_).digit;
    EXPECT_EQ(help_page_name(digit, 1), "QUOR2-1.DOC");
    EXPECT_EQ(help_page_name(digit, 2), "QUOR2-2.DOC");
    EXPECT_EQ(help_page_name(digit, 3), "QUOR2-3.DOC");
    EXPECT_EQ(help_page_name("4", 11), "QUOR4-11.DOC");
}

struct ColorsCase {
    const char* bytes;
    int code;
    Colors colors;
};

TEST_F(SettingsFiles, ColourFileBackgroundLineTwoForegroundLineThree) {
    // All four lines must be there. The two colours in the middle must lie between 0 and 7, while
    // the fourth number may be negative or have a fraction, as -1.5 does.
    const ColorsCase cases[] = {
        {" 0 \r\n 1 \r\n 7 \r\n 0 \r\n", 0, {0, 1, 7, 0}},
        {"3\n0\n2\n-1.5\n", 0, {3, 0, 2, -1.5F}},
        {" 0 \r\n 1 \r\n 7 \r\n", err::kInputPastEnd, {}},
        {" 0 \r\n 8 \r\n 7 \r\n 0 \r\n", err::kTypeMismatch, {}},
        {" 0 \r\n 1 \r\n x \r\n 0 \r\n", err::kTypeMismatch, {}},
        {" 0 \r\n-1 \r\n 7 \r\n 0 \r\n", err::kTypeMismatch, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
        put("COLORS", c.bytes);
        EXPECT_EQ(failure_code([&] { read_colors(dir_); }), c.code);
        if (c.code == 0) {
            // Compared only for rows that read well; in the others the colours are left at their
            // defaults.
            EXPECT_EQ(read_colors(dir_), c.colors);
        }
    }
}

TEST_F(SettingsFiles, ColourFileWrittenOneNumberALine) {
    write_colors(dir_, Colors{0, 1, 7, 0});
    EXPECT_EQ(bytes("colors"), " 0 \r\n 1 \r\n 7 \r\n 0 \r\n");
    // Numbers 1 and 4 pass through as they were.
    write_colors(dir_, Colors{12, 0, 3, -1.5F});
    // A number that is not negative gets a leading blank and a minus sign takes that place, so 12
    // becomes " 12 " and -1.5 becomes "-1.5 ". The 12 is accepted because the range from 0 to 7
    // binds only the two colours.
    EXPECT_EQ(bytes("colors"), " 12 \r\n 0 \r\n 3 \r\n-1.5 \r\n");
    EXPECT_EQ(read_colors(dir_), (Colors{12, 0, 3, -1.5F}));
}

TEST(ColourNumbers, OnlyWholeNumbersZeroToSeven) {
    // Blanks around the digit are allowed, but the rest must be that one digit: "03" is refused
    // although its value is in range.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"0", 0},
        {"7", 7},
        {" 3 ", 3},
        {"8", std::nullopt},
        {"-1", std::nullopt},
        {"", std::nullopt},
        {"x", std::nullopt},
        {"2.5", std::nullopt},
        {"3x", std::nullopt},
        {"03", std::nullopt},
    };
    for (auto [text, want] : cases) EXPECT_EQ(colour_number(text), want) << text;
}

TEST_F(SettingsFiles, HelpPageKeepsAllLinesUpTo31) {
    // Pairs of lines written and lines kept. Of 40 lines the first 31 are kept and the rest
    // dropped without an error.
    const std::pair<int, int> cases[] = {{0, 0}, {5, 5}, {23, 23}, {31, 31}, {40, 31}};
    for (auto [written, kept] : cases) {
        std::string page;
        for (int i = 1; i <= written; ++i) page += "line " + std::to_string(i) + "\r\n";
        // Stored in lower case on purpose: the reader asks for the page by digit and number and
        // must find it all the same.
        put("quor2-7.doc", page);
        const auto lines = read_help_page(dir_, "2", 7);
        ASSERT_EQ(static_cast<int>(lines.size()), kept) << written;
        // back() is undefined on an empty page, which is what the first case yields.
        if (kept > 0) {
            EXPECT_EQ(lines.back(), "line " + std::to_string(kept));
        }
    }
}

TEST_F(SettingsFiles, MissingFilesAreNamedInTheMessage) {
    // The message gives the upper-case name without the directory, and starts with the program
    // name passed to message().
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { read_settings(dir_); }, "zqaccess: File not found - QUORDATA"},
        {[&] { read_colors(dir_); }, "zqaccess: File not found - COLORS"},
        {[&] { read_help_page(dir_, "3", 2); }, "zqaccess: File not found - QUOR3-2.DOC"},
    };
    for (const auto& [read, message] : cases) {
        try {
            read();
            // Reached only when the read did not throw. It records a failure and lets the other
            // cases run.
            ADD_FAILURE() << message;
        } catch (const StartupFileError& e) {
            EXPECT_EQ(e.code(), err::kFileNotFound);
            EXPECT_EQ(e.message("zqaccess"), message);
        }
    }
    // A directory in the file's place is no settings file either.
    fs::create_directory(dir_ / "QUORDATA");
    // Any code but 0 will do: the test asks only that a startup error is raised, not which one.
    EXPECT_NE(failure_code([&] { read_settings(dir_); }), 0);
}

}  // namespace
}  // namespace zq::settings
