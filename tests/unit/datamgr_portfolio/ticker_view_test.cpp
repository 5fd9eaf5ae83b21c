// View Ticker File: ticker files and first-letter tables made here, viewed from C:\TK.
#include <cstdint>
#include <string>
#include <vector>

#include "dm_fixture.h"
#include "platform/error.h"

namespace zq::testing {
namespace {

// Cuts as well as pads: resize drops whatever runs past the width, so a field keeps its size for
// any input and the records built from it stay equally long.
std::string fit(std::string s, size_t width) {
    s.resize(width, ' ');
    return s;
}

// A memory image of the integers: FDh, segment, offset, length in bytes, the integers.
std::string table_image(const std::vector<int>& elements) {
    // Low byte first. The cast wraps a negative number, so -5 goes out as 65531, the bytes FBh
    // FFh; a negative count gets into an image this way.
    auto u16 = [](int v) {
        const auto u = static_cast<uint16_t>(v);
        return std::string{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    };
    // The header takes seven bytes, and its length field counts two bytes per integer: {3, 'A',
    // 'B', 'C'} gives a length of 8 and an image of 15 bytes.
    std::string bytes =
        "\xFD" + u16(0x1234) + u16(0x0010) + u16(static_cast<int>(2 * elements.size()));
    for (int e : elements) bytes += u16(e);
    return bytes;
}

// The table of a list of descriptions: n, then each description's first character.
std::vector<int> first_letters(const std::vector<std::string>& descriptions) {
    std::vector<int> t{static_cast<int>(descriptions.size())};
    // Going through unsigned char keeps a character code above 127 positive in the table.
    for (const auto& d : descriptions) t.push_back(static_cast<unsigned char>(d[0]));
    return t;
}

// "R01", "R02", ...: descriptions that sort, each with a ticker of its own.
std::vector<std::string> numbered(int count) {
    // The leading zero keeps R09 before R10. The order holds up to 99, since "R100" would sort
    // before "R99".
    std::vector<std::string> d;
    for (int i = 1; i <= count; ++i)
        d.push_back("R" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    return d;
}

class TickerViewTest : public ::testing::Test, public DmRig {
  public:
    // Stock tickers (type 2, file TICKER2) or mutual funds (type 4, TICKER4).
    void type(int t) {
        // put and open both branch on this number, so a test calls type before either of them.
        dm.type_number = t;
        dm.type_digit = std::to_string(t);
        dm.type_name = t == 4 ? "MUTUAL FUNDS" : "STOCKS/OPTIONS";
    }
    std::string ticker_of(const std::string& description) const {
        // At most five characters, the full ticker field of a fund record: "GROWTH FUND" gives
        // "TGROW".
        return "T" + description.substr(0, 4);
    }

    void put(const std::string& name, const std::vector<std::string>& descriptions,
             const std::vector<int>& table) {
        std::string bytes;
        for (const auto& d : descriptions) {
            // A fund record is 51 + 5 + 2 = 58 bytes and a stock record 20 + 5 + 6 + 2 = 33. The
            // records follow each other without a header, so these widths alone decide where each
            // one starts.
            if (dm.type_number == 4) {
                bytes += fit(d, 51) + fit(ticker_of(d), 5) + "  ";
            } else {
                bytes += fit(d, 20) + fit("CALL", 5) + fit(ticker_of(d), 6) + "  ";
            }
        }
        tree.file("TK/" + name, bytes);
        // The table is written as given and not checked against the descriptions, so the two can
        // be made to disagree.
        tree.file("TK/" + name + ".bin", table_image(table));
    }
    void put(const std::vector<std::string>& descriptions) {
        put(dm.type_number == 4 ? "TICKER4" : "TICKER2", descriptions, first_letters(descriptions));
    }
    // The keys that reach the view of C:\TK.
    void open() {
        // The stock type has a choice screen before the path prompts, where 2 picks the stock
        // tickers. These keys are queued before the view runs, so a test adds its own keys after
        // open.
        if (dm.type_number == 2) keys.text("2");
        keys.text("C").text("TK\r");
    }
    // False means the view was still waiting for a key when the queued ones ran out, with its
    // screen left to inspect; true means it returned.
    bool view() {
        return run([&] { datamgr::view_ticker_file(dm); });
    }
    // The description on the first row of the window.
    std::string first_shown() const {
        std::string s = text(9, 12, 20);
        // Stops at the first blank, so a description of several words is known by its first word.
        return s.substr(0, s.find(' '));
    }
};

TEST_F(TickerViewTest, ScreenOfStockTickers) {
    type(2);
    put(numbered(15));
    open();
    EXPECT_FALSE(view());
    EXPECT_EQ(row(1), std::string(34, ' ') + "View Tickers");  // ROUND(69 / 2) = 35
    EXPECT_EQ(attr(1, 35), ui.attr_of(15, 1));
    EXPECT_EQ(text(5, 27, 28), "STOCKS/OPTIONS -  15 TICKERS");  // ROUND((81 - 28) / 2)
    EXPECT_EQ(ch(6, 10), 198);
    EXPECT_EQ(ch(6, 11), 205);
    EXPECT_EQ(ch(6, 70), 181);
    for (int r : {8, 20}) {
        EXPECT_EQ(ch(r, 10), 195);
        EXPECT_EQ(ch(r, 69), 196);
        EXPECT_EQ(ch(r, 70), 180);
    }
    EXPECT_EQ(ch(4, 10), 218);
    EXPECT_EQ(ch(22, 70), 217);
    EXPECT_EQ(text(7, 14, 11), "Description");
    EXPECT_EQ(text(7, 41, 7), "Options");
    EXPECT_EQ(text(7, 60, 6), "Ticker");
    EXPECT_EQ(attr(7, 14), ui.attr_of(7, 1));
    EXPECT_EQ(text(21, 14, 52), "[PgUp, PgDn, Home, End]  or  Enter First [Letter(s)]");
    // The window is 11 rows, screen rows 9 to 19, so the first 11 of the 15 records are shown.
    for (int j = 1; j <= 11; ++j) {
        const std::string d = numbered(15)[static_cast<size_t>(j - 1)];
        EXPECT_EQ(text(8 + j, 12, 20), fit(d, 20));
        EXPECT_EQ(text(8 + j, 43, 5), "CALL ");
        EXPECT_EQ(text(8 + j, 61, 6), fit(ticker_of(d), 6));
    }
    EXPECT_EQ(attr(9, 61), ui.attr_of(15, 1));
    EXPECT_EQ(attr(9, 12), ui.attr_of(7, 1));
    EXPECT_EQ(row(25), std::string(26, ' ') + "Press <Esc> for ACCESS Menu");
    // INT(11 / 16 x 11) = 7 rows down; the rest of the marker column is a line.
    EXPECT_EQ(ch(16, 70), 18);
    // In the marker's formula 11 is the last record shown and 16 the record count plus one; 9 + 7
    // puts it on row 16. Dividing by one more than the count keeps it at most 10 rows down, so it
    // cannot leave rows 9 to 19.
    EXPECT_EQ(ch(9, 70), 179);
    EXPECT_EQ(ch(19, 70), 179);
}

TEST_F(TickerViewTest, ScreenOfMutualFunds) {
    type(4);
    // The gap is deliberate: "EQ" starts 29 characters in, and 12 + 29 = 41 is the column of the
    // "Type" heading.
    const std::string fund = "GROWTH FUND OF THE NORTH     EQ INCOME";
    put({fund});
    open();
    EXPECT_FALSE(view());
    EXPECT_EQ(text(5, 28, 25), "MUTUAL FUNDS -  1 TICKERS");
    EXPECT_EQ(text(7, 14, 4), "Fund");
    EXPECT_EQ(text(7, 41, 4), "Type");
    EXPECT_EQ(text(7, 60, 6), "Ticker");
    // The fund's type sits under its heading; the ticker goes over the description's end.
    EXPECT_EQ(text(9, 41, 2), "EQ");
    EXPECT_EQ(text(9, 60, 5), "TGROW");
    EXPECT_EQ(text(9, 12, static_cast<int>(fund.size())), fund);
    EXPECT_EQ(ch(9 + 5, 70), 18);  // INT(1 / 2 x 11)
}

TEST_F(TickerViewTest, MovesKeepTheWindowInTheFile) {
    struct Case {
        int count;
        std::vector<int> scans;
        std::string top;
    };
    // PgDn (81) adds 11 to the top record and End (79) goes to count - 11 + 1, which is 20 of 30
    // and never below 1. Down (80) may pass that last full window until the last record is on top;
    // one more step falls back to the last window, so five steps in a file of 5 end at R01.
    const Case cases[] = {
        {30, {81}, "R12"},
        {30, {81, 81}, "R23"},
        {30, {81, 81, 81}, "R20"},  // past the end: the last window
        {30, {79}, "R20"},
        {30, {79, 80}, "R21"},
        {30, {79, 73}, "R09"},
        {30, {80, 80, 72}, "R02"},
        {30, {79, 71}, "R01"},
        {30, {72}, "R01"},
        {30, {73}, "R01"},
        {5, {79}, "R01"},
        {5, {81}, "R01"},
        {5, {80}, "R02"},
        {5, {80, 80, 80, 80, 80}, "R01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.scans) + " of " + std::to_string(c.count));
        type(2);
        put(numbered(c.count));
        // Each case starts the view afresh from the choice screen, so no position carries over
        // from the case before.
        open();
        for (int s : c.scans) keys.ext(static_cast<uint8_t>(s));
        EXPECT_FALSE(view());
        EXPECT_EQ(first_shown(), c.top) << screen();
    }
}

TEST_F(TickerViewTest, ShortLastWindowAndMarker) {
    type(2);
    put(numbered(30));
    open();
    // End puts record 20 on top and each Down adds one. Nine records are left, filling rows 9 to
    // 17, and row 18 must be cleared of what the fuller window showed there.
    keys.ext(79).ext(80).ext(80);  // top 22: records 22 to 30
    EXPECT_FALSE(view());
    EXPECT_EQ(first_shown(), "R22");
    EXPECT_EQ(text(17, 12, 3), "R30");
    EXPECT_EQ(row(18).substr(11, 3), std::string(3, ' '));
    EXPECT_EQ(ch(9 + 10, 70), 18);  // INT(30 / 31 x 11)
}

TEST_F(TickerViewTest, LettersFindTheWindow) {
    const std::vector<std::string> list = {"ALPHA", "AZTEC", "BAKER",    "BETA",   "BOND",
                                           "BUICK", "CASH",  "DELTA",    "ECHO",   "FOXTROT",
                                           "GOLF",  "HOTEL", "INDIA",    "JULIET", "KILO",
                                           "LIMA",  "MIKE",  "NOVEMBER", "OSCAR",  "PAPA"};
    struct Case {
        std::vector<std::string> descriptions;
        std::string typed;  // a blank: no second key within the wait
        std::string top;
    };
    // The first key finds the first record whose initial is not below it; the second narrows this
    // to the second letter. "BR" passes BOND and stops at BUICK. If no B qualifies the next
    // initial is taken, and if there is none the first B stays on top, as BAKER does. "Z" alone
    // finds nothing in the 20 names and shows the last window, from record 10.
    const Case cases[] = {
        {list, "B ", "BAKER"},
        {list, "BO", "BOND"},
        {list, "BR", "BUICK"},
        {list, "bo", "BOND"},  // letters fold
        {list, "BZ", "CASH"},  // the first after the B's
        {list, "C ", "CASH"},
        {list, "1 ", "ALPHA"},
        {list, "Z ", "FOXTROT"},  // after the last code: the last window
        {{"ALPHA", "BAKER", "BRAVO"}, "BR", "BRAVO"},
        {{"ALPHA", "BAKER", "BETA"}, "BZ", "BAKER"},
        {{"ALPHA", "BAKER"}, "Z ", "ALPHA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.typed + "' -> " + c.top);
        type(2);
        put(c.descriptions);
        open();
        keys.text(c.typed.substr(0, 1));
        // idle lets the wait for a second key run out, so the search goes by the first letter
        // alone.
        if (c.typed[1] == ' ') {
            keys.idle();
        } else {
            keys.text(c.typed.substr(1, 1));
        }
        EXPECT_FALSE(view());
        EXPECT_EQ(first_shown(), c.top) << screen();
    }
}

TEST_F(TickerViewTest, RefusedKeysToneWithoutMoving) {
    for (const platform::PcKey& k : {platform::PcKey::ch('*'), platform::PcKey::ch('\r'),
                                     platform::PcKey::ext(59), platform::PcKey::ext(83)}) {
        SCOPED_TRACE(k.code());
        type(2);
        put(numbered(30));
        open();
        // The same steps with and without the key: it adds one tone and nothing else.
        const int t0 = console.tones();
        // Opening the view may sound tones of its own, so a run with only PgDn sets the baseline,
        // and the second run is compared with that instead of with a fixed count. R12 at the end
        // is that one PgDn and nothing more.
        keys.ext(81);
        EXPECT_FALSE(view());
        const int t1 = console.tones();
        open();
        keys.ext(81).key(k);
        EXPECT_FALSE(view());
        EXPECT_EQ((console.tones() - t1) - (t1 - t0), 1);
        EXPECT_EQ(first_shown(), "R12");
    }
}

TEST_F(TickerViewTest, EscLeavesAndSearchShowsWorking) {
    type(2);
    put(numbered(30));
    open();
    keys.text("R");
    EXPECT_FALSE(view());  // waiting for the second key
    EXPECT_EQ(ui.message(), "working");
    // A new run begins at the choice screen again, so the opening keys are needed once more before
    // Esc.
    open();
    keys.text("\x1b");
    EXPECT_TRUE(view());
}

TEST_F(TickerViewTest, NoTickersShowsAnEmptyWindow) {
    for (bool file_there : {true, false}) {
        SCOPED_TRACE(file_there);
        type(2);
        // The table stays on disk in both rounds; only the ticker file is removed in the second.
        put("TICKER2", {}, {0});
        if (!file_there) std::filesystem::remove(tree / "TK" / "TICKER2");
        open();
        // A move and a two-letter search must both cope with having no record to put on top.
        keys.ext(79).text("B").text("R");
        EXPECT_FALSE(view());
        EXPECT_EQ(text(5, 27, 27), "STOCKS/OPTIONS -  0 TICKERS");
        EXPECT_EQ(row(9).substr(11, 20), std::string(20, ' '));
        // With no records the marker formula gives INT(0 / 1 x 11) = 0, the first row.
        EXPECT_EQ(ch(9, 70), 18);
        // The view only reads: a missing ticker file is not made.
        EXPECT_EQ(std::filesystem::exists(tree / "TK" / "TICKER2"), file_there);
    }
}

TEST_F(TickerViewTest, OptionTickersFromTheirOwnFile) {
    type(2);
    put(numbered(3));
    // The name and table are passed in full because the short put would write TICKER2 again. The
    // differing counts, 3 and 1, show which file was read.
    put("TICKER22", {"OPTION ONE"}, {1, 'O'});
    // open would answer the choice screen with 2, so the keys are spelled out here with 1.
    keys.text("1").text("C").text("TK\r");
    EXPECT_FALSE(view());
    EXPECT_EQ(first_shown(), "OPTION");
    EXPECT_EQ(text(5, 27, 27), "STOCKS/OPTIONS -  1 TICKERS");
}

TEST_F(TickerViewTest, ChoiceScreenRefusesOtherKeys) {
    type(2);
    // A wrong key is echoed, beeps once and ends the task; the screen does not ask again.
    keys.text("3");
    EXPECT_TRUE(view());
    EXPECT_EQ(console.beeps(), 1);
    EXPECT_EQ(text(10, 30, 23), "<1> View Option Tickers");
    EXPECT_EQ(text(13, 30, 22), "<2> View Stock Tickers");
    EXPECT_EQ(text(18, 33, 14), "Select One:  3");
}

TEST_F(TickerViewTest, MissingTableShowsNotOnDisk) {
    type(4);
    tree.dir("TK");
    // One blank-padded fund record of 58 bytes and no .bin file beside it: the ticker file alone
    // is not enough for the view.
    tree.file("TK/TICKER4", fit("A FUND", 58));
    choose_db();
    open();
    // The blank answers the wait after the message; without it the run would not finish.
    keys.text(" ");
    EXPECT_TRUE(view());
    EXPECT_EQ(console.beeps(), 1);
    EXPECT_EQ(row(12).substr(21), "Ticker File NOT on this Disk/Directory");
    EXPECT_EQ(dm.selector.current_slot(), select::kDatabase);
}

TEST_F(TickerViewTest, TablesThatDoNotFitTheFile) {
    struct Case {
        std::string what;
        std::string image;
        int error;
        std::string top_after_bz;
    };
    const std::vector<std::string> three = {"ALPHA", "BAKER", "CASH"};
    std::vector<int> long_table = first_letters(three);
    // The table becomes 7000 integers: the count 6999, then A, B, C and Z for the rest.
    long_table.resize(7000, 'Z');
    long_table[0] = 6999;
    const Case cases[] = {
        {"count above the records", table_image({40, 'A', 'B', 'C', 'D', 'E'}), 0, "CASH"},
        {"count above the image", table_image({900, 'A', 'B'}), 0, "BAKER"},
        {"negative count", table_image({-5, 'A', 'B', 'C'}), 0, "ALPHA"},
        {"more than the array holds", table_image(long_table), 0, "CASH"},
        {"not a memory image", "ABCDEFGHIJ", err::kBadFileMode, ""},
        {"cut short", "\xFD\x01", err::kBadFileMode, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        type(2);
        put(three);
        // Replaces the matching table that put has just written, leaving the three records as they
        // are.
        tree.file("TK/TICKER2.bin", c.image);
        open();
        // A refused table stops the task before any key of the view is read.
        if (c.error == 0) keys.text("BZ");
        // Stays 0 unless the view throws, so a table wrongly accepted fails the comparison below.
        int code = 0;
        try {
            EXPECT_FALSE(view());
        } catch (const Error& e) {
            code = e.code();
        }
        EXPECT_EQ(code, c.error);
        if (c.error == 0) {
            EXPECT_EQ(first_shown(), c.top_after_bz) << screen();
        }
    }
}

}  // namespace
}  // namespace zq::testing
