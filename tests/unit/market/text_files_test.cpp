/*
 * Checks the text formats of the catalogue and of the data file headers, from bytes to structures
 * and back. Both formats are positional: a count comes first, then names, then labels, then a
 * fixed number of portfolio lines, and a line means what its place says. The tests therefore dwell
 * on files that stop early, where the parsers fill in defaults, and on texts that would shift
 * later lines, which the formatters refuse. Most inputs are built with crlf, and whole outputs are
 * compared as exact bytes.
 */
#include <gtest/gtest.h>

#include "platform/error.h"
#include "shared/market/data_file.h"
#include "shared/market/formats.h"
#include "test_support.h"

namespace {

using namespace zq::market;
using zq::testing::error_code_of;

// Ends each line with CR LF, the last one included, as the formatters do.
std::string crlf(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* l : lines) out += std::string(l) + "\r\n";
    return out;
}

// Names run from one to eight characters and may be in either case. Dots, path separators, spaces,
// wildcards and the byte 0xC4 are refused, so a name cannot lead out of its directory.
TEST(DataFileName, AllowedCharactersAndLength) {
    const std::pair<const char*, bool> cases[] = {
        {"IBM2", true},       {"GC15992", true},  {"S1600-3", true}, {"ibm2", true},
        {"A", true},          {"!@#$%&()", true}, {"-_", true},      {"ABCDEFGH", true},
        {"ABCDEFGHI", false}, {"", false},        {"..", false},     {"A.B", false},
        {"A/B", false},       {"A\\B", false},    {"IBM 2", false},  {"A*", false},
        {"A?", false},        {"\xC4", false},
    };
    for (auto [name, ok] : cases) EXPECT_EQ(valid_name(name), ok) << name;
    // The explicit length keeps the zero byte and the B in the view; without it the name would be
    // read as a plain, valid "A".
    EXPECT_FALSE(valid_name(std::string_view("A\0B", 3)));
    EXPECT_EQ(upper_name("gc1599-3x"), "GC1599-3X");
}

TEST(Catalogue, ReadsNamesLabelsAndKeepsOnlyTheUsersPortfolioLabels) {
    // Labels 1 to 15 hold the old texts of some other program; 16 to 18 are the user's.
    std::string bytes = crlf({" 2 ", "IBM2", "gc15992", "INTL BUSINESS", "GOLD", "01-02-1992"});
    // These fifteen lines must be present to keep the places right, although their texts are
    // dropped: the next three lines land on 16 to 18 only because of them.
    for (int i = 1; i <= 15; ++i) bytes += "MINE" + std::to_string(i) + "\r\n";
    bytes += crlf({"P/E", " OWNER ", "X"});
    const Catalogue cat = parse_catalogue(bytes);
    EXPECT_EQ(cat.names, (std::vector<std::string>{"IBM2", "GC15992"}));
    EXPECT_EQ(cat.labels, (std::vector<std::string>{"INTL BUSINESS", "GOLD"}));
    PortfolioTexts expected = default_portfolio_labels();
    // Place 0 is a date and not a label, so it is kept as read, and OWNER loses the spaces around
    // it.
    expected[0] = "01-02-1992";
    expected[16] = "P/E";
    expected[17] = "OWNER";
    expected[18] = "X";
    EXPECT_EQ(cat.portfolio_labels, expected);
}

