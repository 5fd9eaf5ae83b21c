/*
 * Tests modify_files in its two forms: with the rig's own data type it goes straight to renaming,
 * and with data type 1 it opens a menu for tickers and labels. Each script starts with the number
 * of the file, since the task asks for that first. A run that gives true came back from the task;
 * one that gives false ran out of keys at a prompt, which leaves that screen to be examined.
 * Results are read from the directory and from freshly loaded files, with a snapshot from before
 * the run as the measure.
 */
#include "maint_fixture.h"

namespace zq::testing {
namespace {

using datamgr::modify_files;

// Cuts leading spaces only, so that rows can be compared without counting the columns of centred
// text. The test for npos keeps substr from throwing on a blank row.
std::string trimmed(const std::string& s) {
    const size_t at = s.find_first_not_of(' ');
    return at == std::string::npos ? "" : s.substr(at);
}

// Data type 2 without the plus edition: item 5 is Change File Name.
TEST(MaintRename, RenamesBothFilesAndTheEntry) {
    struct Case {
        std::vector<std::string> entries;  // each followed by Enter
        const char* confirm;
        bool renamed;
    };
    // An empty name leaves before the question, so that case has no confirming key. TOOLONG99 has
    // nine characters and is asked for again at once, without the extra key that the refusal of
    // "ibm3" waits for.
    const Case cases[] = {
        {{"IBM3"}, "Y", true},
        {{"ibm3", " IBM3"}, "Y", true},  // " ": the key after the refusal
        {{"IBM3"}, "N", false},
        {{""}, "", false},
        {{"TOOLONG99", "IBM3"}, "Y", true},
    };
    for (const auto& c : cases) {
        MaintRig rig;
        rig.add(dhlcv_file("MSFT2", 3));
        rig.add(dhlcv_file("IBM2", 3), "BIG BLUE");
        rig.ready();
        const auto before = rig.files();
        // IBM2 is the second entry, so the rename must keep its position behind MSFT2 and its
        // label.
        rig.type("2");
        for (const auto& e : c.entries) rig.type(e);
        rig.keys.text(c.confirm);
        ASSERT_TRUE(rig.run([&] { modify_files(rig.dm); })) << c.entries[0];
        const auto after = rig.files();
        if (!c.renamed) {
            EXPECT_EQ(after, before) << c.entries[0];
            continue;
        }
        EXPECT_EQ(rig.names(), (std::vector<std::string>{"MSFT2", "IBM3"}));
        EXPECT_EQ(rig.labels(), (std::vector<std::string>{"MSFT2 LABEL", "BIG BLUE"}));
        EXPECT_EQ(rig.dm.catalogue.names, rig.names());
        EXPECT_EQ(after.at("IBM3.HDR"), before.at("IBM2.HDR"));
        EXPECT_EQ(after.at("IBM3.NDX"), before.at("IBM2.NDX"));
        EXPECT_FALSE(after.contains("IBM2.HDR"));
        EXPECT_FALSE(after.contains("IBM2.NDX"));
        // Two names went and two came: the same count means that no old or temporary file was left
        // behind.
        EXPECT_EQ(after.size(), before.size());
    }
}

TEST(MaintRename, RefusesNamesWithTheirMessages) {
    struct Case {
        const char* entry;
        int row;
        std::string shown;
        int beeps;
    };
    // The refusals differ in how they go on. A character that is not allowed gives a message on
    // row 25 without a beep, a name in use gives one on row 10 with two beeps, and a name that is
    // too long brings the prompt back with one. IBM2 is the file's own name and counts as in use
    // as well.
    const Case cases[] = {
        {"ibm3", 25, "'ibm3'--NOT DOS Symbol--Press <SPACEBAR> to Continue", 0},
        {"IB.3", 25, "'IB.3'--NOT DOS Symbol--Press <SPACEBAR> to Continue", 0},
        {"IB 3", 25, "'IB 3'--NOT DOS Symbol--Press <SPACEBAR> to Continue", 0},
        {"MSFT2", 10, "UNABLE - MSFT2 ALREADY EXISTS!", 2},
        {"IBM2", 10, "UNABLE - IBM2 ALREADY EXISTS!", 2},
        {"ABCDEFGHI", 13, "FILE NAME:", 1},  // nine: asked again
    };
    for (const auto& c : cases) {
        MaintRig rig;
        rig.add(dhlcv_file("MSFT2", 3));
        rig.add(dhlcv_file("IBM2", 3));
        rig.ready();
        const auto before = rig.files();
        rig.type("2");
        rig.type(c.entry);
        // False in each case: the script ends at the refusal, where the task waits for a key or a
        // new name.
        EXPECT_FALSE(rig.run([&] { modify_files(rig.dm); })) << c.entry;
        EXPECT_EQ(trimmed(rig.row(c.row)), c.shown) << rig.screen();
        EXPECT_EQ(rig.console.beeps(), c.beeps) << c.entry;
        EXPECT_EQ(rig.files(), before) << c.entry;
        if (c.row == 25) {
            EXPECT_EQ(rig.attr(25, 40), ui::Ui::attr_of(7 + 7, 1));
        }
    }
}

TEST(MaintRename, TheNewNameScreensShowTheCurrentAndTheNewName) {
    MaintRig rig;
    rig.add(dhlcv_file("IBM2", 3));
    rig.ready();
    rig.type("1");
    EXPECT_FALSE(rig.run([&] { modify_files(rig.dm); }));
    EXPECT_EQ(trimmed(rig.row(1)), "FILE NAME");
    EXPECT_EQ(trimmed(rig.row(5)), "IBM2");
    EXPECT_EQ(trimmed(rig.row(8)), "Enter New FILE NAME");
    EXPECT_EQ(trimmed(rig.row(10)), "(Limit to 8 Characters)");
    EXPECT_EQ(rig.text(13, 21, 11), "FILE NAME: ");

    // A second rig takes the same path one entry further, to the question that follows the new
    // name.
    MaintRig next;
    next.add(dhlcv_file("IBM2", 3));
    next.ready();
    next.type("1");
    next.type("NEW2");
    EXPECT_FALSE(next.run([&] { modify_files(next.dm); }));
    EXPECT_EQ(trimmed(next.row(1)), "[ Modify IBM2 File/Tickers ]");
    EXPECT_EQ(trimmed(next.row(5)), "NEW2");
    EXPECT_EQ(next.text(12, 25, 21), "OK to Change? (Y/N): ");
}

TEST(MaintRename, NeverReplacesFilesThatAlreadyHaveTheNewName) {
    MaintRig rig;
    rig.add(dhlcv_file("IBM2", 3));
    // Files of a data file the catalogue no longer names.
    put_file(rig.tree / "DB" / "IBM3.HDR", "left over");
    rig.ready();
    const auto before = rig.files();
    rig.type("1");
    rig.type("IBM3");
    rig.keys.text("Y");
    // The catalogue does not name IBM3, so the name is accepted and the clash only shows at the
    // files. The task is called without run here so that error_code_of receives the error.
    EXPECT_EQ(error_code_of([&] { modify_files(rig.dm); }), err::kFileAlreadyExists);
    // Neither the left-over header nor the two IBM2 files may have changed, so a rename that
    // stopped halfway would fail here.
    EXPECT_EQ(rig.files(), before);
}

// Data type 1 (closes-only files) offers the modify menu.
struct TickerRig : MaintRig {
    // Sets up the data type and edition first, then one file GROUP2 of five records. The snapshot
    // comes last, so it shows the directory as the task will find it.
    explicit TickerRig(bool plus = false, int sets = 6) {
        dm.type_number = 1;
        dm.type_digit = "1";
        dm.plus = plus;
        add(closes_file("GROUP2", sets, 5));
        ready();
        before = files();
    }
    // Loads from disk, so a change that was made in memory but not written does not show.
    market::DataFile on_disk() const { return db().load("GROUP2"); }
    std::map<std::string, std::string> before;
};

TEST(MaintTickers, DeletingTickersMovesTheLaterSetsDown) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;  // after the file and "1"
        std::vector<int> sets_left;     // old set numbers; empty: nothing written
    };
    // After each Y to the deletion comes the question for more. Y there goes on to another number,
    // while N or a space writes the file. N at a later deletion question still writes what was
    // confirmed before, but Esc at any of these points drops everything. In "two", set 3 goes
    // first and set 2 after it, which leaves old sets 1, 4, 5 and 6.
    const Case cases[] = {
        {"one", {"3\r", "Y", "N"}, {1, 2, 4, 5, 6}},
        {"last", {"6\r", "Y", " "}, {1, 2, 3, 4, 5}},
        {"two", {"3\r", "Y", "Y", "2\r", "Y", "N"}, {1, 4, 5, 6}},
        {"N after more writes the first", {"3\r", "Y", "Y", "2\r", "N"}, {1, 2, 4, 5, 6}},
        {"Esc after more writes nothing", {"3\r", "Y", "Y", "2\r", "\x1b"}, {}},
        {"Esc at more", {"3\r", "Y", "\x1b"}, {}},
        {"Esc at the question", {"3\r", "\x1b"}, {}},
        {"empty number", {"\r"}, {}},
    };
    for (const auto& c : cases) {
        TickerRig rig;
        rig.type("1");
        // The menu takes a single key without Enter; 1 is the deletion of tickers.
        rig.keys.text("1");
        for (const auto& k : c.keys) rig.keys.text(k);
        ASSERT_TRUE(rig.run([&] { modify_files(rig.dm); })) << c.name;
        if (c.sets_left.empty()) {
            EXPECT_EQ(rig.files(), rig.before) << c.name;
            continue;
        }
        // Built again from the same arguments as the rig's file, so it stands for the contents
        // before the deletion.
        const market::DataFile old = closes_file("GROUP2", 6, 5);
        const market::DataFile now = rig.on_disk();
        ASSERT_EQ(now.f, static_cast<int>(c.sets_left.size())) << c.name;
        ASSERT_EQ(now.n, 5);
        for (size_t i = 0; i < c.sets_left.size(); ++i) {
            // Set numbers count from 1, vectors from 0. In the case "one" the third set left is
            // old set 4, found at index 3, and its record 1 must hold 401.
            const auto s = static_cast<size_t>(c.sets_left[i] - 1);
            EXPECT_EQ(now.set_names[i], old.set_names[s]) << c.name;
            EXPECT_EQ(now.set_labels[i], old.set_labels[s]) << c.name;
            for (int r = 1; r <= 5; ++r) {
                EXPECT_EQ(now.v[i][static_cast<size_t>(r)], old.v[s][static_cast<size_t>(r)])
                    << c.name << " set " << i + 1 << " record " << r;
            }
        }
        EXPECT_EQ(rig.names(), std::vector<std::string>{"GROUP2"});
    }
}

