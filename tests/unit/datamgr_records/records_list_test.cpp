/*
 * Checks the listing of records by reading back the rows left on the screen. Each run types a
 * start record, as a number or a date, and the listing goes on from there until the last record or
 * a key pauses it. A key queued ahead is already waiting when the first line appears, which lets a
 * test catch the listing at a known place.
 */
#include <string>

#include "records_fixture.h"

namespace zq::testing {
namespace {

// A file of all ten data sets: a date and nine closes.
market::DataFile ten_set_file(int n) {
    market::DataFile f;
    f.name = "GROUP";
    f.f = 10;
    f.set_names = {"YYMMDD"};
    for (int k = 2; k <= 10; ++k) f.set_names.push_back("T" + std::to_string(k));
    for (const auto& s : f.set_names) f.set_labels.push_back("GROUP - " + s);
    for (auto& item : f.items) item = "0";
    f.n = n;
    // Records count from 1. Record r is dated 920101 + r, a real January date up to r = 30, and
    // set k + 1 holds k * 100 + r, so each value tells its set and record: 902 is set 10 of record
    // 2.
    for (int r = 1; r <= n; ++r)
        for (int k = 0; k < 10; ++k)
            f.v[static_cast<size_t>(k)][static_cast<size_t>(r)] =
                k == 0 ? static_cast<float>(920101 + r) : static_cast<float>(k * 100 + r);
    // Comes after the dates and the count are filled in, as the weekdays are worked out from them.
    f.compute_weekdays();
    return f;
}

// Gives the topmost match, or 0 when the text is nowhere on the 25 rows; the tests use 0 to show
// that a record is absent.
int row_holding(const RecordsTest& t, const std::string& s) {
    for (int r = 1; r <= 25; ++r)
        if (t.row(r).find(s) != std::string::npos) return r;
    return 0;
}

TEST_F(RecordsTest, TenSetsStartAtRow14AndFitAboveTheStatusLine) {
    load_file(ten_set_file(2));
    type("1");
    // A key after the first line pauses the listing there.
    keys.ahead(platform::PcKey::ch(' '));
    EXPECT_FALSE(run([&] { datamgr::list_records(dm); }));
    EXPECT_EQ(text(14, 8, 4), "# 1 ") << screen();
    // Without the plus edition the columns sit 10 to the right.
    EXPECT_EQ(text(14, 25, 7), "YYMMDD:");
    EXPECT_EQ(text(14, 65, 8), " 920102 ");

    // Listed again without the pause, so record 2 scrolls in below record 1.
    type("1");
    EXPECT_FALSE(run([&] { datamgr::list_records(dm); }));
    const int first = row_holding(*this, "# 2 ");
    ASSERT_GT(first, 0) << screen();
    EXPECT_EQ(text(first + 9, 25, 4), "T10:") << screen();
    EXPECT_EQ(text(first + 9, 65, 5), " 902 ");
    // Ten sets take rows first to first + 9, and row 25 is kept for the status line.
    EXPECT_LE(first + 9, 24);
}

TEST_F(RecordsTest, PlusEditionShowsLabelsAndTheWeekday) {
    dm.plus = true;
    // An offset of 0 puts the names at column 15 and the values at 55, against 25 and 65 in the
    // other tests.
    dm.col_offset = 0;
    load_file(dhlcv_file("IBM2", 1));  // 2 January 1992, a Thursday
    type("1");
    EXPECT_FALSE(run([&] { datamgr::list_records(dm); }));
    const int first = row_holding(*this, "# 1 ");
    EXPECT_EQ(text(first, 15, 6), "YYMMDD") << screen();
    EXPECT_EQ(text(first, 30, 9), "Thursday:");
    EXPECT_EQ(text(first, 55, 7), " 920102");
    EXPECT_EQ(text(first + 3, 30, 13), "IBM2 - CLOSE:");
    EXPECT_EQ(text(first + 3, 55, 3), " 11");
}

TEST_F(RecordsTest, ListingScrollsFromTheStartRecordAndListsAgainOnSpace) {
    load_file(dhlcv_file("IBM2", 6));
    type("4");
    // The blank at the end of the first listing asks for a new start; the last Enter leaves.
    keys.text(" ");
    type("920107");  // a date: record 6
    keys.text("\r");
    EXPECT_TRUE(run([&] { datamgr::list_records(dm); })) << screen();
    EXPECT_EQ(row_holding(*this, "# 3 "), 0) << screen();
    // Record 5 was in the first listing, so its absence shows that the second began on a cleared
    // screen.
    EXPECT_EQ(row_holding(*this, "# 5 "), 0);
    const int last = row_holding(*this, "# 6 ");
    ASSERT_GT(last, 0);
    EXPECT_EQ(text(last + 4, 25, 4), "VOL:");
    EXPECT_EQ(text(last + 4, 65, 6), " 6000 ");
}

TEST_F(RecordsTest, KeyPausesTheListingAndEscStopsIt) {
    load_file(dhlcv_file("IBM2", 50));
    type("1");
    // The blank pauses the listing after its first line and Esc then ends it, so record 2 never
    // appears.
    keys.ahead(platform::PcKey::ch(' ')).text("\x1b");
    EXPECT_TRUE(run([&] { datamgr::list_records(dm); }));
    EXPECT_GT(row_holding(*this, "# 1 "), 0) << screen();
    EXPECT_EQ(row_holding(*this, "# 2 "), 0);
    EXPECT_EQ(row(25), "");
}

TEST_F(RecordsTest, EmptyFileListsNothing) {
    load_file(dhlcv_file("IBM2", 0));
    // No start record is typed: the title is drawn and the task returns without asking.
    EXPECT_TRUE(run([&] { datamgr::list_records(dm); }));
    EXPECT_EQ(row_holding(*this, "[ Listing of IBM2 ]"), 1);
}

}  // namespace
}  // namespace zq::testing
