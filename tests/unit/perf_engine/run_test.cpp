// The run over a small hand-made database: reference file, prior periods, exceptions,
// the items of the qualifying files, the end of the run, refusals and stopping.
#include "perf/engine/run.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "test_support.h"
#include "ui_fixture.h"

namespace zq::perf {
namespace {

using platform::PcKey;

// Scripted keys, plus one key typed while the performance screen shows line `stop_line`:
// how a user interrupts the run after that file. The screen is kept as it was then.
class StopKeys : public platform::KeySource {
  public:
    // The extra key is given only to a read that does not wait, the kind that looks for an
    // interruption. Reads that wait for an answer go to the script, so the prompts of the run get
    // their keys undisturbed.
    std::optional<PcKey> read(int timeout_ms) override {
        // The heading in row 4 and the number in row 5 + stop_line together prove that the
        // performance screen is up and that this line has been written. Once fired, the branch
        // stays shut until a test resets the flag.
        if (timeout_ms == 0 && stop_line > 0 && !fired && mem != nullptr &&
            mem->text(4, 1, 3) == "No." &&
            mem->text(5 + stop_line, 1, 1) == std::to_string(stop_line)) {
            fired = true;
            // Copied before the key is returned, because later screens overwrite the memory.
            // seen[0] is row 1.
            for (int r = 1; r <= 24; ++r) seen.push_back(mem->row_text(r));
            return PcKey::ch('X');
        }
        return script.read(timeout_ms);
    }
    platform::ScriptedKeys script;
    // Set by the fixture once the console exists; the console itself is built from these keys, so
    // it cannot be passed in earlier.
    const platform::TextMemory* mem = nullptr;
    // Zero means that no key is injected.
    int stop_line = 0;
    bool fired = false;
    std::vector<std::string> seen;
};

// Describes one generated file of f fields and n records with consecutive dates. With the defaults
// the closes run from 9 + 1 x 1 = 10 to 9 + 1 x 8 = 17, and a negative step makes them fall.
struct FileRecipe {
    std::string name;
    int f = 5;
    int n = 8;
    int last_day = 8;      // the last record's date is 9201dd
    float close_base = 9;  // close of record j: base + step x j
    float close_step = 1;
    std::string earnings = "0";
};

class PerformanceRunTest : public ::testing::Test {
  protected:
    // The order of the add calls gives the files the numbers that the tests choose by: SHORT2 is
    // 1, IBM2 2, GM2 3, LATE2 4, WIDE2 5, OPT2 6, EXACT2 7, BADF2 8 and HUGE2 9. A file inserted
    // in between would shift the numbers in the tests.
    PerformanceRunTest() {
        keys.mem = &console.mem();
        add({"SHORT2", 5, 5, 8});
        add({"IBM2", 5, 8, 8});              // closes 10..17, the reference
        add({"GM2", 7, 8, 8, 30, -1, "2"});  // closes 29..22
        add({"LATE2", 5, 9, 9});             // one record more and a day later
        add({"WIDE2", 8, 8, 8});             // eight data sets
        add({"OPT2", 6, 8, 8, 50, 1});       // closes 51..58 in the fourth field
        add({"EXACT2", 5, 6, 8});            // exactly P records, closes 10..15
        add({"BADF2", 5, 8, 8});             // its header is made unusable below
        add({"HUGE2", 5, 8, 8});             // its record file is made to claim 1601
        // Index 1 is IBM2, the second file. The label is longer than a result row shows; the tests
        // expect it cut to 21 characters.
        catalogue.labels[1] = "International Business Machines";
        catalogue.portfolio_labels = market::default_portfolio_labels();
        db.write_catalogue(catalogue);
        // Has to come after the add calls, since add writes a proper header and record file under
        // the same names.
        testing::put_file(dir / "BADF2.HDR", "11\r\nYYMMDD\r\n");
        // The first two bytes, low byte first, are 0x0641 = 1601. The explicit length keeps the
        // zero bytes, at which a plain literal would end.
        std::string record1("\x41\x06\0\0\0\0\r\r", 8);
        record1.resize(20, ' ');
        testing::put_file(dir / "HUGE2.NDX", record1);
    }