TEST(Catalogue, MissingLabelsTakeTheirDefaults) {
    struct Case {
        std::string bytes;
        std::vector<std::string> labels;
        PortfolioTexts portfolio;
    };
    PortfolioTexts with_date = default_portfolio_labels();
    with_date[0] = "03-15-1992";
    // Place 16 is the first one taken from the file, so a file that ends there changes this entry
    // and leaves 17 and 18 at their defaults.
    PortfolioTexts with_17 = with_date;
    with_17[16] = "MY16";
    const Case cases[] = {
        // Only the count and the names: file labels are the names, labels the defaults.
        {crlf({" 2", "A2", "B2"}), {"A2", "B2"}, default_portfolio_labels()},
        // One file label only.
        {crlf({"2", "A2", "B2", "FIRST"}), {"FIRST", "B2"}, default_portfolio_labels()},
        // LF-only lines, a few portfolio labels; 17 and 18 default again.
        {std::string("2\nA2\nB2\nL1\nL2\n03-15-1992\nx\ny\nz\n"), {"L1", "L2"}, with_date},
        {crlf({"2", "A2", "B2", "L1", "L2", "03-15-1992", "1",  "2",  "3",  "4",  "5",
               "6", "7",  "8",  "9",  "10", "11",         "12", "13", "14", "15", "MY16"}),
         {"L1", "L2"},
         with_17},
    };
    // The parser accepts a file that ends after any section; the bytes are printed on failure
    // because the cases have no names.
    for (const auto& c : cases) {
        const Catalogue cat = parse_catalogue(c.bytes);
        EXPECT_EQ(cat.labels, c.labels) << c.bytes;
        EXPECT_EQ(cat.portfolio_labels, c.portfolio) << c.bytes;
    }
}

TEST(Catalogue, EmptyDatabaseStillCarriesNineteenLabelLines) {
    Catalogue cat;
    cat.portfolio_labels = default_portfolio_labels();
    const std::string bytes = format_catalogue(cat);
    std::string expected = " 0 \r\n\r\n";  // the count, then label 0 (empty)
    // Starts at 1 because the empty line for label 0 is already in the expected text.
    for (int i = 1; i < kPortfolioItems; ++i) {
        expected += default_portfolio_labels()[static_cast<size_t>(i)] + "\r\n";
    }
    EXPECT_EQ(bytes, expected);
    const Catalogue back = parse_catalogue(bytes);
    EXPECT_EQ(back.m(), 0);
    EXPECT_EQ(back.portfolio_labels, default_portfolio_labels());
}

TEST(Catalogue, WritingUpperCasesNamesAndFillsMissingLabels) {
    Catalogue cat;
    cat.names = {"ibm2", "S1600-3"};
    cat.labels = {"IBM"};
    cat.portfolio_labels = default_portfolio_labels();
    const std::string bytes = format_catalogue(cat);
    // Thirty bytes reach just into the second file label: 5 for the count, 6 and 9 for the names,
    // 5 for "IBM", then the first 5 of the label filled in from the name S1600-3.
    EXPECT_EQ(bytes.substr(0, 30), " 2 \r\nIBM2\r\nS1600-3\r\nIBM\r\nS1600");
}

TEST(Header, OnlyCountAndSetNamesGetDefaultLabelsAndZeroItems) {
    DataFile file;
    parse_header(crlf({" 5 ", "YYMMDD", "HIGH", "LOW", "CLOSE", "VOL"}), "ibm", file);
    EXPECT_EQ(file.name, "IBM");
    EXPECT_EQ(file.f, 5);
    EXPECT_EQ(file.set_names, (std::vector<std::string>{"YYMMDD", "HIGH", "LOW", "CLOSE", "VOL"}));
    // A missing set label is built from the upper-cased file name and the set name, so "ibm" gives
    // "IBM - HIGH".
    EXPECT_EQ(file.set_labels, (std::vector<std::string>{"IBM - YYMMDD", "IBM - HIGH", "IBM - LOW",
                                                         "IBM - CLOSE", "IBM - VOL"}));
    for (const auto& item : file.items) EXPECT_EQ(item, "0");
}