TEST(MaintTickers, RefusesTheDateTheLastTickerAndNumbersOutsideTheFile) {
    struct Case {
        int sets;
        const char* numbers;
        int beeps;
    };
    // In a file of six sets, 1 is the date, 0 and 7 lie outside and X is no number, which makes
    // four beeps. In a file of two sets, 2 is the only ticker and 1 the date. The last bare Enter
    // leaves the task.
    const Case cases[] = {
        {6, "1\r0\r7\rX\r\r", 4}, {2, "2\r1\r\r", 2},  // a file keeps one ticker
    };
    for (const auto& c : cases) {
        TickerRig rig(false, c.sets);
        rig.type("1");
        rig.keys.text("1").text(c.numbers);
        ASSERT_TRUE(rig.run([&] { modify_files(rig.dm); })) << c.numbers;
        EXPECT_EQ(rig.console.beeps(), c.beeps) << c.numbers;
        EXPECT_EQ(rig.files(), rig.before);
    }
}

TEST(MaintTickers, AnAnswerOtherThanYesStartsOverFromTheFile) {
    TickerRig rig;
    rig.type("1");
    rig.keys.text("1").text("3\r").text("X");
    // The X is neither yes, no nor Esc: the task beeps and goes back to the choice of file, where
    // the script ends.
    EXPECT_FALSE(rig.run([&] { modify_files(rig.dm); }));
    EXPECT_EQ(rig.console.beeps(), 1);
    EXPECT_EQ(rig.text(23, 21, 22), "Enter Number of File: ");
    EXPECT_EQ(rig.files(), rig.before);
}