    void add(const FileRecipe& recipe) {
        auto file = std::make_unique<market::DataFile>();
        file->name = recipe.name;
        file->f = recipe.f;
        file->n = recipe.n;
        for (int s = 1; s <= recipe.f; ++s) {
            file->set_names.push_back(s == 1 ? "YYMMDD" : "SET" + std::to_string(s));
            file->set_labels.push_back(recipe.name + " " + std::to_string(s));
        }
        file->items.fill("0");
        // This entry reaches the result as item 16, the earnings.
        file->items[7] = recipe.earnings;
        const int first_day = recipe.last_day - recipe.n + 1;
        // Field numbers count from 1 and the arrays from 0. Above seven fields the layout of two
        // fields is borrowed; the run refuses such a file, so its close is not looked at.
        const int close_set = close_field(recipe.f > 7 ? 2 : recipe.f) - 1;
        for (int j = 1; j <= recipe.n; ++j) {
            const auto r = static_cast<size_t>(j);
            // A date such as 920108 is below 2 to the 24th and so is held exactly by a float.
            file->v[0][r] = static_cast<float>(920100 + first_day + j - 1);
            // Filler of 1001 and up, far from the closes, would show a read from the wrong field.
            // The close and volume are written over it, so this loop must come first.
            for (int s = 1; s < recipe.f; ++s) file->v[static_cast<size_t>(s)][r] = 1000.0F + s;
            file->v[static_cast<size_t>(close_set)][r] = recipe.close_base + recipe.close_step * j;
            const int vf = volume_field(recipe.f > 7 ? 2 : recipe.f);
            // Record j trades 100 x j; a volume field of 0 means that the layout has none.
            if (vf > 0) file->v[static_cast<size_t>(vf - 1)][r] = 100.0F * j;
        }
        db.write_header(*file);
        db.write_records(*file);
        catalogue.names.push_back(recipe.name);
        catalogue.labels.push_back(recipe.name + " label");
    }

    // The list is kept in the fixture because a stopped run shortens it, and the tests look at
    // what is left.
    RunEnd run(std::vector<int> chosen) {
        selection = std::move(chosen);
        // Takes the place of the three-second pause: it notes row 12, where the message stands,
        // and returns at once.
        PerformanceRun engine(ui, db, catalogue, [this](int ms) {
            holds.push_back(console.mem().row_text(12));
            EXPECT_EQ(ms, 3000);
        });
        return engine.run(selection, params, table);
    }

    // Gives null for a file without a row. The pointer holds only until the rows of the table
    // change.
    const ResultRow* row_named(const std::string& name) const {
        for (const ResultRow& r : table.rows)
            if (r.name == name) return &r;
        return nullptr;
    }

    // A string of blanks comes out empty: the first erase removes everything, and the second then
    // starts at 0.
    static std::string trimmed(std::string s) {
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }

    testing::TempDir dir;
    market::Database db{dir.root()};
    market::Catalogue catalogue;
    // Members are built in the order of declaration, so the keys and the clock must stand before
    // the console and the ui that are built on them.
    StopKeys keys;
    testing::TestClock clock{testing::kTestNow};
    platform::Console console{keys, nullptr};
    ui::Ui ui{console, clock};
    // SHORT2 with five records falls below this need of six, while EXACT2 just meets it.
    RunParams params{2, 3, 2, AverageType::kArithmetic};  // P = 6
    std::vector<int> selection;
    ResultTable table;
    std::vector<std::string> holds;
};

TEST_F(PerformanceRunTest, CompleteRunOverQualifyingAndSkippedFiles) {
    keys.script.text("Y");
    // SHORT2 is tried first as the reference and is too short, which gives the one message held;
    // IBM2 follows it. LATE2 and WIDE2 are skipped, so six files leave three rows.
    ASSERT_EQ(run({1, 2, 3, 4, 5, 6}), RunEnd::kComplete);

    ASSERT_EQ(holds.size(), 1U);
    EXPECT_EQ(trimmed(holds[0]), "SHORT2.NDX - INSUFFICIENT NUMBER OF PERIODS");
    EXPECT_EQ(table.reference.periodicity.name, "Daily");
    EXPECT_EQ(table.reference.record_count, 8);
    EXPECT_EQ(table.reference.latest_date_text, "920108");
    EXPECT_EQ(table.exceptions,
              (std::vector<std::string>{"SHORT2 INSUFFICIENT PERIODS", "LATE2 INSUFFICIENT PERIODS",
                                        "WIDE2 WRONG FORMAT"}));

    // Sorted by percentage change, high to low, ranks renumbered.
    ASSERT_EQ(table.count(), 3);
    const char* order[] = {"IBM2", "OPT2", "GM2"};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(table.rows[static_cast<size_t>(i - 1)].name, order[i - 1]);
        EXPECT_EQ(table.rows[static_cast<size_t>(i - 1)].rank, i);
    }