TEST(Header, PartialLabelsAndItemsAreCompletedInOrder) {
    // Lines are taken in file order: labels first, as long as lines remain, then items.
    struct Case {
        const char* bytes;
        std::vector<std::string> labels;
        std::vector<std::string> first_items;  // the rest are "0"
    };
    // In the first case the only line left after the set names becomes label 0, so label 1 is
    // built from the file name and the trimmed set name. In the second, both labels are present
    // and the remaining two lines become items 0 and 1.
    const Case cases[] = {
        {"2\nYYMMDD\n  SPX \nDATE\n", {"DATE", "MKT2 - SPX"}, {}},
        {"2\r\nYYMMDD\r\nSPX\r\nDATE\r\nS&P\r\n03-15-1992\r\n 12.5 \r\n",
         {"DATE", "S&P"},
         {"03-15-1992", "12.5"}},
        // A final Ctrl-Z of an old editor is not an item.
        {"2\r\nYYMMDD\r\nSPX\r\nD\r\nS\r\n7\r\n\x1a", {"D", "S"}, {"7"}},
    };
    for (const auto& c : cases) {
        DataFile file;
        parse_header(c.bytes, "MKT2", file);
        EXPECT_EQ(file.set_names, (std::vector<std::string>{"YYMMDD", "SPX"})) << c.bytes;
        EXPECT_EQ(file.set_labels, c.labels) << c.bytes;
        for (size_t i = 0; i < file.items.size(); ++i) {
            EXPECT_EQ(file.items[i], i < c.first_items.size() ? c.first_items[i] : "0")
                << c.bytes << " item " << i;
        }
    }
    // The count can be read on its own, before the rest of the header is parsed; the spaces of its
    // display form are skipped.
    EXPECT_EQ(parse_header_count(" 7 \r\n"), 7);
}

TEST(Header, WrittenInFileOrderWithCountInDisplayForm) {
    DataFile file;
    file.name = "ONE2";
    file.f = 2;
    file.set_names = {"YYMMDD", "IBM"};
    file.set_labels = {"ONE2 - YYMMDD"};  // the second one is filled in
    file.items.fill("0");
    file.items[7] = "4.12, EST";  // a comma is an ordinary character of a text item
    std::string expected = crlf({" 2 ", "YYMMDD", "IBM", "ONE2 - YYMMDD", "ONE2 - IBM"});
    // All items are written, even those still "0", so the header has a fixed number of lines for a
    // given field count.
    for (int i = 0; i < kPortfolioItems; ++i) expected += i == 7 ? "4.12, EST\r\n" : "0\r\n";
    EXPECT_EQ(format_header(file), expected);
    DataFile back;
    parse_header(expected, "ONE2", back);
    EXPECT_EQ(back.items, file.items);
}

TEST(TextFiles, WritersRefuseWhatTheFormatCannotHold) {
    Catalogue cat;
    cat.names = {"IBM2"};
    // A line break inside a label would become an extra line, and every later text would be read
    // one place off.
    cat.labels = {"TWO\r\nLINES"};
    EXPECT_EQ(error_code_of([&] { format_catalogue(cat); }), zq::err::kIllegalFunctionCall);
    cat.labels = {"OK"};
    cat.portfolio_labels[17] = "A\nB";
    EXPECT_EQ(error_code_of([&] { format_catalogue(cat); }), zq::err::kIllegalFunctionCall);
    // Clears the previous fault, so that the bad name is the one thing left to refuse.
    cat.portfolio_labels[17] = "";
    cat.names = {"..\\X"};
    EXPECT_EQ(error_code_of([&] { format_catalogue(cat); }), zq::err::kBadFileName);
    cat.names.assign(256, "A");
    EXPECT_EQ(error_code_of([&] { format_catalogue(cat); }), zq::err::kSubscriptOutOfRange);

    DataFile file;
    file.name = "IBM2";
    file.f = 2;
    file.set_names = {"YYMMDD", "A\rB"};
    EXPECT_EQ(error_code_of([&] { format_header(file); }), zq::err::kIllegalFunctionCall);
    // Two fields are announced but one set name is given; writing it would let a label be read as
    // the missing name.
    file.set_names = {"YYMMDD"};
    EXPECT_EQ(error_code_of([&] { format_header(file); }), zq::err::kSubscriptOutOfRange);
    file.f = 11;
    EXPECT_EQ(error_code_of([&] { format_header(file); }), zq::err::kSubscriptOutOfRange);
}

}  // namespace