TEST(MaintTickers, TheDeleteListMarksTheChosenSet) {
    TickerRig rig;
    rig.type("1");
    rig.keys.text("1").text("4\r");
    EXPECT_FALSE(rig.run([&] { modify_files(rig.dm); }));
    EXPECT_EQ(trimmed(rig.row(4)), "DELETE TICKER");
    EXPECT_EQ(rig.row(7), std::string(22, ' ') + "NO.       NAME");
    // The arrow stands in front of the chosen set, and the list is still in full because nothing
    // is removed before the answer.
    EXPECT_EQ(rig.text(12, 20, 12), "=> <4>    T4");
    EXPECT_EQ(rig.text(23, 25, 21), "OK to DELETE? (Y/N): ");
    EXPECT_EQ(trimmed(rig.row(25)), "<Esc> to Cancel");
}

TEST(MaintTickers, ChangingNamesAndLabelsWritesTheHeaderAndReturnsToTheMenu) {
    struct Case {
        bool plus;
        std::vector<std::string> keys;  // after the file
        std::vector<std::string> names;
        std::vector<std::string> labels;
    };
    const std::vector<std::string> names = {"YYMMDD", "T2", "T3"};
    const std::vector<std::string> labels = {"GROUP2 - YYMMDD", "GROUP2 - T2", "GROUP2 - T3"};
    // Without the plus edition 3 changes a ticker name and 4 returns; with it 4 changes a name, 5
    // a set label and 6 returns. LONGERTHAN10 is too long and is asked for again. An empty name
    // leaves the task from there, so that case has no key for the menu, whereas an empty label is
    // accepted and stored.
    const Case cases[] = {
        {false, {"3", "2\r", "xy\r", "N", "4"}, {"YYMMDD", "xy", "T3"}, labels},
        {false,
         {"3", "2\r", "LONGERTHAN10\r", "AA\r", "Y", "3\r", "BB\r", "N", "4"},
         {"YYMMDD", "AA", "BB"},
         labels},
        {false, {"3", "2\r", "\r"}, names, labels},  // an empty name leaves, nothing written
        {true, {"4", "3\r", "CC\r", "N", "6"}, {"YYMMDD", "T2", "CC"}, labels},
        {true, {"5", "2\r", "\r", "N", "6"}, names, {"GROUP2 - YYMMDD", "", "GROUP2 - T3"}},
        {true,
         {"5", "3\r", "A LABEL OF 21 LETTERS\r", "N", "6"},
         names,
         {"GROUP2 - YYMMDD", "GROUP2 - T2", "A LABEL OF 21 LETTERS"}},
    };
    for (const auto& c : cases) {
        TickerRig rig(c.plus, 3);
        rig.type("1");
        for (const auto& k : c.keys) rig.keys.text(k);
        // The third key names the case in a failure, so each case needs at least three.
        ASSERT_TRUE(rig.run([&] { modify_files(rig.dm); })) << c.keys[2];
        const market::DataFile now = rig.on_disk();
        EXPECT_EQ(now.set_names, c.names) << c.keys[2];
        EXPECT_EQ(now.set_labels, c.labels) << c.keys[2];
        // Names and labels are kept in the header, so the record file must keep its bytes.
        EXPECT_EQ(rig.files().at("GROUP2.NDX"), rig.before.at("GROUP2.NDX"));
    }
}

