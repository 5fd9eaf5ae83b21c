/*
 * Runs the delete, sort and truncate tasks on small databases and checks both what reaches the
 * disk and what the screen showed. Each case builds its files with add, calls ready so that the
 * catalogue is read, queues the keys and then runs the task. A snapshot taken before the run is
 * the measure for everything that must stay the same. Delete and sort must also bring the data
 * manager's own catalogue in line with the one on disk.
 */
#include <algorithm>
#include <random>
#include <set>

#include "maint_fixture.h"
#include "shared/market/formats.h"

namespace zq::testing {
namespace {

using datamgr::delete_files;
using datamgr::sort_files;
using datamgr::truncate_files;

TEST(MaintDelete, RemovesTheEntryAndItsTwoFilesOnly) {
    struct Case {
        const char* picked;
        std::string gone;
        std::vector<std::string> names_left;
        std::vector<std::string> labels_left;
    };
    // First, middle and last entry: names and labels are held in two lists, and both must close
    // the gap at the same place.
    const Case cases[] = {
        {"1", "A2", {"B2", "C2"}, {"B2 LABEL", "C2 LABEL"}},
        {"2", "B2", {"A2", "C2"}, {"A2 LABEL", "C2 LABEL"}},
        {"3", "C2", {"A2", "B2"}, {"A2 LABEL", "B2 LABEL"}},
    };
    for (const auto& c : cases) {
        MaintRig rig;
        for (const char* n : {"A2", "B2", "C2"}) rig.add(dhlcv_file(n, 4));
        rig.ready();
        auto before = rig.files();
        rig.type(c.picked);
        // One Y for each of the two questions.
        rig.keys.text("YY");
        ASSERT_TRUE(rig.run([&] { delete_files(rig.dm); })) << c.gone;
        EXPECT_EQ(rig.names(), c.names_left);
        EXPECT_EQ(rig.labels(), c.labels_left);
        EXPECT_EQ(rig.dm.catalogue.names, c.names_left);
        // Not const, because operator[] is used on it below. A file that had vanished would read
        // as an empty string there and so fail against its old bytes.
        auto after = rig.files();
        EXPECT_FALSE(after.contains(c.gone + ".HDR"));
        EXPECT_FALSE(after.contains(c.gone + ".NDX"));
        for (const auto& n : c.names_left) {
            EXPECT_EQ(after[n + ".HDR"], before[n + ".HDR"]) << n;
            EXPECT_EQ(after[n + ".NDX"], before[n + ".NDX"]) << n;
        }
    }
}

TEST(MaintDelete, AsksTwiceAndOnlyYesDeletes) {
    struct Case {
        const char* answers;
        const char* last_question;  // the screen's row 10 when the task returned
    };
    // N and Esc end the task at the first question, with the file's name still on row 10. "YN"
    // gets as far as the second question, whose warning has replaced the name.
    const Case cases[] = {
        {"N", "A2"},
        {"\x1b", "A2"},
        {"YN", "ONCE DELETED-ALWAYS DELETED!!"},
        {"Yy", "NOW DELETING A2"},  // lower case y is yes as well
    };
    for (const auto& c : cases) {
        MaintRig rig;
        rig.add(dhlcv_file("A2", 4));
        rig.ready();
        auto before = rig.files();
        rig.type("1");
        rig.keys.text(c.answers);
        ASSERT_TRUE(rig.run([&] { delete_files(rig.dm); })) << c.answers;
        // The row must hold some text: on a blank one find_first_not_of gives npos and substr
        // throws.
        EXPECT_EQ(rig.row(10).substr(rig.row(10).find_first_not_of(' ')), c.last_question);
        if (std::string(c.answers) == "Yy") {
            EXPECT_TRUE(rig.names().empty());
        } else {
            EXPECT_EQ(rig.files(), before) << c.answers;
            EXPECT_EQ(rig.text(23, 25, 21), "OK to DELETE? (Y/N): ");
        }
    }
}

TEST(MaintDelete, AnEntryWhoseFilesAreGoneIsStillRemoved) {
    MaintRig rig;
    rig.add(dhlcv_file("A2", 4));
    rig.add(dhlcv_file("B2", 4));
    // Removes the files behind the catalogue's back, so the entry for A2 points at nothing when
    // the task deletes it.
    std::filesystem::remove(rig.tree / "DB" / "A2.HDR");
    std::filesystem::remove(rig.tree / "DB" / "A2.NDX");
    rig.ready();
    rig.type("1");
    rig.keys.text("YY");
    ASSERT_TRUE(rig.run([&] { delete_files(rig.dm); }));
    EXPECT_EQ(rig.names(), std::vector<std::string>{"B2"});
}

TEST(MaintDelete, AnEmptyDatabaseSaysSo) {
    MaintRig rig;
    rig.ready();
    rig.keys.text(" ");
    ASSERT_TRUE(rig.run([&] { delete_files(rig.dm); }));
    EXPECT_TRUE(rig.screen_has("NO FILES ON THIS DATABASE!"));
}

TEST(MaintSort, PutsNamesInCharacterOrderWithTheirLabels) {
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> sorted;
    };
    // Names compare character by character, not by number: A10 comes before A2 because '1' is
    // below '2'. In the third case the codes decide, with # below the digits, digits below the
    // letters and _ above Z.
    const Case cases[] = {
        {{"B2", "A10", "A2"}, {"A10", "A2", "B2"}},
        {{"IBM2", "IBM", "I"}, {"I", "IBM", "IBM2"}},  // a beginning comes first
        {{"_X", "9X", "#X", "ZX"}, {"#X", "9X", "ZX", "_X"}},
        {{"ONE"}, {"ONE"}},
    };
    for (const auto& c : cases) {
        MaintRig rig;
        // The label is built from the name, so a label that did not move along with its name shows
        // up in the comparison.
        for (const auto& n : c.names) rig.add(dhlcv_file(n, 2), n + " L");
        rig.ready();
        rig.keys.text("Y");
        ASSERT_TRUE(rig.run([&] { sort_files(rig.dm); }));
        EXPECT_EQ(rig.names(), c.sorted);
        std::vector<std::string> want_labels;
        for (const auto& n : c.sorted) want_labels.push_back(n + " L");
        EXPECT_EQ(rig.labels(), want_labels);
        EXPECT_EQ(rig.dm.catalogue.names, c.sorted);
    }
}

TEST(MaintSort, AFullPageOfRandomNamesComesOutSorted) {
    // The fixed seed gives the same set of names on every run, so a failure can be repeated.
    std::mt19937 gen(7);
    const std::string chars(market::kNameChars);
    std::set<std::string> unique;
    // The set drops duplicates, so the loop runs until 60 different names are in it rather than 60
    // times. Its own order is the expected result.
    while (unique.size() < 60) {
        std::string n;
        const size_t len = 1 + gen() % 8;
        for (size_t i = 0; i < len; ++i) n += chars[gen() % chars.size()];
        unique.insert(n);
    }
    std::vector<std::string> names(unique.begin(), unique.end());
    std::shuffle(names.begin(), names.end(), gen);
    MaintRig rig;
    // Names serve as their own labels, which makes the pairing a plain comparison at the end. No
    // data files are written, as sorting works on the catalogue alone.
    market::Catalogue cat{names, names, market::default_portfolio_labels()};
    rig.db().write_catalogue(cat);
    rig.ready();
    rig.keys.text("Y");
    ASSERT_TRUE(rig.run([&] { sort_files(rig.dm); }));
    EXPECT_EQ(rig.names(), std::vector<std::string>(unique.begin(), unique.end()));
    EXPECT_EQ(rig.labels(), rig.names());
}

TEST(MaintSort, ShowsTheSortedContentsAndDropsThemUnlessYes) {
    MaintRig rig;
    for (const char* n : {"B2", "A10", "A2"}) rig.add(dhlcv_file(n, 2));
    rig.ready();
    const auto before = rig.files();
    rig.keys.text("N");
    ASSERT_TRUE(rig.run([&] { sort_files(rig.dm); }));
    // The sorted list is on the screen before the question is answered: entry 1 on row 5, entry 3
    // on row 7.
    EXPECT_EQ(rig.text(5, 12, 7), "1>  A10");
    EXPECT_EQ(rig.text(7, 12, 6), "3>  B2");
    EXPECT_EQ(rig.files(), before);
    // The data manager's catalogue must drop the sorted order too, or it would no longer match the
    // disk.
    EXPECT_EQ(rig.dm.catalogue.names, (std::vector<std::string>{"B2", "A10", "A2"}));
    EXPECT_EQ(rig.console.beeps(), 1);
}

// The record file's dates, first and last, and its count.
struct Span {
    int n;
    float first;
    float last;
};
// Loads the file from disk, so it shows what a task wrote and not what the data manager holds in
// memory.
Span span_of(const MaintRig& rig, const std::string& name) {
    const auto f = rig.db().load(name);
    return {f.n, f.date(1), f.last_date()};
}

TEST(MaintTruncate, KeepsTheLatestRecordsOfLongerFilesOnly) {
    MaintRig rig;
    // One file above the maximum of 500, one below it and one exactly at it; the last must count
    // as short enough.
    rig.add(closes_file("LONG2", 6, 1200));
    rig.add(closes_file("SHORT2", 3, 300));
    rig.add(closes_file("EXACT2", 2, 500));
    rig.ready();
    const auto before = rig.files();
    rig.keys.text("Y");
    // With all three files picked the choice ends by itself, so the next entry is already the
    // maximum.
    rig.type("1");
    rig.type("2");
    rig.type("3");
    rig.type("500.9");  // the whole part counts
    ASSERT_TRUE(rig.run([&] { truncate_files(rig.dm); }));

    const auto long_file = rig.db().load("LONG2");
    ASSERT_EQ(long_file.n, 500);
    for (int s = 1; s <= 6; ++s) {
        for (int r : {1, 250, 500}) {
            // Of 1200 records the last 500 stay, so 700 are dropped and new record r is old record
            // r + 700: record 1 was 701, record 500 was 1200. In set 2 record 1 must therefore
            // hold 200 + 701 = 901. These whole numbers are exact in a float, so plain equality
            // works.
            const float old = closes_file("LONG2", 6, 1200)
                                  .v[static_cast<size_t>(s - 1)][static_cast<size_t>(r + 700)];
            EXPECT_EQ(long_file.v[static_cast<size_t>(s - 1)][static_cast<size_t>(r)], old)
                << s << " " << r;
        }
    }
    const auto after = rig.files();
    // The header of the shortened file is in the list as well: its new count goes into the record
    // file only.
    for (const char* unchanged :
         {"SHORT2.NDX", "EXACT2.NDX", "LONG2.HDR", "SHORT2.HDR", "EXACT2.HDR", "BASENAME"}) {
        EXPECT_EQ(after.at(unchanged), before.at(unchanged)) << unchanged;
    }
    EXPECT_EQ(rig.row(7).find(" 500  RECORDS") != std::string::npos ||
                  rig.row(7).find(" 500 RECORDS") != std::string::npos,
              true)
        << rig.screen();
}

TEST(MaintTruncate, RefusesAMaximumBelowOneAndLeavesOnEmpty) {
    MaintRig rig;
    rig.add(closes_file("LONG2", 2, 40));
    rig.ready();
    const auto before = rig.files();
    rig.keys.text("Y");
    rig.type("1");  // one file of one: the choice ends by itself
    // Three refused entries give the three beeps expected below; the empty entry then leaves
    // without one.
    rig.type("0");
    rig.type("-3");
    rig.type("ABC");
    rig.type("");
    ASSERT_TRUE(rig.run([&] { truncate_files(rig.dm); }));
    EXPECT_EQ(rig.console.beeps(), 3);
    EXPECT_EQ(rig.files(), before);
    EXPECT_EQ(rig.text(16, 30, 17), "MAXIMUM RECORDS: ");
}

TEST(MaintTruncate, OnlyYesGoesOn) {
    MaintRig rig;
    rig.add(closes_file("LONG2", 2, 40));
    rig.ready();
    rig.keys.text("N");
    ASSERT_TRUE(rig.run([&] { truncate_files(rig.dm); }));
    EXPECT_EQ(rig.text(15, 30, 15), "Continue (Y/N)?");
    EXPECT_EQ(rig.row(5),
              "     This option enables you to specify the maximum number of records allowed in");
    EXPECT_EQ(span_of(rig, "LONG2").n, 40);
}

TEST(MaintTruncate, AFileAboveTheRecordLimitEndsTheTaskWithItsMessage) {
    MaintRig rig;
    rig.add(closes_file("BIG2", 2, 10));
    rig.add(closes_file("OK2", 2, 10));
    // A record file that says 1700 records: record 1 holds the count.
    std::string ndx = slurp(rig.tree / "DB" / "BIG2.NDX");
    // The count is stored low byte first: 1700 is 6 * 256 + 164, so the bytes are 164 and 6. The
    // file still holds just ten records.
    ndx[0] = static_cast<char>(1700 & 0xFF);
    ndx[1] = static_cast<char>(1700 >> 8);
    put_file(rig.tree / "DB" / "BIG2.NDX", ndx);
    rig.ready();
    const auto before = rig.files();
    rig.keys.text("Y");
    rig.type("1");
    rig.type("2");
    // OK2 has ten records and would be cut to five, so its unchanged bytes show that the refusal
    // of BIG2 ends the task for the files after it too.
    rig.type("5");
    rig.keys.text(" ");
    ASSERT_TRUE(rig.run([&] { truncate_files(rig.dm); }));
    EXPECT_TRUE(rig.screen_has("UNABLE-- 1600 --RECORDS MAXIMUM")) << rig.screen();
    EXPECT_EQ(rig.files(), before);
}

}  // namespace
}  // namespace zq::testing
