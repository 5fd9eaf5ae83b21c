// One update from the main menu's choice to the reports, with a session that hands back
// a finished quote store: the questions in their order, the requests the session is
// given, the files written only after a session that ended normally.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "downloader/update/update_flow.h"
#include "platform/printer/printer.h"
#include "ui_fixture.h"
#include "update_fixture.h"

namespace zq::downloader::update::testing {
namespace {

using zq::testing::slurp;

const std::vector<float> kIbm1 = {870105, 120, 118, 119, 100};
const std::vector<float> kIbm2 = {870106, 122, 119, 121, 200};

class UpdateFlow : public ::testing::Test, public zq::testing::UiRig {
  protected:
    void SetUp() override { fs::create_directories(prog_); }

    void start(int type, const std::string& name) {
        dos_.emplace(platform::Dos::DriveMap{{'C', tmp_.root()}}, prog_);
        ui.style() = downloader_style();
        DialState state;
        state.colors.foreground = 7;
        state.type = {std::to_string(type), type, name};
        state.capacity = 1000;
        task_ = make_update_task(printer_, [this](Downloader&, const SessionPlan& plan) {
            plans_.push_back(plan);
            return outcome_;
        });
        dl_.emplace(
            ui, *dos_, std::move(state), [](std::string_view) {}, task_);
    }

    // Runs choice 1 (or 2) on `script`; true when it came back to the menu.
    bool update(const std::string& script, Update which = Update::kMultipleDays) {
        keys.text(script);
        return run([&] { task_(*dl_, which); });
    }

