// Quotes into records: which lines belong to a file, replace, append and skip by date,
// the 1600-record limit, quote errors and unknown tickers, funds and their error list,
// and the bytes written to native and CompuTrac files, also when a write fails.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <string>
#include <vector>

#include "downloader/update/file_update.h"
#include "downloader/update/update_flow.h"
#include "ui_fixture.h"
#include "update_fixture.h"

namespace zq::downloader::update::testing {
namespace {

using Records = std::vector<std::vector<float>>;
using zq::testing::slurp;

// Prices of factor 2: "012250" is 122.50.
const std::vector<float> kR1 = {870105, 120, 118, 119, 100};
// Values stand in the order of kDhlcv: date, high, low, close, volume. This is the last record of
// the file, so its high of 122 and its date 870106 decide several results in the cases that
// follow.
const std::vector<float> kR2 = {870106, 122, 119, 121, 200};

// State of a five-set file as planning needs it, filled by hand so that no disk is touched. The
// name carries no digit, so the default factor 2 passed to full_quotes_symbol is the one kept, and
// the key is the seven characters by which quote lines are matched.
ChosenFile ibm_file() {
    ChosenFile f;
    f.position = 1;
    f.name = "IBM";
    f.f = 5;
    f.n = 2;
    f.first_date = kR1[0];
    f.last_date = kR2[0];
    f.last_record = kR2;
    const Symbol s = full_quotes_symbol(f.name, f.f, 2);
    f.symbol = s.symbol;
    f.key = s.key();
    f.factor = s.factor;
    return f;
}

// Fields go in as open, high, low, close, volume, open interest. The volume "212345" decodes to
// 12345 x 10^2 = 1234500 and is stored in hundreds as 12345, the last value of the expected
// records. The open of zero has no place in a file without that set.
std::string ibm(const char* date, const char* high, const char* close = "012250") {
    return quote_line("IBM", date, {"000000", high, "012000", close, "212345", "000000"});
}

TEST(UpdateFullQuotes, RecordsByDateAgainstTheLastDate) {
    struct Case {
        const char* what;
        std::vector<std::string> quotes;
        // The status counts records after the update: 2 in the file plus 2 appended gives "
        // 4/870108". Replacing the last record adds none, so that case still reads "NOT UPDATED"
        // although replaced_last is set.
        std::string status;
        // Empty means the last record on disk is left alone, which is different from a replacement
        // by equal values.
        std::optional<std::vector<float>> replaced;
        Records appended;
        std::vector<std::string> remarks;
    };
    // The record a plain ibm("870107", "012400") has to give at factor 2: 012400 is 124.00, 012000
    // is 120.00 and 012250 is 122.50.
    const std::vector<float> r3 = {870107, 124, 120, 122.5F, 12345};
    const std::vector<Case> cases = {
        {"an older quote is skipped", {ibm("870102", "012400")}, "NOT UPDATED", {}, {}, {}},
        {"the last date replaces the last record",
         {ibm("870106", "012400")},
         "NOT UPDATED",
         std::vector<float>{870106, 124, 120, 122.5F, 12345},
         {},
         {}},
        {"newer quotes are appended, volume in hundreds",
         {ibm("870107", "012400"), ibm("870108", "012500")},
         " 4/870108",
         {},
         {r3, {870108, 125, 120, 122.5F, 12345}},
         {}},
        {"a zero high takes the last record's",
         {ibm("870107", "000000")},
         " 3/870107",
         {},
         {{870107, 122, 120, 122.5F, 12345}},
         {}},
        {"a zero close stays zero",
         {ibm("870107", "012400", "000000")},
         " 3/870107",
         {},
         {{870107, 124, 120, 0, 12345}},
         {}},
        {"a quote error is remarked, the others used",
         {ibm("000000", "012400"), ibm("870107", "012400")},
         " 3/870107",
         {},
         {r3},
         {"IBM: QUOTE ERROR"}},
        {"another ticker's lines between are not taken",
         {ibm("870107", "012400"), quote_line("XYZ", "870108", {"000000", "099900"}),
          ibm("870109", "012400")},
         " 4/870109",
         {},
         {r3, {870109, 124, 120, 122.5F, 12345}},
         {}},
        {"no line for the file",
         {quote_line("XYZ", "870108", {"000000", "099900"})},
         "NOT UPDATED-NO SYMBOL MATCH",
         {},
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UpdateLists lists;
        // A fresh index for each case, because planning moves it forward and a leftover value
        // would hide the first quotes of the next case.
        size_t next = 0;
        const FilePlan plan = plan_full_quotes(ibm_file(), c.quotes, next, lists);
        EXPECT_EQ(plan.status, c.status);
        EXPECT_EQ(plan.replaced_last, c.replaced);
        EXPECT_EQ(plan.appended, c.appended);
        EXPECT_EQ(lists.remarks, c.remarks);
    }
}

// The index is shared by the files of one update and only moves past lines that were taken. Files
// therefore have to be planned in the order in which their quotes were requested.
TEST(UpdateFullQuotes, EachFileSearchesAfterThePreviousFilesQuotes) {
    const std::vector<std::string> quotes = {ibm("870107", "012400"), ibm("870108", "012400"),
                                             quote_line("XYZ", "870108", {"000000", "099900"})};
    UpdateLists lists;
    size_t next = 0;
    plan_full_quotes(ibm_file(), quotes, next, lists);
    // Both IBM lines are used up, so the index now points at the XYZ line, where the next file
    // would begin.
    EXPECT_EQ(next, 2U);
    // The same file chosen again finds nothing after its own quotes.
    EXPECT_EQ(plan_full_quotes(ibm_file(), quotes, next, lists).status,
              "NOT UPDATED-NO SYMBOL MATCH");
    // A search without a match leaves the index where it was. Were it moved to the end, one file
    // without quotes would cost all later files theirs.
    EXPECT_EQ(next, 2U);
}

// The limit counts the records already in the file: 1599 + 1 reaches 1600, so the first of three
// quotes is kept and the other two are refused, each with its own remark.
TEST(UpdateFullQuotes, FileOf1599RecordsTakesOneMore) {
    ChosenFile file = ibm_file();
    file.n = 1599;
    UpdateLists lists;
    size_t next = 0;
    const FilePlan plan = plan_full_quotes(
        file, {ibm("870107", "012400"), ibm("870108", "012400"), ibm("870109", "012400")}, next,
        lists);
    ASSERT_EQ(plan.appended.size(), 1U);
    EXPECT_EQ(plan.appended[0][0], 870107.0F);
    EXPECT_EQ(plan.status, " 1600/870107");
    EXPECT_EQ(lists.remarks,
              (std::vector<std::string>{"IBM: 1600 RECORDS MAX", "IBM: 1600 RECORDS MAX"}));

    file.n = 1600;
    // The call before moved the index past its quotes. Without this reset the status would be "NOT
    // UPDATED-NO SYMBOL MATCH" instead of the plain refusal for lack of room.
    next = 0;
    EXPECT_EQ(plan_full_quotes(file, {ibm("870107", "012400")}, next, lists).status, "NOT UPDATED");
}

TEST(UpdateFullQuotes, RemarksKeepTheNewestInTheirLastPlace) {
    UpdateLists lists;
    // The first 59 remarks stay where they were, while the last place holds the latest one, R61. A
    // full list thus gives up an earlier remark rather than the new one.
    for (int i = 1; i <= 61; ++i) lists.remark("R" + std::to_string(i));
    ASSERT_EQ(lists.remarks.size(), kListLimit);
    EXPECT_EQ(lists.remarks[58], "R59");
    EXPECT_EQ(lists.remarks.back(), "R61");
}

// A closes-only file holds one close per fund after the date, so f is the number of funds plus one
// and funds[k] belongs to last_record[k + 1]. The old closes 10, 20 and 30 differ from all quoted
// ones, so a value carried over by mistake would show.
ChosenFile group_file() {
    ChosenFile f;
    f.position = 1;
    f.name = "GROUP2";
    f.f = 4;
    f.n = 1;
    f.last_date = 870105;
    f.last_record = {870105, 10, 20, 30};
    f.funds = {"FMAGX", "VFINX", "AB"};
    f.factor = closes_only_factor(f.name, 2);
    return f;
}

// Only the fourth field, the close, and the sixth, the distribution, matter for a fund. The
// distribution is read at the price factor and then divided by 10: "000025" at factor 2 is 0.25,
// reported as .025.
std::string fund(const char* symbol, const char* date, const char* close,
                 const char* dist = "000000") {
    return quote_line(symbol, date, {"000000", "000000", "000000", close, "000000", dist});
}

TEST(UpdateClosesOnly, RowsOfFundClosesAndTheErrorList) {
    // Lines are grouped by fund, not by date, so a row is put together from several places: the
    // 870105 row takes 11 from the first line and 21 from the third, after a line for 870106 has
    // gone by.
    const std::vector<std::string> quotes = {
        fund("FMAGX", "870105", "001100"), fund("FMAGX", "870106", "001150", "000025"),
        fund("VFINX", "870105", "002100"), fund("ABC", "870105", "009900"),  // not the fund AB
        fund("AB", "870105", "003300"),  // AB is on the error list
    };
    UpdateLists lists;
    size_t next = 0;
    const FilePlan plan = plan_closes_only(group_file(), quotes, {" AB   "}, next, true, lists);
    // AB gets 0 here, neither its quoted 33 nor the 30 already stored. A fund without a usable
    // quote is written as zero, as are VFINX and AB in the appended row.
    EXPECT_EQ(plan.replaced_last, (std::vector<float>{870105, 11, 21, 0}));
    EXPECT_EQ(plan.appended, (Records{{870106, 11.5F, 0, 0}}));
    EXPECT_EQ(plan.status, " 2/870106");
    EXPECT_EQ(lists.dividends, std::vector<std::string>{
                                   "File: GROUP2 - Fund: FMAGX - Div/Dist: .025 - Date: 870106"});

    // Without the error list AB's line is used; nothing is said of dividends.
    UpdateLists plain;
    // Start again at the first quote; the second run differs from the first only in its empty
    // error list and in the flag for funds.
    next = 0;
    const FilePlan all = plan_closes_only(group_file(), quotes, {}, next, false, plain);
    EXPECT_EQ(all.replaced_last, (std::vector<float>{870105, 11, 21, 33}));
    EXPECT_TRUE(plain.dividends.empty());
}

// Entries are compared without their surrounding blanks and against no more than six characters of
// the symbol, so a seven-character symbol is still found. A blank entry names no fund; otherwise
// one empty line would zero whole files.
TEST(UpdateClosesOnly, ErrorEntriesAgainstFundSymbols) {
    struct Case {
        const char* entry;
        const char* symbol;
        bool names;
    };
    const Case cases[] = {
        {" AB   ", "AB", true},
        {"AB    ", "AB", true},
        {" AB   ", "ABC", false},
        {" ABC  ", "AB", false},
        {"FMAGXY", "FMAGXYZ", true},  // the entry holds the symbol's
                                      // first six
        {"FMAGX ", "FMAGXY", false},  //
        {"      ", "AB", false},
        {"", "AB", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(error_names_fund(c.entry, c.symbol), c.names) << c.entry << " " << c.symbol;
    }
}

class UpdateFiles : public ::testing::Test, public zq::testing::UiRig {
  protected:
    void put_file_of(const std::string& name, const std::string& bytes) {
        zq::testing::put_file(db_ / name, bytes);
    }
    // Declared before db_, whose initializer uses it: members are built in the order of
    // declaration.
    zq::testing::TempDir tmp_{"zq-update"};
    fs::path db_ = tmp_ / "DB";
};

TEST_F(UpdateFiles, NativeRecordFileGetsTheRecordsAndItsNewCount) {
    make_native(db_, {{"IBM", kDhlcv, {kR1, kR2}}, {"XYZ", kDhlcv, {kR1}}});
    // Taken before the write, so the checks at the end can show that the neighbour's records and
    // the file's own header were not changed.
    const std::string xyz = slurp(db_ / "XYZ.NDX");
    const std::string header = slurp(db_ / "IBM.HDR");
    ChosenFile file;
    file.position = 1;
    file.name = "IBM";
    read_file_state(foreign::Kind::kNative, db_, file);
    EXPECT_EQ(file.n, 2);
    EXPECT_EQ(file.first_date, 870105.0F);
    EXPECT_EQ(file.last_date, 870106.0F);
    EXPECT_EQ(file.last_record, kR2);
    EXPECT_EQ(file.funds, (std::vector<std::string>{"HIGH", "LOW", "CLOSE", "VOL"}));

    FilePlan plan;
    plan.replaced_last = std::vector<float>{870106, 123, 119, 121, 200};
    plan.appended = {{870107, 124, 120, 122.5F, 12345}};
    write_plan(foreign::Kind::kNative, db_, file, plan);
    // ndx_bytes also builds record 1, so this compares the new count of 3 and the last date 870107
    // along with the records.
    EXPECT_EQ(slurp(db_ / "IBM.NDX"), ndx_bytes(5, {kR1, *plan.replaced_last, plan.appended[0]}));
    EXPECT_EQ(slurp(db_ / "IBM.HDR"), header);
    EXPECT_EQ(slurp(db_ / "XYZ.NDX"), xyz);
}

TEST_F(UpdateFiles, CompuTracFileKeepsTheBytesItDoesNotOwn) {
    fs::create_directories(db_);
    const std::string other = computrac_entry(1, 5, "XYZ", 870105, 870105);
    put_file_of("MASTER",
                computrac_master({other, computrac_entry(2, 7, "SB8703-2", 870105, 870106)}, 3));
    const std::vector<float> c1 = {870105, 60, 61, 59, 60.5F, 10, 500};
    const std::vector<float> c2 = {870106, 61, 62, 60, 61.5F, 11, 510};
    put_file_of("F2.DAT", computrac_dat(7, {c1, c2}));
    put_file_of("F2.DOP", computrac_dop(kDohlcvoi));
    put_file_of("F1.DAT", computrac_dat(5, {kR1}));

    ChosenFile file;
    // Only the position is set: the name and the count of records come from the files, through the
    // second entry of MASTER.
    file.position = 2;
    read_file_state(foreign::Kind::kCompuTrac, db_, file);
    EXPECT_EQ(file.name, "SB8703-2");
    EXPECT_EQ(file.n, 2);
    EXPECT_EQ(file.last_record, c2);
    EXPECT_EQ(file.funds.size(), 6U);

    FilePlan plan;
    plan.replaced_last = std::vector<float>{870106, 61, 63, 60, 62, 12, 520};
    plan.appended = {{870107, 62, 64, 61, 63, 13, 530}, {870108, 63, 65, 62, 64, 14, 540}};
    write_plan(foreign::Kind::kCompuTrac, db_, file, plan);

    EXPECT_EQ(slurp(db_ / "F2.DAT"),
              computrac_dat(7, {c1, *plan.replaced_last, plan.appended[0], plan.appended[1]}));
    // Of the whole entry only the last date may differ, now 870108. The '#' bytes that
    // computrac_entry leaves in the unowned places must survive the write.
    std::string entry = computrac_entry(2, 7, "SB8703-2", 870105, 870108);
    EXPECT_EQ(slurp(db_ / "MASTER"), computrac_master({other, entry}, 3));
    EXPECT_EQ(slurp(db_ / "F1.DAT"), computrac_dat(5, {kR1}));
}

TEST_F(UpdateFiles, StatusScreenAndAFailedWrite) {
    Records big;
    // 1501 records of 20 bytes make a file of about 30000 bytes, far over the 4096 allowed below,
    // while XYZ stays at 60 bytes and can still be written.
    for (int r = 0; r < 1500; ++r) big.push_back({860101, 1, 1, 1, 1});
    big.push_back(kR2);
    make_native(db_, {{"IBM", kDhlcv, big}, {"XYZ", kDhlcv, {kR1}}});
    const std::string before = slurp(db_ / "IBM.NDX");

    std::vector<ChosenFile> files(2);
    files[0].position = 1;
    files[0].name = "IBM";
    files[1].position = 2;
    files[1].name = "XYZ";
    for (auto& f : files) {
        read_file_state(foreign::Kind::kNative, db_, f);
        const Symbol s = full_quotes_symbol(f.name, f.f, 2);
        f.key = s.key();
        f.factor = s.factor;
    }
    SessionOutcome outcome;
    outcome.quotes = {
        ibm("870107", "012400"),
        quote_line("XYZ", "870106", {"000000", "012400", "012000", "012250", "000000"})};

    // A file size limit makes the first write fail part way, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write return an error that the code under test can report.
    auto* old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered; with the hard limit untouched, the old value can be set
    // again without privileges.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    UpdateLists lists;
    keys.text(" ");
    update_files(ui, foreign::Kind::kNative, db_, files, outcome, false, false, lists);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(slurp(db_ / "IBM.NDX"), before) << "the failed file stays whole";
    EXPECT_EQ(lists.remarks.size(), 1U);
    EXPECT_EQ(lists.remarks[0].rfind("IBM: NOT WRITTEN - Error Code:", 0), 0U) << lists.remarks[0];
    EXPECT_EQ(slurp(db_ / "XYZ.NDX"), ndx_bytes(5, {kR1, {870106, 124, 120, 122.5F, 100}}))
        << "a zero volume takes the last record's";

    EXPECT_EQ(text(3, 21, 4), "FILE");
    EXPECT_EQ(text(3, 30, 11), "LAST #/DATE");
    EXPECT_EQ(text(3, 49, 10), "STATUS NOW");
    EXPECT_EQ(text(5, 20, 3), "IBM");
    EXPECT_EQ(text(5, 30, 13), " 1501 /870106");
    EXPECT_EQ(text(5, 49, 23), "NOT UPDATED-DISK ERROR ");
    EXPECT_EQ(text(6, 20, 4), "XYZ ");
    EXPECT_EQ(text(6, 30, 11), " 1 /870105 ");
    EXPECT_EQ(text(6, 49, 10), " 2/870106 ");
    // The count is of quotes received, so it stays 2 although the one for IBM never reached the
    // disk.
    EXPECT_EQ(row(8), std::string(9, ' ') + "Updating Completed - Quotes Retrieved: 2");
}

TEST_F(UpdateFiles, FullFileOf1600RecordsStaysReadable) {
    Records records;
    // 1598 records and kR2 make 1599, which leaves room for the first of the two quotes only.
    for (int r = 0; r < 1598; ++r) records.push_back({860101, 1, 1, 1, 1});
    records.push_back(kR2);
    make_native(db_, {{"IBM", kDhlcv, records}});
    std::vector<ChosenFile> files(1);
    files[0].position = 1;
    files[0].name = "IBM";
    read_file_state(foreign::Kind::kNative, db_, files[0]);
    const Symbol s = full_quotes_symbol("IBM", 5, 2);
    files[0].key = s.key();
    files[0].factor = s.factor;
    SessionOutcome outcome;
    outcome.quotes = {ibm("870107", "012400"), ibm("870108", "012400")};

    UpdateLists lists;
    // One key for the status screen of each of the two updates in this test.
    keys.text("  ");
    update_files(ui, foreign::Kind::kNative, db_, files, outcome, false, false, lists);
    EXPECT_EQ(text(5, 49, 13), " 1600/870107 ");
    EXPECT_EQ(lists.remarks, std::vector<std::string>{"IBM: 1600 RECORDS MAX"});
    const market::DataFile full = market::Database(db_).load("IBM");
    EXPECT_EQ(full.n, market::kMaxRecords);
    EXPECT_EQ(full.last_date(), 870107.0F);

    // Full: nothing more is written.
    const std::string bytes = slurp(db_ / "IBM.NDX");
    // This call has to work from the state the first one left. Planned again from 1599 records,
    // the quote of 870107 would be appended once more and the status would read 1600.
    update_files(ui, foreign::Kind::kNative, db_, files, outcome, false, false, lists);
    EXPECT_EQ(text(5, 49, 12), "NOT UPDATED ");
    EXPECT_EQ(slurp(db_ / "IBM.NDX"), bytes);
}

}  // namespace
}  // namespace zq::downloader::update::testing
