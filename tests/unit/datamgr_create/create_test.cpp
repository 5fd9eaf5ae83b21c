/*
 * Drives datamgr::create_files through its screens and checks what ends up in the catalogue, the
 * header and the record file. A CreateRig sets the data type, a test queues the whole dialogue,
 * and create() chooses the database and runs until the dialogue returns or waits for a key that is
 * not there. Results are mostly read back from disk, so they show what was written and not only
 * what the data manager holds. Many tests build a new rig for each case, as keys, screen and files
 * would otherwise carry over. The last test takes the same path from the ACCESS menu.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "datamgr/create_tables.h"
#include "dm_fixture.h"
#include "platform/error.h"

namespace zq::testing {
namespace {

using datamgr::create_files;

// Indexed by the type number, which runs from 1 to 5; the empty first entry keeps the two in step.
const char* const kTypeNames[] = {"",
                                  "FINANCIAL/MARKET",
                                  "STOCKS/OPTIONS",
                                  "FUTURES/COMMODITIES",
                                  "MUTUAL FUNDS",
                                  "POINT & FIGURE"};

// The date comes first in each list, and the order fixes the index in DataFile::v: CLOSE is 3 here
// and 4 in the list with OPEN.
const std::vector<std::string> kDhlcv = {"YYMMDD", "HIGH", "LOW", "CLOSE", "VOL"};
const std::vector<std::string> kDhlcvoi = {"YYMMDD", "HIGH", "LOW", "CLOSE", "VOL", "O/I"};
const std::vector<std::string> kDohlcvoi = {"YYMMDD", "OPEN", "HIGH", "LOW", "CLOSE", "VOL", "O/I"};

// A data manager at the start of Create New Files on C:\DB for one data type.
struct CreateRig : DmRig {
    // Sets by hand the fields that create_files reads for the data type. The type must be 1 to 5,
    // as it indexes kTypeNames unchecked.
    explicit CreateRig(int type = 2, bool plus = false) {
        dm.type_number = type;
        dm.type_digit = std::to_string(type);
        dm.type_name = kTypeNames[type];
        dm.plus = plus;
        dm.col_offset = plus ? 0 : 10;
    }
    // Adds entries to the catalogue on disk without making any header or record files. Names and
    // labels are parallel lists, so each name gets a label too. Call it before create(), which
    // chooses the database.
    void add_names(const std::vector<std::string>& names) {
        auto cat = db().read_catalogue();
        for (const auto& n : names) {
            cat.names.push_back(n);
            cat.labels.push_back(n);
        }
        db().write_catalogue(cat);
    }
    // The additions screen left at once, then Esc from the edit menu.
    void leave_edit() { keys.text("\r").text("\x1b"); }
    // True when create_files returned by itself, false when it stopped at a key wait. The database
    // is chosen on each call, so a test that needs another directory has to call run() itself.
    bool create() {
        choose_db();
        return run([&] { create_files(dm); });
    }
    // Read from disk on each call, not from dm.catalogue, which is a copy in memory.
    std::vector<std::string> names() const { return db().read_catalogue().names; }
    bool has(const std::string& text) const { return screen().find(text) != std::string::npos; }
    market::DataFile header(const std::string& name) const {
        market::DataFile f;
        db().read_header(name, f);
        return f;
    }
};

TEST(CreateFiles, FixedKindsGetTheirSetsAnEmptyRecordFileAndTheAdditionsScreen) {
    struct Case {
        int type;
        std::string choice_key;  // empty: no stock/option screen
        std::vector<std::string> sets;
    };
    // Only types 2 and 5 have the choice screen. For type 3 the key is empty, nothing is queued,
    // and the name is the first entry.
    const Case cases[] = {
        {2, "1", kDhlcv},   {2, "2", kDohlcvoi}, {2, "3", kDhlcvoi},
        {5, "3", kDhlcvoi}, {3, "", kDohlcvoi},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " choice " + c.choice_key);
        CreateRig rig(c.type);
        rig.add_names({"OLD"});
        rig.keys.text(c.choice_key);
        // Typed in small letters and expected in capitals everywhere below, including the file
        // name on disk.
        rig.type("ibm-gb");
        rig.keys.text("Y");
        ASSERT_FALSE(rig.create());  // waits on the first record's date
        EXPECT_TRUE(rig.has("IBM-GB Additions")) << rig.screen();
        EXPECT_EQ(rig.names(), (std::vector<std::string>{"OLD", "IBM-GB"}));
        EXPECT_EQ(rig.db().read_catalogue().labels.back(), "IBM-GB");

        const market::DataFile h = rig.header("IBM-GB");
        EXPECT_EQ(h.set_names, c.sets);
        ASSERT_EQ(h.set_labels.size(), c.sets.size());
        EXPECT_EQ(h.set_labels.back(), "IBM-GB - " + c.sets.back());
        for (const auto& item : h.items) EXPECT_EQ(item, "0");

        market::DataFile loaded = rig.db().load("IBM-GB");
        EXPECT_EQ(loaded.n, 0);
        // A file without records is not zero bytes long: it takes four bytes for each set, so 20
        // for the five sets of a stock and 28 for seven, while load() still counts 0 records.
        EXPECT_EQ(std::filesystem::file_size(rig.tree / "DB" / "IBM-GB.NDX"), 4 * c.sets.size());
        EXPECT_EQ(rig.dm.file.name, "IBM-GB");
        // OLD is already file 1, so the new file is added behind it and becomes the one being
        // edited.
        EXPECT_EQ(rig.dm.file_number, 2);
        EXPECT_EQ(rig.dm.file.f, static_cast<int>(c.sets.size()));
    }
}

TEST(CreateFiles, AfterTheFirstRecordsTheEditMenuCanWriteTheFile) {
    CreateRig rig(3);
    rig.type("S1600-3");
    rig.keys.text("Y");
    // One entry for each set in file order: date, OPEN, HIGH, LOW, CLOSE, VOL and O/I. The fifth,
    // 5.5, is the close and is found in v[4][1] below.
    for (const char* v : {"920302", "5", "6", "4", "5.5", "100", "7"}) rig.type(v);
    rig.keys.text("Y").text("N");  // OK, no more
    // "9" writes the file and Esc leaves the edit menu; only then does create() return.
    rig.keys.text("9").text("\x1b");
    ASSERT_TRUE(rig.create()) << rig.screen();
    const market::DataFile f = rig.db().load("S1600-3");
    ASSERT_EQ(f.n, 1);
    EXPECT_EQ(f.date(1), 920302.0F);
    EXPECT_EQ(f.v[4][1], 5.5F);
}

TEST(CreateFiles, NameEntriesThatAreRefused) {
    struct Case {
        std::string typed;
        std::string message;  // shown before the dialogue starts again
        int beeps;
        bool status;  // the message is on the status line, in the foreground + 7
    };
    const Case cases[] = {
        {"A B", "'A B'--NOT DOS Symbol--Press <SPACEBAR> to Continue", 0, true},
        {"ibm.x", "'IBM.X'--NOT DOS Symbol--Press <SPACEBAR> to Continue", 0, true},
        {"ibm2", "FILE ALREADY EXISTS", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case runs twice. This rig has no key for the message, so it stops with the message
        // on the screen; the second one answers it and shows what follows.
        CreateRig rig(2);
        rig.add_names({"IBM2"});
        rig.keys.text("1");
        rig.type(c.typed);
        ASSERT_FALSE(rig.create());
        const int row = c.status ? 25 : 12;
        const size_t col = rig.row(row).find(c.message);
        ASSERT_NE(col, std::string::npos) << rig.screen();
        if (c.status) {
            // find() counts from 0 and the screen columns from 1, hence the + 1.
            EXPECT_EQ(rig.attr(25, static_cast<int>(col) + 1),
                      ui::Ui::attr_of(rig.ui.fg() + 7, rig.ui.bg()));
        }

        // After the key the dialogue starts again at the stock/option choice.
        CreateRig again(2);
        again.add_names({"IBM2"});
        // Taken after add_names(), so the comparison covers only what the refused entry did, which
        // must be nothing.
        const auto before = snapshot(again.tree / "DB");
        again.keys.text("1");
        again.type(c.typed);
        again.keys.text(" ");
        ASSERT_FALSE(again.create());
        EXPECT_EQ(again.text(23, 30, 13), "Select One:  ") << again.screen();
        EXPECT_EQ(again.console.beeps(), c.beeps);
        EXPECT_EQ(snapshot(again.tree / "DB"), before);
    }
}

TEST(CreateFiles, NameLengthAndCase) {
    struct Case {
        std::vector<std::string> typed;  // entries at the name prompt
        std::string created;             // "" when nothing is
        int beeps;
    };
    // Eight characters are the most a name can have. ABCDEFGHI has nine, so it beeps and is asked
    // again, and the eight of xyz!@#$% are then taken, in capitals. An empty name leaves without a
    // beep.
    const Case cases[] = {
        {{"ibm"}, "IBM", 0},
        {{"ABCDEFGH"}, "ABCDEFGH", 0},
        {{"ABCDEFGHI", "xyz!@#$%"}, "XYZ!@#$%", 1},
        {{""}, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.front());
        CreateRig rig(4);
        for (const auto& t : c.typed) rig.type(t);
        if (!c.created.empty()) {
            // This data type asks for tickers: one is given, the empty entry ends the list and "Y"
            // confirms it.
            rig.type("T1");
            rig.type("");
            rig.keys.text("Y");
            rig.leave_edit();
        }
        ASSERT_TRUE(rig.create()) << rig.screen();
        EXPECT_EQ(rig.console.beeps(), c.beeps);
        if (c.created.empty()) {
            EXPECT_TRUE(rig.names().empty());
            EXPECT_EQ(snapshot(rig.tree / "DB").size(), 1U);  // BASENAME only
        } else {
            EXPECT_EQ(rig.names(), std::vector<std::string>{c.created});
        }
    }
}

// No further entry is queued, so the run stops at the repeated prompt. The title is still there
// but the naming help is gone, which tells this prompt from the first one.
TEST(CreateFiles, RefusedNameIsAskedAgainWithoutTheHelp) {
    CreateRig rig(3);
    rig.type("TOOLONGNAME");
    ASSERT_FALSE(rig.create());
    EXPECT_NE(rig.row(1).find("FUTURES/COMMODITIES File Name"), std::string::npos);
    EXPECT_FALSE(rig.has("Commodity File Name")) << rig.screen();
    EXPECT_EQ(rig.console.beeps(), 1);
}

TEST(CreateFiles, NamingHelpAndPromptPerDataType) {
    struct Case {
        int type;
        std::string choice_key;
        std::string item;  // title of the name prompt
        int row;
        std::string help;  // "" : no help at all
    };
    // Types 1 and 4 appear twice because two rows of their help are checked. Row 0 is only a
    // filler for the case without help, where rows 14 to 24 must be blank instead.
    const Case cases[] = {
        {1, "", "FINANCIAL/MARKET File Name", 23,
         "'AGROUP2'.  Additional files could be named 'BGROUP2, etc."},
        {1, "", "FINANCIAL/MARKET File Name", 22,
         "contains tickers for industry groups could be named"},
        {4, "", "MUTUAL FUNDS File Name", 23,
         "'VLFUNDS2'.  Additional files could be named 'FIDFNDS2' etc."},
        {4, "", "MUTUAL FUNDS File Name", 22,
         "contains tickers for a family of funds could be named"},
        {2, "2", "Stock w/OPEN File Name", 24, "(Example: '*OEX' => '2OEX')"},
        {3, "", "FUTURES/COMMODITIES File Name", 23,
         "Examples: Nearest Soybeans = 'S1600-3', Cash Gold = 'GC15992'"},
        {5, "3", "Option File Name", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        CreateRig rig(c.type);
        rig.keys.text(c.choice_key);
        ASSERT_FALSE(rig.create());
        EXPECT_NE(rig.row(1).find(c.item), std::string::npos) << rig.screen();
        // The text read is exactly as long as the title with its colon and space, so finding it
        // there amounts to comparing the whole prompt.
        EXPECT_NE(rig.text(13, 21, static_cast<int>(c.item.size()) + 2).find(c.item + ": "),
                  std::string::npos);
        EXPECT_NE(rig.row(5).find("Characters:  ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!@#$%&()-_"),
                  std::string::npos);
        EXPECT_NE(rig.row(10).find("(Limit to 8 Characters)"), std::string::npos);
        if (c.help.empty()) {
            for (int r = 14; r <= 24; ++r) EXPECT_EQ(rig.row(r), "") << r;
        } else {
            EXPECT_NE(rig.row(c.row).find(c.help), std::string::npos) << rig.screen();
        }
    }
}

TEST(CreateFiles, StockChoiceScreenKeys) {
    CreateRig rig(2);
    // "7" is no choice and only beeps; "5" leaves, and the choice screen is still there to be read
    // afterwards.
    rig.keys.text("7").text("5");
    ASSERT_TRUE(rig.create());
    EXPECT_EQ(rig.console.beeps(), 1);
    EXPECT_EQ(rig.text(18, 27, 37), "<1> Create Stock File - <2> With OPEN");
    EXPECT_EQ(rig.text(16, 3, 78),
              "  SUFFIX separated by a '-'.  Example: the IBM JULY 110 CALL Ticker is IBM-GB.");
    EXPECT_EQ(rig.text(23, 30, 13), "Select One:  ");
    EXPECT_TRUE(rig.names().empty());
}

TEST(CreateFiles, OptionSuffixTables) {
    CreateRig rig(2);
    rig.keys.text("4");
    ASSERT_FALSE(rig.create());
    struct Cell {
        int row, col;
        std::string text;
    };
    // Month m stands on row 7 + m: January on 8, July on 14, December on 19. The put letter is
    // twelve places after the call letter, so A goes with M and L with X.
    const Cell months[] = {
        {6, 27, "CALLS"},   {6, 38, "MONTH"}, {6, 49, "PUTS"},      {8, 28, "<A>"},
        {8, 37, "JANUARY"}, {8, 50, "<M>"},   {14, 28, "<G>"},      {14, 37, "JULY"},
        {14, 50, "<S>"},    {19, 28, "<L>"},  {19, 37, "DECEMBER"}, {19, 50, "<X>"},
    };
    for (const auto& cell : months) {
        EXPECT_EQ(rig.text(cell.row, cell.col, static_cast<int>(cell.text.size())), cell.text)
            << rig.screen();
    }
    EXPECT_NE(rig.attr(6, 27), rig.attr(8, 28));  // the heads in inverse video

    CreateRig next(2);
    next.keys.text("4").text(" ");
    ASSERT_FALSE(next.create());
    // Strike letter n stands on row 2 + n, so B is on row 4 and T, the twentieth, on row 22.
    const Cell strikes[] = {
        {1, 22, " LETTER "},
        {1, 36, " OPTION STRIKING PRICE "},
        {3, 25, "<A>       5   -  105  -  205 -  ETC."},
        {4, 25, "<B>       10  -  110  -  210 -  ETC."},
        {22, 25, "<T>       100 -  200  -  300 -  ETC."},
    };
    for (const auto& cell : strikes) {
        EXPECT_EQ(next.text(cell.row, cell.col, static_cast<int>(cell.text.size())), cell.text)
            << next.screen();
    }

    // Both tables seen, the choice screen comes back and takes a choice.
    CreateRig back(2);
    // The first space moves from the months to the strike prices, the second returns to the choice
    // screen.
    back.keys.text("4").text(" ").text(" ").text("5");
    ASSERT_TRUE(back.create());
    EXPECT_EQ(back.text(21, 27, 25), "<5> Return to Access Menu");
}

// Months and letters count from 1, the price columns from 0. A price is 5 for each letter plus 100
// for each column: letter 2 in column 1 gives 10 + 100 = 110, letter 20 in column 2 gives 100 +
// 200 = 300. Month 13, letter 0 and column 3 are each just outside their range and must throw.
TEST(CreateFiles, SuffixLetterTables) {
    using namespace datamgr::create;
    EXPECT_EQ(call_letter(7), 'G');
    EXPECT_EQ(put_letter(7), 'S');
    EXPECT_EQ(strike_letter(2), 'B');
    EXPECT_EQ(strike_price(2, 1), 110);  // the IBM JULY 110 CALL is IBM-GB
    EXPECT_EQ(strike_price(20, 2), 300);
    EXPECT_THROW(call_letter(13), Error);
    EXPECT_THROW(strike_letter(0), Error);
    EXPECT_THROW(strike_price(1, 3), Error);
}

TEST(CreateFiles, ClosesOnlyTickers) {
    struct Case {
        std::vector<std::string> typed;  // after the name
        std::vector<std::string> sets;   // empty: nothing created
    };
    // A ticker may have ten characters; the one of eleven is refused and SPX takes its place. Nine
    // tickers and the date fill the ten sets, so that case has no empty entry: the list closes by
    // itself and the next key is already the confirmation.
    const Case cases[] = {
        {{"dji", ""}, {"YYMMDD", "DJI"}},
        {{"ABCDEFGHIJK", "spx", ""}, {"YYMMDD", "SPX"}},  // too long: asked again
        {{"ABCDEFGHIJ", ""}, {"YYMMDD", "ABCDEFGHIJ"}},
        {{"T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8", "T9"},  // stops by itself
         {"YYMMDD", "T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8", "T9"}},
        {{""}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.front());
        CreateRig rig(1);
        rig.type("AGROUP2");
        for (const auto& t : c.typed) rig.type(t);
        if (!c.sets.empty()) {
            rig.keys.text("Y");
            rig.leave_edit();
        }
        ASSERT_TRUE(rig.create()) << rig.screen();
        // A name without a single ticker creates nothing and beeps once.
        if (c.sets.empty()) {
            EXPECT_TRUE(rig.names().empty());
            EXPECT_EQ(rig.console.beeps(), 1);
            continue;
        }
        ASSERT_EQ(rig.names(), std::vector<std::string>{"AGROUP2"});
        const market::DataFile h = rig.header("AGROUP2");
        EXPECT_EQ(h.f, static_cast<int>(c.sets.size()));
        EXPECT_EQ(h.set_names, c.sets);
        EXPECT_EQ(h.set_labels.back(), "AGROUP2 - " + c.sets.back());
    }
}

TEST(CreateFiles, ClosesOnlyConfirmationScreen) {
    CreateRig rig(4);
    rig.type("VLFUNDS2");
    rig.type("VFINX");
    rig.type("VWELX");
    rig.type("");
    // Stops at the confirmation, so the table can be read before anything is decided.
    ASSERT_FALSE(rig.create());
    EXPECT_NE(rig.row(3).find("VLFUNDS2"), std::string::npos);
    EXPECT_NE(rig.row(7).find("TICKERS"), std::string::npos);
    EXPECT_EQ(rig.text(9, 30, 6), "YYMMDD");
    EXPECT_EQ(rig.text(10, 30, 5), "VFINX");
    EXPECT_EQ(rig.text(11, 30, 5), "VWELX");
    EXPECT_NE(rig.row(25).find("OK? (Y/N):"), std::string::npos);

    CreateRig no(4);
    no.type("VLFUNDS2");
    no.type("VFINX");
    no.type("");
    // "N" ends the dialogue here, with nothing written, and does not ask for the tickers again.
    no.keys.text("N");
    ASSERT_TRUE(no.create());
    EXPECT_TRUE(no.names().empty());
    EXPECT_EQ(snapshot(no.tree / "DB").size(), 1U);
}

// One entry is left in the directory, the catalogue's own file; neither a header nor a record file
// has been started before the confirmation.
TEST(CreateFiles, FixedKindNotConfirmedWritesNothing) {
    CreateRig rig(2);
    rig.keys.text("1");
    rig.type("IBM");
    rig.keys.text("N");
    ASSERT_TRUE(rig.create());
    EXPECT_EQ(rig.console.beeps(), 1);
    EXPECT_EQ(snapshot(rig.tree / "DB").size(), 1U);
}

TEST(CreateFiles, PlusEditionLabels) {
    // File label, then a label per set; a label too long is asked again, "N" at the
    // end asks every label again.
    CreateRig rig(4, true);
    rig.type("VLFUNDS2");
    rig.type("VANGUARD FUNDS");
    rig.type("VFINX");
    rig.type("");
    rig.keys.text("Y");
    rig.type("");                        // set 1 keeps its default
    rig.type("1234567890123456789012");  // 22 characters
    rig.type("INDEX 500");
    rig.keys.text("N");
    // Both labels are asked again with what they held before the "N" as their default, so an empty
    // entry keeps INDEX 500 and need not repeat it.
    rig.type("");
    rig.type("");
    rig.keys.text("Y");
    rig.leave_edit();
    ASSERT_TRUE(rig.create()) << rig.screen();
    EXPECT_EQ(rig.db().read_catalogue().labels, std::vector<std::string>{"VANGUARD FUNDS"});
    const market::DataFile h = rig.header("VLFUNDS2");
    EXPECT_EQ(h.set_labels, (std::vector<std::string>{"VLFUNDS2 - YYMMDD", "INDEX 500"}));
    EXPECT_EQ(rig.console.beeps(), 2);  // the long label and the "N"
}

TEST(CreateFiles, PlusEditionSetLabelScreen) {
    CreateRig rig(1, true);
    rig.type("AGROUP2");
    // The file label has a prompt of its own before the tickers; left empty, it keeps the name.
    rig.type("");  // the label stays the name
    rig.type("DJI");
    rig.type("");
    rig.keys.text("Y");
    ASSERT_FALSE(rig.create());
    EXPECT_NE(rig.row(4).find("AGROUP2SET LABEL"), std::string::npos) << rig.screen();
    EXPECT_EQ(rig.text(7, 23, 30), "NO.       NAME           LABEL");
    EXPECT_EQ(rig.text(10, 23, 3), "<2>");
    EXPECT_EQ(rig.text(10, 30, 3), "DJI");
    // The default label of a set is the file name and the set name, as in the header of the other
    // edition. Set 2 is shown while the prompt is still at set 1.
    EXPECT_EQ(rig.text(10, 45, 13), "AGROUP2 - DJI");
    EXPECT_EQ(rig.row(23),
              "          Enter New SET LABEL for #1 and/or <" + ui::glyph::kEnterKey + ">:");
}

TEST(CreateFiles, FileLimits) {
    struct Case {
        bool root;
        int files;
        std::string refusal;  // "" : the new file is created
    };
    // The limit depends on where the files go: 55 in the root, 255 in a subdirectory. 54 and 254
    // still leave room for one more, 55 and 255 do not, and 55 in a subdirectory shows that the
    // root's limit does not apply there.
    const Case cases[] = {
        {true, 54, ""},   {true, 55, "UNABLE--55 FILES MAXIMUM"},
        {false, 254, ""}, {false, 255, "UNABLE--255 FILES MAXIMUM"},
        {false, 55, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.files) + (c.root ? " root" : " subdirectory"));
        CreateRig rig(2);
        std::vector<std::string> names;
        for (int i = 1; i <= c.files; ++i) names.push_back("F" + std::to_string(i));
        const std::filesystem::path dir = c.root ? rig.tree.root() : rig.tree / "DB";
        // The names exist in the catalogue only, with no files behind them, because the limit is
        // judged by the entries.
        market::Database(dir).write_catalogue(
            market::Catalogue{names, names, market::default_portfolio_labels()});
        // The database is chosen by hand, as create() would choose C:\DB even for the root cases.
        // The catalogue in memory has to be read last, from the same directory, or the limit would
        // be judged by other entries.
        auto& slot = rig.dm.selector.slot(select::kDatabase);
        slot.drive = "C:";
        slot.path = c.root ? "" : "DB";
        rig.dos.change_dir(c.root ? "C:\\" : "C:\\DB");
        rig.dm.selector.make_current(select::kDatabase);
        rig.dm.catalogue = market::Database(dir).read_catalogue();
        if (c.refusal.empty()) {
            rig.keys.text("1");
            rig.type("NEW");
            rig.keys.text("Y");
            rig.leave_edit();
        } else {
            // The refusal comes before the choice screen and waits for one key.
            rig.keys.text(" ");
        }
        ASSERT_TRUE(rig.run([&] { create_files(rig.dm); })) << rig.screen();
        const int m = market::Database(dir).read_catalogue().m();
        if (c.refusal.empty()) {
            EXPECT_EQ(m, c.files + 1);
            EXPECT_TRUE(std::filesystem::exists(dir / "NEW.HDR"));
        } else {
            EXPECT_EQ(m, c.files);
            EXPECT_NE(rig.row(10).find(c.refusal), std::string::npos) << rig.screen();
            EXPECT_EQ(rig.console.beeps(), 1);
        }
    }
}

TEST(CreateFiles, FailedWriteLeavesTheCatalogueWithoutTheFile) {
    CreateRig rig(2);
    // A directory where the header file should go: its write fails.
    std::filesystem::create_directory(rig.tree / "DB" / "NEW.HDR");
    rig.keys.text("1");
    rig.type("NEW");
    rig.keys.text("Y");
    // create_files is called directly, without create(), so that the Error reaches EXPECT_THROW;
    // the database must then be chosen here.
    rig.choose_db();
    EXPECT_THROW(create_files(rig.dm), Error);
    // Checked on disk and in memory: an entry left in either would name a file that cannot be
    // opened.
    EXPECT_TRUE(rig.names().empty());
    EXPECT_TRUE(rig.dm.catalogue.names.empty());
}

// From the ACCESS menu: item 3 on C:\DB, a new file, its first record, written, and
// back to the menu.
TEST(CreateFiles, FromTheAccessMenuToAWrittenFile) {
    // A plain DmRig, because datamgr::start() fills in the data type from the Startup values that
    // CreateRig would otherwise set by hand.
    DmRig rig;
    datamgr::Startup s;
    s.type = {"2", 2, "STOCKS/OPTIONS"};
    s.colors.foreground = 7;
    s.colors.background = 1;
    datamgr::start(rig.dm, s);
    std::vector<std::string> started;
    // Replaces the start of the next program by a note of its name, so that leaving the menu can
    // be checked without running anything.
    rig.dm.start_program = [&](std::string_view name) { started.emplace_back(name); };
    // Item 3 and drive C are single keys, while the path needs Enter. The lines below follow the
    // dialogue from the choice screen and the name to the first record.
    rig.keys.text("3C").text("DB\r");
    rig.keys.text("1").text("ibm\r").text("Y");
    for (const char* v : {"920302", "11", "9", "10", "5000"}) rig.keys.text(std::string(v) + "\r");
    rig.keys.text("YN").text("9");
    // The first Esc leaves the edit menu, the second with "Y" leaves the ACCESS menu, and the
    // drive is asked for last.
    rig.keys.text("\x1b").text("\x1bY").text("C\r");  // the program disk is on C:
    ASSERT_TRUE(rig.run([&] { datamgr::run(rig.dm); })) << rig.screen();
    EXPECT_EQ(started, std::vector<std::string>{"ZQquor"});
    EXPECT_EQ(rig.db().read_catalogue().names, std::vector<std::string>{"IBM"});
    const market::DataFile f = rig.db().load("IBM");
    ASSERT_EQ(f.n, 1);
    // A stock file made with choice 1 has no OPEN, so CLOSE is at index 3 and holds the fourth
    // entry, 10.
    EXPECT_EQ(f.v[3][1], 10.0F);
}

}  // namespace
}  // namespace zq::testing