    zq::testing::TempDir tmp_{"zq-flow"};
    fs::path prog_ = tmp_ / "PROG";
    fs::path db_ = tmp_ / "DB";
    std::optional<platform::Dos> dos_;
    std::optional<Downloader> dl_;
    platform::MemoryPrinter printer_;
    UpdateTask task_;
    SessionOutcome outcome_;
    std::vector<SessionPlan> plans_;
};

TEST_F(UpdateFlow, FullQuotesFromTheDatabaseToTheRecords) {
    make_native(db_, {{"IBM", kDhlcv, {kIbm1, kIbm2}}, {"XYZ", kDhlcv, {kIbm1}}});
    outcome_.quotes = {
        quote_line("IBM", "870107", {"000000", "012400", "012000", "012250", "212345", "000000"}),
        quote_line("IBM", "870108", {"000000", "012500", "012100", "012300", "212345", "000000"})};
    outcome_.cost_cents = 125;
    start(2, "STOCKS/OPTIONS");
    // Drive C, path DB, file 1 and the end of the choice, the kind confirmed, the end
    // date, the weekday confirmed; the status screen's key; no printout.
    ASSERT_TRUE(update("CDB\r1\r\rY870108\rY N")) << screen();

    ASSERT_EQ(plans_.size(), 1U);
    // The prices of a stock file are 32nds unless its name says otherwise.
    EXPECT_EQ(plans_[0].requests, std::vector<std::string>{"(IBM     D) 01/06/87 01/08/87"});
    EXPECT_EQ(plans_[0].capacity, 1000);
    EXPECT_FALSE(plans_[0].closes_only);
    // Factor -5: 012400 is 124 + 0/32, 012250 is 122 + 50/32 read as 122 + 1.5625.
    EXPECT_EQ(slurp(db_ / "IBM.NDX"), ndx_bytes(5, {kIbm1,
                                                    kIbm2,
                                                    {870107, 124, 120, 123.5625F, 12345},
                                                    {870108, 125, 121, 123, 12345}}));
    EXPECT_EQ(dl_->state().cost_total_cents, 125);
}

TEST_F(UpdateFlow, QuestionsOnTheirRowsAndTheEstimate) {
    make_native(db_, {{"IBM", kDhlcv, {kIbm1, kIbm2}}});
    start(2, "STOCKS/OPTIONS");
    EXPECT_FALSE(update("CDB\r1\r"));
    EXPECT_EQ(row(9), std::string(28, ' ') + "This is a Daily Database") << screen();
    EXPECT_EQ(text(20, 32, 16), "Correct (Y/N)?: ");

    keys = {};
    EXPECT_FALSE(update("CDB\r1\rN"));
    EXPECT_EQ(text(5, 25, 12), "Do you want:");
    EXPECT_EQ(text(11, 30, 15), "<2> Weekly DATA");
    EXPECT_EQ(text(15, 30, 13), "<4> MAIN MENU");

    keys = {};
    EXPECT_FALSE(update("CDB\r1\rY870110\r"));
    EXPECT_EQ(text(10, 30, 18), "Start Date: 870106");
    EXPECT_EQ(text(12, 21, 32), "Enter Date for Quotes (YYMMDD): ");
    EXPECT_NE(row(25).find("Approximate Quotes Requested: 3"), std::string::npos) << row(25);
    EXPECT_EQ(text(18, 20, 43), "The Last Date is a Saturday, Correct (Y/N)?");

    // Another answer than Y asks for the date again; Esc at the question leaves.
    keys = {};
    EXPECT_TRUE(update("CDB\r1\rY870110\rN870109\r\x1b"));
    EXPECT_TRUE(plans_.empty());
}

TEST_F(UpdateFlow, TooManyQuotesAsksForTheDateAgain) {
    make_native(db_, {{"IBM", kDhlcv, {kIbm1, kIbm2}}});
    start(2, "STOCKS/OPTIONS");
    EXPECT_FALSE(update("CDB\r1\rY920106\r"));
    EXPECT_EQ(row(12).find("UNABLE--TOO MANY QUOTES: 1305"), 25U) << screen();
    EXPECT_EQ(row(15).find(" 1000 MAXIMUM"), 33U) << screen();
}

TEST_F(UpdateFlow, ClosesOnlyWithAFailedSessionChangesNothing) {
    make_native(db_, {{"GROUP2", {"YYMMDD", "FMAGX", "VFINX"}, {}}});
    const auto before = zq::testing::snapshot(db_);
    outcome_.quotes = {quote_line("FMAGX", "870106", {"000000", "000000", "000000", "001100"})};
    outcome_.attempts = 5;
    start(1, "FINANCIAL/MARKET");
    // No records: a start date is asked for (an empty and a bad answer first), no kind
    // to detect, the data-type screen (Esc keeps the file names' factors), the end date.
    ASSERT_TRUE(
        update("CDB\r1\r\r871301\r 870105\r1"
               "\x1b"
               "870106\rY"))
        << screen();
    ASSERT_EQ(plans_.size(), 1U);
    EXPECT_EQ(plans_[0].requests, (std::vector<std::string>{"(FMAGX   D) 01/05/87 01/06/87",
                                                            "(VFINX   D) 01/05/87 01/06/87"}));
    EXPECT_TRUE(plans_[0].closes_only);
    EXPECT_EQ(zq::testing::snapshot(db_), before);
}

TEST_F(UpdateFlow, RememberedDatabaseSkipsTheDriveQuestionUntilNoFileIsChosen) {
    make_native(db_, {{"IBM", kDhlcv, {kIbm1, kIbm2}}});
    start(1, "FINANCIAL/MARKET");
    dl_->state().default_location = Location{"C:", "DB"};
    EXPECT_FALSE(update("1\r"));
    EXPECT_EQ(row(9), std::string(28, ' ') + "This is a Daily Database") << screen();

    // An empty choice forgets the location: the drive and path are asked for.
    keys = {};
    EXPECT_FALSE(update("\r"));
    EXPECT_EQ(dl_->state().default_location, std::nullopt);
    EXPECT_EQ(text(16, 33, 13), "Drive Letter:") << screen();
}

TEST_F(UpdateFlow, EnteredPathIsRememberedOnlyWhereTheFileExists) {
    make_native(db_, {{"IBM", kDhlcv, {kIbm1, kIbm2}}});
    start(2, "STOCKS/OPTIONS");
    EXPECT_FALSE(update("CDB\r1\r"));
    EXPECT_FALSE(fs::exists(prog_ / "defpath")) << "never created";

    zq::testing::put_file(prog_ / "defpath", "C:\\OLD\\\r\n");
    keys = {};
    EXPECT_FALSE(update("CDB\r1\r"));
    EXPECT_EQ(slurp(prog_ / "defpath"), "C:\\DB\\\r\n");
}

TEST_F(UpdateFlow, DirectoryWithoutADatabase) {
    fs::create_directories(tmp_ / "EMPTY");
    start(2, "STOCKS/OPTIONS");
    EXPECT_FALSE(update("CEMPTY\r"));
    EXPECT_EQ(row(10).find("NO DATABASE ON THIS DISKETTE."), 25U) << screen();
    // After its key the drive is asked for again.
    keys = {};
    EXPECT_FALSE(update("CEMPTY\r "));
    EXPECT_EQ(text(16, 33, 13), "Drive Letter:") << screen();
}

TEST_F(UpdateFlow, MutualFundsSkipTheDataTypeAndListTheirDistributions) {
    make_native(db_, {{"FUNDS2", {"YYMMDD", "FMAGX", "VFINX"}, {{870105, 11, 21}}}});
    outcome_.quotes = {
        quote_line("FMAGX", "870106", {"000000", "000000", "000000", "001150", "000000", "000025"}),
        quote_line("VFINX", "870106",
                   {"000000", "000000", "000000", "002150", "000000", "000000"})};
    start(4, "MUTUAL FUNDS");
    // The kind confirmed, straight to the end date; the status screen's key, the page
    // of distributions and its key, no printout of it, no printout of the quotes.
    ASSERT_TRUE(update("CDB\r1\rY870106\rY  NN")) << screen();
    EXPECT_EQ(slurp(db_ / "FUNDS2.NDX"), ndx_bytes(3, {{870105, 11, 21}, {870106, 11.5F, 21.5F}}));

    keys = {};
    make_native(db_, {{"FUNDS2", {"YYMMDD", "FMAGX", "VFINX"}, {{870105, 11, 21}}}});
    EXPECT_FALSE(update("CDB\r1\rY870106\rY "));
    EXPECT_NE(row(1).find("DIVIDENDS & DISTRIBUTIONS"), std::string::npos) << screen();
    EXPECT_EQ(row(3),
              std::string(10, ' ') + "File: FUNDS2 - Fund: FMAGX - Div/Dist: .025 - Date: 870106");
}

TEST_F(UpdateFlow, CompuTracDatabaseIsUpdatedToo) {
    fs::create_directories(db_);
    zq::testing::put_file(db_ / "MASTER",
                          computrac_master({computrac_entry(1, 5, "IBM", 870105, 870106)}, 2));
    zq::testing::put_file(db_ / "F1.DAT", computrac_dat(5, {kIbm1, kIbm2}));
    zq::testing::put_file(db_ / "F1.DOP", computrac_dop(kDhlcv));
    outcome_.quotes = {
        quote_line("IBM", "870107", {"000000", "012400", "012000", "012250", "212345", "000000"})};
    start(2, "STOCKS/OPTIONS");
    EXPECT_FALSE(update("CDB\r"));
    EXPECT_EQ(row(1).find("[ COMPUTRAC DATABASE CONTENTS ]"), 24U) << screen();
    keys = {};
    ASSERT_TRUE(update("CDB\r1\rY870107\rY N")) << screen();
    EXPECT_EQ(slurp(db_ / "F1.DAT"),
              computrac_dat(5, {kIbm1, kIbm2, {870107, 124, 120, 123.5625F, 12345}}));
    EXPECT_EQ(slurp(db_ / "MASTER"),
              computrac_master({computrac_entry(1, 5, "IBM", 870105, 870107)}, 2));
}

TEST_F(UpdateFlow, DataTypeScreenSetsThePriceFactor) {
    const std::vector<float> last = {870105, 1000};
    make_native(db_, {{"GROUP", {"YYMMDD", "SPX"}, {last}}});
    outcome_.quotes = {quote_line("SPX", "870106", {"000000", "000000", "000000", "012345"})};
    start(1, "FINANCIAL/MARKET");
    EXPECT_FALSE(update("CDB\r1\rY"));
    EXPECT_NE(row(2).find("UPDATING Closes Only"), std::string::npos) << screen();
    EXPECT_EQ(text(5, 15, 13), "Data type is:");
    EXPECT_EQ(text(11, 25, 20), "<3> Commodity Data  ");
    EXPECT_EQ(text(11, 50, 10), "CF=-6 to 6");
    EXPECT_EQ(text(15, 25, 18), "<5> Mutual Fund Da");
    EXPECT_EQ(text(15, 50, 4), "CF=2");
    EXPECT_EQ(text(21, 25, 13), "<8> Main Menu");

    // Type 3 asks for the factor; 12 is refused, -3 taken: 012345 is 1234 5/8.
    keys = {};
    ASSERT_TRUE(update("CDB\r1\rY312\r-3\r870106\rY N")) << screen();
    EXPECT_EQ(slurp(db_ / "GROUP.NDX"), ndx_bytes(2, {last, {870106, 1234.625F}}));
}

TEST_F(UpdateFlow, SingleDayAsksForTheEndDateOnly) {
    make_native(db_, {{"IBM", kDhlcv, {kIbm1, kIbm2}}, {"XYZ", kDhlcv, {kIbm1}}});
    start(2, "STOCKS/OPTIONS");
    // A year's span, yet one quote a file: no capacity check.
    EXPECT_TRUE(update("CDB\r3\rY880106\rY N", Update::kSingleDay)) << screen();
    ASSERT_EQ(plans_.size(), 1U);
    EXPECT_EQ(plans_[0].requests, (std::vector<std::string>{"(IBM     D) 01/06/88 01/06/88",
                                                            "(XYZ     D) 01/06/88 01/06/88"}));
}

}  // namespace
}  // namespace zq::downloader::update::testing
