// Edit Portfolio Data: the labels of the database and the items of one file, edited by
// number, checked, and written to the catalogue or header only on "Y".
#include <string>
#include <vector>

#include "dm_fixture.h"

namespace zq::testing {
namespace {

// Scripts whole visits to datamgr::edit_portfolio and compares the screen and the database
// directory afterwards. A visit chooses labels or the data of a file, takes pairs of item number
// and new text, ends them with an empty Enter and then asks for confirmation. Slot 0 of the labels
// and of the file's items holds the as-of date, so a confirmed change also puts today's date
// there. edit gives false when the keys end before the visit does, which leaves the last screen up
// for the checks.
constexpr const char* kToday = "03-14-1992";  // the rig's clock

// The members are public because one test below makes its own objects of this fixture and calls
// them from outside.
class PortfolioTest : public ::testing::Test, public DmRig {
  public:
    void SetUp() override { add_file("01-02-1991", "01-02-1991"); }

    // One file IBM2 with item 5 "4200"; the as-of texts of the file and the database.
    void add_file(const std::string& item0, const std::string& label0) {
        // Read, changed and written back, so that the other entries of the catalogue keep their
        // values.
        auto cat = db().read_catalogue();
        cat.portfolio_labels[0] = label0;
        db().write_catalogue(cat);
        auto file = dhlcv_file("IBM2", 3);
        file.items[0] = item0;
        file.items[5] = "4200";
        load_file(file);
        // Drops the copy that load_file left in dm, so a visit has to pick the file and read it
        // from disk.
        dm.clear_file();
    }
    // Labels: key 1. Data: key 2 and the only file of the database.
    void enter(bool labels) {
        if (labels) {
            keys.text("1");
        } else {
            keys.text("2").text("1\r");
        }
    }
    bool edit() {
        return run([&] { datamgr::edit_portfolio(dm); });
    }
    // The prompt row from the prompt's column on.
    std::string prompt() const { return row(23).substr(10); }
};

TEST_F(PortfolioTest, LabelWrittenToCatalogueWithTheDate) {
    enter(true);
    // Key by key: 17 and "MARGIN" make one change, the empty Enter ends the list, "Y" writes and
    // "3" leaves the portfolio menu.
    keys.text("17\r").text("MARGIN\r").text("\r").text("Y").text("3");
    ASSERT_TRUE(edit());
    const market::Catalogue cat = db().read_catalogue();
    EXPECT_EQ(cat.portfolio_labels[17], "MARGIN");
    EXPECT_EQ(cat.portfolio_labels[0], kToday);
    EXPECT_EQ(cat.portfolio_labels[16], "OPTIONAL");
    EXPECT_EQ(cat.portfolio_labels[5], "SALES");
    EXPECT_EQ(cat.names, std::vector<std::string>{"IBM2"});
    // The header of the file still counts its five sets after the catalogue was written.
    EXPECT_EQ(db().read_header_count("IBM2"), 5);
}

TEST_F(PortfolioTest, ItemWrittenToHeaderWithTheDateRecordsUntouched) {
    const std::string records = slurp(tree / "DB" / "IBM2.NDX");
    enter(false);
    keys.text("12\r").text("17.25\r").text("\r").text("Y").text("3");
    ASSERT_TRUE(edit());
    market::DataFile back;
    db().read_header("IBM2", back);
    EXPECT_EQ(back.items[12], "17.25");
    EXPECT_EQ(back.items[5], "4200");
    EXPECT_EQ(back.items[0], kToday);
    // The names and labels of the sets share the header with the items, so writing an item has to
    // carry them through unchanged.
    EXPECT_EQ(back.set_names, dhlcv_file("IBM2", 3).set_names);
    EXPECT_EQ(back.set_labels[3], "IBM2 - CLOSE");
    EXPECT_EQ(slurp(tree / "DB" / "IBM2.NDX"), records);
}

TEST_F(PortfolioTest, ListOfEachMode) {
    struct Case {
        bool labels;
        std::string title;
        std::string heading;  // row 3, column 50
        std::string item5;    // row 8, column 47
        std::string ask;
    };
    // Item 5 shows the difference between the modes: the data list gives the value stored in the
    // file, the label list a description. Data can be changed from 1 on, labels only from 16.
    const Case cases[] = {
        {false, " PORTFOLIO DATA FOR IBM2 - As of 01-02-1991 ", "Data", "4200",
         "Enter NUMBER of DATA (1 to 18):"},
        {true, " PORTFOLIO LABELS  -  As of 01-02-1991 ", "Description", "Total Annual Sales-$M",
         "Enter NUMBER of LABEL (16 to 18):"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        enter(c.labels);
        EXPECT_FALSE(edit());
        EXPECT_NE(mem().row_text(1).find(c.title), std::string::npos) << screen();
        EXPECT_EQ(text(3, 15, 3), "No.");
        EXPECT_EQ(text(3, 25, 5), "Label");
        EXPECT_EQ(row(3).substr(49), c.heading);
        // Item n stands on row n + 3, so 5 is on row 8 and 18 on row 21, the last row of the list.
        EXPECT_EQ(text(8, 15, 3), "<5>");
        EXPECT_EQ(text(8, 23, 6), "SALES:");
        EXPECT_EQ(row(8).substr(46), c.item5);
        EXPECT_EQ(text(21, 15, 4), "<18>");
        EXPECT_EQ(text(21, 23, 9), "OPTIONAL:");
        EXPECT_EQ(row(22), "");
        EXPECT_EQ(prompt(), c.ask);
        EXPECT_EQ(ui.message(), "Then Press <ENTER>");
    }
}

TEST(PortfolioAsOf, UnsetDateShownAsToday) {
    struct Case {
        std::string stored;
        std::string shown;
    };
    // An empty text, "0" and "N/A" count as unset. Other texts are shown as stored, even "7",
    // which is no date.
    const Case cases[] = {
        {"", kToday}, {"0", kToday}, {"N/A", kToday}, {"01-02-1991", "01-02-1991"}, {"7", "7"},
    };
    for (const Case& c : cases) {
        for (bool labels : {false, true}) {
            SCOPED_TRACE("'" + c.stored + (labels ? "' labels" : "' data"));
            // Each round needs a fresh database, so the fixture is made by hand. TestBody is pure
            // virtual in ::testing::Test and must be defined for that, and SetUp does not run,
            // which leaves add_file to the test.
            struct Rig : PortfolioTest {
                void TestBody() override {}
            } rig;
            rig.add_file(c.stored, c.stored);
            const auto before = snapshot(rig.tree / "DB");
            rig.enter(labels);
            EXPECT_FALSE(rig.edit());
            // The blank after the text keeps "7" from matching a longer date that starts with it.
            EXPECT_NE(rig.mem().row_text(1).find("As of " + c.shown + " "), std::string::npos)
                << rig.screen();
            // Only shown: nothing is written before "Y".
            EXPECT_EQ(snapshot(rig.tree / "DB"), before);
        }
    }
}

TEST_F(PortfolioTest, ItemNumbersOutsideTheModesRangeBeep) {
    struct Case {
        bool labels;
        std::string entry;
        bool accepted;
    };
    // Both ends of each range and the numbers next to them are tried. "16.5" is refused and not
    // cut down to 16.
    const Case cases[] = {
        {true, "5", false},   {true, "15", false},   {true, "16", true},     {true, "18", true},
        {true, "19", false},  {false, "0", false},   {false, "1", true},     {false, "18", true},
        {false, "19", false}, {false, "ABC", false}, {false, "16.5", false}, {false, "-3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry + (c.labels ? " labels" : " data"));
        const int beeps = console.beeps();
        enter(c.labels);
        keys.text(c.entry + "\r");
        // The script ends at the next prompt, which tells the outcomes apart: an accepted number
        // asks for the new text, a refused one asks for the number again.
        EXPECT_FALSE(edit());
        EXPECT_EQ(console.beeps() - beeps, c.accepted ? 0 : 1);
        if (c.accepted) {
            EXPECT_EQ(prompt(), std::string("Enter New ") + (c.labels ? "LABEL" : "DATA") +
                                    " for #" + c.entry + " (12 chars max):");
        } else {
            EXPECT_EQ(prompt().substr(0, 16), "Enter NUMBER of ");
        }
    }
}

TEST_F(PortfolioTest, EmptyOrOverlongTextBeepsAndAsksAgain) {
    struct Case {
        std::string text;
        bool accepted;
    };
    // "THIRTEEN CHRS" is 13 characters, one too many, and "TWELVE CHARS" just fits with 12.
    const Case cases[] = {
        {"", false}, {"THIRTEEN CHRS", false}, {"TWELVE CHARS", true}, {"X", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        // An accepted text changes dm.catalogue at once, before any "Y", so each round starts from
        // the copy on disk.
        dm.catalogue = db().read_catalogue();
        const int beeps = console.beeps();
        enter(true);
        keys.text("16\r").text(c.text + "\r");
        EXPECT_FALSE(edit());
        EXPECT_EQ(console.beeps() - beeps, c.accepted ? 0 : 1);
        EXPECT_EQ(dm.catalogue.portfolio_labels[16], c.accepted ? c.text : "OPTIONAL");
        if (c.accepted) {
            // Label, colon and blanks fill 24 columns from column 23, so "User entry" starts at
            // 47, the column of the descriptions. For "X" that means 22 blanks.
            EXPECT_EQ(row(19).substr(22),
                      c.text + ":" + std::string(24 - c.text.size() - 1, ' ') + "User entry");
            EXPECT_EQ(prompt(), "Enter NUMBER of LABEL (16 to 18):");
        } else {
            EXPECT_EQ(prompt(), "Enter New LABEL for #16 (12 chars max):");
        }
    }
}

TEST_F(PortfolioTest, OnlyYesWrites) {
    struct Case {
        bool labels;
        std::string answer;
        bool leaves;  // back to the portfolio menu
    };
    // None of the four answers writes. Esc gives up the changes and goes back to the portfolio
    // menu, while "N" and Enter return to the list.
    const Case cases[] = {
        {true, "\x1b", true}, {false, "\x1b", true}, {true, "N", false}, {false, "\r", false}};
    for (const Case& c : cases) {
        // Esc and Enter cannot be printed, so the trace shows the character code, 27 for Esc.
        SCOPED_TRACE(std::to_string(c.answer[0]) + (c.labels ? " labels" : " data"));
        const auto before = snapshot(tree / "DB");
        enter(c.labels);
        keys.text("16\r").text("CHANGED\r").text("\r").text(c.answer);
        // After Esc the portfolio menu waits for a key, and "3" lets the visit end.
        if (c.leaves) keys.text("3");
        EXPECT_EQ(edit(), c.leaves);
        EXPECT_EQ(snapshot(tree / "DB"), before);
        if (!c.leaves) {
            EXPECT_EQ(prompt().substr(0, 16), "Enter NUMBER of ");
        }
    }
}

TEST_F(PortfolioTest, MenuRefusesOtherKeysAndLeavesOnThree) {
    keys.text("7").text("3");
    ASSERT_TRUE(edit());
    EXPECT_EQ(console.beeps(), 1);
    EXPECT_NE(row(1).find("[ EDIT PORTFOLIO DATA ]"), std::string::npos);
    EXPECT_EQ(text(10, 21, 38), "<1> Change Portfolio Label (all files)");
    EXPECT_EQ(text(12, 21, 36), "<2> Change Portfolio Data (one file)");
    EXPECT_EQ(text(14, 21, 19), "<3> Go to Main Menu");
    EXPECT_EQ(text(23, 30, 13), "Select One:  ");
}

TEST_F(PortfolioTest, LeavingTheFilePickerEndsTheTask) {
    // An empty Enter at the picker ends the whole visit. It does not return to the portfolio menu,
    // so no "3" is needed.
    keys.text("2").text("\r");
    ASSERT_TRUE(edit());
    EXPECT_EQ(console.beeps(), 0);
}

TEST(PortfolioEmpty, DataOfADatabaseWithoutFiles) {
    // A plain rig, because SetUp of the fixture would add IBM2 to the database.
    DmRig rig;
    rig.choose_db();
    // The space answers the message about missing files, after which the visit ends by itself.
    rig.keys.text("2").text(" ");
    ASSERT_TRUE(rig.run([&] { datamgr::edit_portfolio(rig.dm); }));
    EXPECT_NE(rig.screen().find("NO FILES ON THIS DATABASE!"), std::string::npos);
}

}  // namespace
}  // namespace zq::testing