TEST(MaintTickers, TheMenuOfThePlusEditionAndTheNewValuePrompt) {
    TickerRig rig(true, 3);
    rig.type("1");
    EXPECT_FALSE(rig.run([&] { modify_files(rig.dm); }));
    EXPECT_EQ(trimmed(rig.row(1)), "[ Modify GROUP2 File/Tickers ]");
    EXPECT_EQ(rig.text(4, 15, 15), "Do you want to:");
    EXPECT_EQ(rig.text(13, 30, 22), "<4> Change Ticker Name");
    EXPECT_EQ(rig.text(17, 30, 25), "<6> Return to ACCESS Menu");
    EXPECT_EQ(rig.text(23, 30, 13), "Select One:  ");
    // The first rig stopped at the menu; this one goes on to set 2 to see the prompt for a new
    // label.
    TickerRig next(true, 3);
    next.type("1");
    next.keys.text("5").text("2\r");
    EXPECT_FALSE(next.run([&] { modify_files(next.dm); }));
    EXPECT_EQ(trimmed(next.row(4)), "CHANGE SET LABEL");
    EXPECT_EQ(next.text(7, 23, 30), "NO.       NAME           LABEL");
    EXPECT_EQ(next.text(10, 45, 11), "GROUP2 - T2");
    EXPECT_EQ(next.text(23, 11, 42),
              "Enter New SET LABEL for # 2 and/or <" + ui::glyph::kEnterKey + ">: ");
}

TEST(MaintTickers, AWrongMenuKeyStartsOverFromTheFile) {
    TickerRig rig;
    rig.type("1");
    // 9 is not on the menu: one beep, then the file number is asked for again, and the empty entry
    // leaves the task.
    rig.keys.text("9");
    rig.type("");
    ASSERT_TRUE(rig.run([&] { modify_files(rig.dm); }));
    EXPECT_EQ(rig.console.beeps(), 1);
    EXPECT_EQ(rig.files(), rig.before);
}

TEST(MaintFileLabel, BecomesTheEntryEvenWhenEmpty) {
    struct Case {
        const char* entry;
        const char* confirm;
        std::string label;
    };
    // An empty entry clears the label instead of keeping the old one. Only N keeps it, here the
    // "GROUP2 LABEL" that add() made up.
    const Case cases[] = {
        {"NEW LABEL", "Y", "NEW LABEL"},
        {"", "Y", ""},
        {"NEW LABEL", "N", "GROUP2 LABEL"},
    };
    for (const auto& c : cases) {
        TickerRig rig(true, 3);
        rig.type("1");
        // Item 3 of the plus edition's menu. After the confirming key the task returns by itself,
        // so no key for the menu follows.
        rig.keys.text("3");
        rig.type(c.entry);
        rig.keys.text(c.confirm);
        ASSERT_TRUE(rig.run([&] { modify_files(rig.dm); })) << c.entry;
        EXPECT_EQ(rig.labels(), std::vector<std::string>{c.label}) << c.entry;
        EXPECT_EQ(rig.names(), std::vector<std::string>{"GROUP2"});
    }
}

}  // namespace
}  // namespace zq::testing