    // Two periods before 17 the close was 15, so the change is 2 / 15 = 13.3% after rounding to
    // one decimal. The averages are (16 + 17) / 2 = 16.5 now and (13 + 14 + 15) / 3 = 14 two
    // periods back. The volumes 700 and 800 average 750 and, with rising closes, add up to 1500.
    const ResultRow& ibm = *row_named("IBM2");  // window: records 3..8, closes 12..17
    EXPECT_EQ(ibm.label, "International Busines");
    EXPECT_FLOAT_EQ(ibm.item[kValueNow], 17);
    EXPECT_FLOAT_EQ(ibm.item[kValueThen], 15);
    EXPECT_FLOAT_EQ(ibm.item[kMa1Now], 16.5F);
    EXPECT_FLOAT_EQ(ibm.item[kMa2Then], 14);
    EXPECT_FLOAT_EQ(ibm.item[kAvgVolume], 750);
    EXPECT_FLOAT_EQ(ibm.item[kObVolume], 1500);
    EXPECT_FLOAT_EQ(ibm.item[kRankValue], 13.3F);

    const ResultRow& gm = *row_named("GM2");  // closes 27..22
    EXPECT_FLOAT_EQ(gm.item[kValueNow], 22);
    EXPECT_FLOAT_EQ(gm.item[kRankValue], -8.3F);
    // Both closes in the period fall, so 700 and 800 are subtracted.
    EXPECT_FLOAT_EQ(gm.item[kObVolume], -1500);
    EXPECT_FLOAT_EQ(gm.item[16], 2);   // earnings
    EXPECT_FLOAT_EQ(gm.item[28], 11);  // PE-RATIO

    // A record of six fields has its close in the fourth field, its volume in the fifth.
    const ResultRow& opt = *row_named("OPT2");
    EXPECT_FLOAT_EQ(opt.item[kValueNow], 58);
    EXPECT_FLOAT_EQ(opt.item[kAvgVolume], 750);
    EXPECT_FLOAT_EQ(opt.item[kRankValue], 3.6F);

    // Averages of items 0..9, sums of the portfolio items.
    EXPECT_FLOAT_EQ(table.sums[kValueNow], (17.0F + 22 + 58) / 3);
    EXPECT_FLOAT_EQ(table.sums[16], 2);
    EXPECT_EQ(table.global_limits.max[kValueNow], 58);
    EXPECT_EQ(table.screen_limits.min[kRankValue], -8.3F);

