/*
 * Writes the demonstration database into a temporary directory and reads it back through the
 * ordinary Database calls, so generator and readers are checked against each other. One walk over
 * the catalogue loads each file, checks its labels and prices record by record and gathers
 * tallies. The tallies are judged after the walk, because variety is a property of the whole set
 * and not of one file. A second test compares directory snapshots for repeatable output and for
 * the refusal to write over existing files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "demogen.h"
#include "platform/error.h"
#include "shared/market/database.h"
#include "shared/market/dates.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace zq::market;
using zq::testing::snapshot;

class DemoDatabaseTest : public ::testing::Test {
  protected:
    // root_ is initialised from tmp_, and members are initialised in declaration order, so tmp_
    // must stay first.
    zq::testing::TempDir tmp_{"zq-demo"};
    const fs::path root_ = tmp_.root();
};

TEST_F(DemoDatabaseTest, HoldsEveryKindOfFileWithSoundPrices) {
    const fs::path dir = root_ / "DEMO";
    const auto names = zq::tools::write_demo_database(dir);
    const Database db(dir);
    const Catalogue cat = db.read_catalogue();
    EXPECT_EQ(cat.names, names);
    EXPECT_LT(cat.m(), kMaxFilesInRoot);
    EXPECT_GE(cat.m(), 20);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());

    std::set<int> kinds;
    std::map<float, int> last_dates;
    int full_daily = 0, with_items = 0, before_2000 = 0, after_2000 = 0;
    std::set<int> periodicities;  // 1 daily, 2 weekly, 3 monthly, by the average gap
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_LE(cat.labels[i].size(), 21u);
        const DataFile file = db.load(names[i]);
        kinds.insert(file.f);
        for (const auto& label : file.set_labels) EXPECT_LE(label.size(), 21u);
        for (const auto& set : file.set_names) EXPECT_LE(set.size(), 10u);
        // The header parser gives "0" for an item the file lacks, so another text here means the
        // item was filled in.
        if (file.items[10] != "0") ++with_items;
        // An empty file has no first or last record to look at; its field count and labels are
        // already checked.
        if (file.n == 0) continue;
        ++last_dates[file.last_date()];
        EXPECT_EQ(db.read_record_header(names[i], file.f).last_date, file.last_date());
        for (int r = 1; r <= file.n; ++r) {
            const auto at = static_cast<size_t>(r);
            ASSERT_TRUE(valid_date(file.date(r))) << file.date(r);
            ASSERT_GE(file.weekday[at], 1);
            ASSERT_LE(file.weekday[at], 5) << "a trading day falls on a weekend";
            if (r > 1) {
                ASSERT_GT(file.date(r), file.date(r - 1));
            }
            (file.date(r) < 1000101 ? before_2000 : after_2000)++;
            for (int s = 1; s < file.f; ++s) ASSERT_GE(file.v[static_cast<size_t>(s)][at], 0);
            const bool bars = file.set_names[1] == "OPEN" || file.set_names[1] == "HIGH";
            if (!bars) continue;  // a closes-only file
            // With seven fields the open comes first and moves high, low and close up one place,
            // from v[1], v[2], v[3] to v[2], v[3], v[4].
            const int o = file.f == 7 ? 1 : 0;
            const float high = file.v[static_cast<size_t>(o + 1)][at];
            const float low = file.v[static_cast<size_t>(o + 2)][at];
            const float close = file.v[static_cast<size_t>(o + 3)][at];
            ASSERT_GT(low, 0);
            ASSERT_LE(low, close);
            ASSERT_LE(close, high);
            if (o == 1) {
                ASSERT_LE(low, file.v[1][at]);
                ASSERT_LE(file.v[1][at], high);
            }
        }
        if (file.n == kMaxRecords) ++full_daily;
        // Days spanned per record: five trading days a week give about 1.4, weekly records nearly
        // 7 and monthly ones about 30, so the limits 3 and 10 part them.
        const double gap =
            static_cast<double>(*day_number(file.last_date()) - *day_number(file.date(1))) / file.n;
        periodicities.insert(gap <= 3 ? 1 : gap <= 10 ? 2 : 3);
    }
    EXPECT_EQ(kinds, (std::set<int>{2, 5, 6, 7, 10}));
    EXPECT_GE(full_daily, 5);
    EXPECT_EQ(periodicities, (std::set<int>{1, 2, 3}));
    EXPECT_GE(with_items, 3);
    EXPECT_GT(before_2000, 0);
    EXPECT_GT(after_2000, 0);
    EXPECT_GE(last_dates[zq::tools::kDemoLastDate], 10);
    EXPECT_GE(last_dates.size(), 2u);
    for (const char* name : {"GC15992", "S1600-3", "IBM2"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
}

TEST_F(DemoDatabaseTest, SameBytesEveryRunAndNeverOverAnExistingDatabase) {
    zq::tools::write_demo_database(root_ / "A");
    zq::tools::write_demo_database(root_ / "B");
    const auto a = snapshot(root_ / "A");
    EXPECT_EQ(a, snapshot(root_ / "B"));
    try {
        zq::tools::write_demo_database(root_ / "A");
        ADD_FAILURE() << "wrote over a database";
    } catch (const zq::Error& e) {
        EXPECT_EQ(e.code(), zq::err::kFileAlreadyExists);
    }
    // The refused call must also leave the files as they were, not fail halfway through replacing
    // them.
    EXPECT_EQ(snapshot(root_ / "A"), a);
}

}  // namespace