    EXPECT_EQ(table.ranking_label, "% CHANGE VALUE");
    EXPECT_EQ(table.detail_a, 1);
    EXPECT_EQ(table.detail_b, 2);
    EXPECT_EQ(table.headings[2], "VAL @-2");
    EXPECT_EQ(table.headings[3], "2-DA MA");
    EXPECT_EQ(table.headings[6], "3-DA@-2");
    EXPECT_EQ(table.headings[16], "EARNINGS");
    EXPECT_EQ(table.headings[52], "NETASST/PRC");
    EXPECT_EQ(table.second_headings[0], "2-DAY");
    EXPECT_EQ(table.second_headings[5], "920108");
    EXPECT_EQ(table.second_headings[4], "920106");
    EXPECT_EQ(table.second_headings[10], "");
    // Skipped files stay in the selection; only a stop by the user cuts it.
    EXPECT_EQ(selection.size(), 6U);
    EXPECT_NE(console.mem().row_text(8).find("SORTING BY RANK"), std::string::npos);
}

TEST_F(PerformanceRunTest, PriorPeriodsMoveTheWindowBack) {
    // An accepted fraction is rounded: 1.5 goes back two records to 920106. 2.4 would round to the
    // allowed 2 but is refused, because it is compared with the limit before rounding.
    struct Case {
        std::vector<int> chosen;
        const char* keys;
        int beeps;
        const char* file;
        float now;
        const char* date_now;
    } cases[] = {
        // IBM2: limit 8 - 6 = 2; 3 and -1 are refused, 1 ends the window at record 7.
        {{2, 3}, "N3\r-1\r1\r", 2, "IBM2", 16, "920107"},
        {{2, 3}, "N2\r", 0, "IBM2", 15, "920106"},
        {{2, 3}, "N2.4\r1.5\r", 1, "IBM2", 15, "920106"},  // the entry itself is checked
        {{2, 3}, "Nx\r", 0, "IBM2", 17, "920108"},         // no number: none
        {{2, 3}, "Y", 0, "IBM2", 17, "920108"},
        {{2, 3}, "Q", 0, "IBM2", 17, "920108"},  // only N asks
        // EXACT2: limit 0, so 1 is refused.
        {{7, 2}, "N1\r0\r", 1, "EXACT2", 15, "920108"},
    };
    for (const Case& c : cases) {
        keys.script.text(c.keys);
        const int beeps = console.beeps();
        ASSERT_EQ(run(c.chosen), RunEnd::kComplete) << c.keys;
        EXPECT_EQ(console.beeps() - beeps, c.beeps) << c.keys;
        ASSERT_NE(row_named(c.file), nullptr) << c.keys;
        EXPECT_FLOAT_EQ(row_named(c.file)->item[kValueNow], c.now) << c.keys;
        EXPECT_EQ(table.second_headings[1], c.date_now) << c.keys;
        // An empty script shows that the prompt asked as often as expected, with no entry left
        // unread.
        EXPECT_TRUE(keys.script.empty()) << c.keys;
    }
}

TEST_F(PerformanceRunTest, UnusableFilesAreListedAsWrongFormat) {
    keys.script.text("Y");
    // The two unusable files come first on purpose: the search for a reference must pass over them
    // to IBM2 without a message.
    ASSERT_EQ(run({8, 9, 2, 5}), RunEnd::kComplete);
    EXPECT_EQ(table.exceptions,
              (std::vector<std::string>{"BADF2 WRONG FORMAT", "HUGE2 WRONG FORMAT",
                                        "WIDE2 WRONG FORMAT"}));
    EXPECT_EQ(table.count(), 1);
    EXPECT_TRUE(holds.empty());  // neither was taken for a short reference file
}

// In the second case WIDE2 fails on its format and LATE2 on its periods, so no row is produced.
TEST_F(PerformanceRunTest, RefusedRuns) {
    struct Case {
        std::vector<int> chosen;
        const char* keys;
        const char* last_message;
    } cases[] = {
        {{1}, " ", "UNABLE--ALL FILES TOO SHORT"},
        {{5, 4}, "Y ", "UNABLE--NO FILES QUALIFY"},
    };
    for (const Case& c : cases) {
        holds.clear();
        keys.script.text(c.keys);
        EXPECT_EQ(run(c.chosen), RunEnd::kRefused) << c.last_message;
        ASSERT_FALSE(holds.empty());
        EXPECT_EQ(trimmed(holds.back()), c.last_message);
        EXPECT_EQ(table.count(), 0);
        EXPECT_TRUE(keys.script.empty()) << c.last_message;
    }
}

TEST_F(PerformanceRunTest, TooManyExceptionsAreListedAndRefuseTheRun) {
    // IBM2 goes in front to serve as reference and to give the single row; the 255 entries behind
    // it each add an exception.
    std::vector<int> chosen(255, 5);  // WIDE2 over and over
    chosen.insert(chosen.begin(), 2);
    keys.script.text("Y").text(" ").text(" ");
    ASSERT_EQ(run(chosen), RunEnd::kRefused);
    ASSERT_FALSE(holds.empty());
    EXPECT_EQ(trimmed(holds.back()), "TOO MANY EXCEPTIONS");
    EXPECT_EQ(table.exceptions.size(), 255U);
    EXPECT_EQ(table.count(), 1);  // the menu works on the row the run reached
    EXPECT_EQ(trimmed(console.mem().row_text(23)), "255     WIDE2 WRONG FORMAT");
    EXPECT_TRUE(keys.script.empty());
}

TEST_F(PerformanceRunTest, KeyDuringTheRunPausesAndEscStops) {
    // Esc and backspace cut the selection after GM2, its third entry, and leave the rows of IBM2
    // and GM2. The space bar lets the run go on to OPT2.
    struct Case {
        const char* answer;
        size_t entries_left;
        int rows;
    } cases[] = {{"\x1b", 3, 2}, {"\b", 3, 2}, {" ", 4, 3}};
    for (const Case& c : cases) {
        keys.fired = false;
        keys.seen.clear();
        keys.stop_line = 2;
        keys.script.text("Y").text(c.answer);
        // IBM2, LATE2 (skipped), GM2, OPT2: the key comes once GM2's line shows.
        ASSERT_EQ(run({2, 4, 3, 6}), RunEnd::kComplete);
        EXPECT_TRUE(keys.fired);
        EXPECT_EQ(selection.size(), c.entries_left);
        EXPECT_EQ(table.count(), c.rows);
        ASSERT_EQ(keys.seen.size(), 24U);
        EXPECT_NE(keys.seen[0].find("[ PERFORMANCE DATA ]"), std::string::npos);
        EXPECT_EQ(
            keys.seen[3],
            "No. Name        Label                 Value Now  2-DA MA   3-DA MA    2 DA(%)   ");
        EXPECT_EQ(
            keys.seen[5],
            "1   IBM2       International Busines    17.000    16.500    16.000     13.30%   ");
        EXPECT_EQ(
            keys.seen[6],
            "2   GM2        GM2 label                22.000    22.500    23.000     -8.30%   ");
    }
}

}  // namespace
}  // namespace zq::perf
