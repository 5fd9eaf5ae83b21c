// The real zqeval in a temporary installation, at 80 x 25 under a pseudo-terminal: from
// the main menu through the screening keys and the portfolio statement and back.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "harness.h"
#include "installation.h"
#include "shared/market/database.h"
#include "shared/market/dates.h"
#include "test_support.h"

namespace zq::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kProgram = fs::path(ZQ_BIN_DIR) / "zqeval";

// A DHLCV file of `n` records, one a calendar day up to 17 March 1992, closing at
// `first` and climbing by `step` a record.
market::DataFile daily_file(const std::string& name, int n, float first, float step) {
    namespace chr = std::chrono;
    market::DataFile file;
    file.name = name;
    file.f = 5;
    file.n = n;
    file.set_names = {"YYMMDD", "HIGH", "LOW", "CLOSE", "VOL"};
    for (const auto& s : file.set_names) file.set_labels.push_back(name + " - " + s);
    file.items.fill("0");
    for (int r = 1; r <= n; ++r) {
        const chr::year_month_day ymd{chr::sys_days{chr::year{1992} / 3 / 17} - chr::days{n - r}};
        const float close = first + step * static_cast<float>(r - 1);
        const auto at = static_cast<size_t>(r);
        file.v[0][at] = market::make_date(static_cast<int>(ymd.year()),
                                          static_cast<int>(static_cast<unsigned>(ymd.month())),
                                          static_cast<int>(static_cast<unsigned>(ymd.day())));
        file.v[1][at] = close + 1;
        file.v[2][at] = close - 1;
        file.v[3][at] = close;
        file.v[4][at] = 100;
    }
    return file;
}

class PerfMoreE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_.add_install_files([](const std::string& name) {
            return is_startup_file(name, 2, 10) || is_startup_file(name, 2, 11) ||
                   name == "ev2SETS" || name == "ev2NOTES" || name == "STKMENUS";
        });
        dir_.map_c_drive();
        market::Database db(dir_ / "DB");
        fs::create_directory(db.dir());
        market::Catalogue cat;
        cat.names = {"IBM", "GM", "KO"};
        cat.labels = {"INTL BUSINESS MACHINES", "GENERAL MOTORS", "COCA-COLA"};
        cat.portfolio_labels = market::default_portfolio_labels();
        db.write_catalogue(cat);
        for (size_t k = 0; k < cat.names.size(); ++k) {
            auto file = daily_file(cat.names[k], 120, 50.0F, 0.25F * static_cast<float>(k));
            if (cat.names[k] == "GM") {
                // 100 shares bought on 2 January 1992 at 70, still held: worth 79.75 now.
                file.items[10] = "100";
                file.items[11] = "920102";
                file.items[12] = "70";
            }
            db.write_header(file);
            db.write_records(file);
        }
        dir_.add_script("zqquor", "echo started > '" + (dir_ / "launched").string() + "'");
    }

    std::string path_shown() const {
        const std::string row = h_->row_cp437(20);
        const size_t at = row.find(":\\");
        if (at == std::string::npos) return "<no path prompt>";
        std::string path = row.substr(at + 2);
        path.erase(path.find_last_not_of(' ') + 1);
        return path;
    }

    // From the settings screen: database DB, all of its files, a run, the menu.
    ::testing::AssertionResult to_menu() {
        RunOptions o;
        o.argv = {kProgram.string()};
        o.cwd = dir_.root();
        h_.emplace(o);
        if (!h_->wait_for_text("Enter Letter for Change"))
            return ::testing::AssertionFailure() << "no settings screen\n" << h_->output();
        h_->type(" ");
        if (!h_->wait_for_text("Drive Letter:"))
            return ::testing::AssertionFailure() << "no drive screen";
        h_->type("C");
        if (!h_->wait_for_text("Enter COMPLETE Path Name"))
            return ::testing::AssertionFailure() << "no path prompt";
        // The path editor empties the keyboard buffer before every key.
        for (const std::string typed : {"D", "DB"}) {
            h_->type(typed.substr(typed.size() - 1));
            if (!h_->wait_until([&](const VtScreen&) { return path_shown() == typed; }))
                return ::testing::AssertionFailure() << "path shows " << path_shown();
        }
        h_->type("\r");
        if (!h_->wait_for_text("Enter File No. 1"))
            return ::testing::AssertionFailure() << "no file prompt\n" << h_->output();
        h_->type("4\r");  // "All Files"
        if (!h_->wait_until([](const VtScreen& s) {
                return s.contains("OK? (Y/N):") || s.contains(" Press Key [A-V]");
            }))
            return ::testing::AssertionFailure() << "no run, no menu\n" << h_->output();
        if (!h_->screen().contains(" Press Key [A-V]")) h_->type("Y");
        if (!h_->wait_for_text(" Press Key [A-V]"))
            return ::testing::AssertionFailure() << "no menu\n" << h_->output();
        return ::testing::AssertionSuccess();
    }

    bool row_has(int row, const std::string& text) const {
        return h_->row_cp437(row).find(text) != std::string::npos;
    }

    Installation dir_{"zqeval-more-e2e"};
    std::optional<Harness> h_;
};

TEST_F(PerfMoreE2e, ScreeningAndStatementFromTheMenu) {
    ASSERT_TRUE(to_menu());
    Harness& h = *h_;
    EXPECT_TRUE(row_has(20, "0 Items Selected]")) << h.row_text(20);
    EXPECT_TRUE(row_has(21, "[Screen Values CLEARED]")) << h.row_text(21);

    // Screening on the value now, at least 60: two of the three files pass.
    h.type("S");
    ASSERT_TRUE(h.wait_for_text("Enter Item No. 1")) << h.output();
    EXPECT_TRUE(row_has(1, "[ SCREEN FILTER SELECTIONS ]"));
    h.type("2\r");
    ASSERT_TRUE(h.wait_for_text("Enter Item No. 2"));
    h.type("\r");
    ASSERT_TRUE(h.wait_for_text("Enter Item Number (1-1)")) << h.output();
    h.type("1\r");
    ASSERT_TRUE(h.wait_for_text("Enter MINIMUM Value for VALUE NOW:"));
    h.type("60\r");
    ASSERT_TRUE(h.wait_for_text("Enter MAXIMUM Value for VALUE NOW:"));
    h.type("\r");
    ASSERT_TRUE(h.wait_for_text("Enter Item Number (1-1)"));
    EXPECT_TRUE(row_has(5, " 60 ")) << h.row_text(5);
    h.type("\r");
    ASSERT_TRUE(h.wait_for_text(" Press Key [A-V]"));
    EXPECT_TRUE(row_has(20, "1 Items Selected]")) << h.row_text(20);
    EXPECT_TRUE(row_has(21, "[Screen Values SET]")) << h.row_text(21);

    h.type("V");
    ASSERT_TRUE(h.wait_for_text(" 2 QUALIFYING FILES")) << h.output();
    h.type(" ");
    ASSERT_TRUE(h.wait_for_text("Output to Printer (Y/N)?:"));
    h.type("N");
    ASSERT_TRUE(h.wait_for_text("GENERAL MOTORS")) << h.output();
    EXPECT_TRUE(h.screen().contains("COCA-COLA"));
    EXPECT_FALSE(h.screen().contains("INTL BUSINESS MACHINE"));
    ASSERT_TRUE(h.wait_for_text("Press <SPACEBAR> to Continue"));
    h.type(" ");
    ASSERT_TRUE(h.wait_for_text(" Press Key [A-V]"));

    // The statement of the one position held.
    h.type("J");
    ASSERT_TRUE(h.wait_for_text("Change Qualifying Date (Y/N) or <Esc>:")) << h.output();
    EXPECT_TRUE(row_has(10, "920102")) << h.row_text(10);
    h.type("N");
    ASSERT_TRUE(h.wait_for_text("Output to Printer (Y/N)?:"));
    h.type("N");
    ASSERT_TRUE(h.wait_for_text("Net GAIN:")) << h.output();
    EXPECT_TRUE(h.screen().contains("  975.00")) << h.output();
    EXPECT_TRUE(h.screen().contains("OL"));
    h.type(" ");
    ASSERT_TRUE(h.wait_for_text(" Press Key [A-V]"));

    // A new run resets the limits to the range it found and keeps the item chosen.
    h.type("M");
    ASSERT_TRUE(h.wait_for_text("OK? (Y/N):")) << h.output();
    h.type("Y");
    ASSERT_TRUE(h.wait_for_text(" Press Key [A-V]"));
    EXPECT_TRUE(row_has(20, "1 Items Selected]")) << h.row_text(20);
    h.type("V");
    ASSERT_TRUE(h.wait_for_text(" 3 QUALIFYING FILES")) << h.output();
    h.type(" ");
    ASSERT_TRUE(h.wait_for_text("Output to Printer (Y/N)?:"));
    h.type("N");
    ASSERT_TRUE(h.wait_for_text("INTL BUSINESS MACHINE")) << h.output();  // cut to 21
    ASSERT_TRUE(h.wait_for_text("Press <SPACEBAR> to Continue"));
    h.type(" ");
    ASSERT_TRUE(h.wait_for_text(" Press Key [A-V]"));

    h.type("U");
    ASSERT_TRUE(h.wait_for_text("[Screen Values CLEARED]")) << h.output();
    EXPECT_TRUE(row_has(20, "1 Items Selected]"));

    h.type("\x1b");
    ASSERT_TRUE(h.wait_for_text("Are You Sure (Y/N)?:"));
    h.type("Y");
    // The database was on the program's drive: the program disk may be asked for first.
    if (h.wait_until([](const VtScreen& s) { return s.contains("Drive Letter:"); }, 3000)) {
        h.type("C");
        ASSERT_TRUE(h.wait_for_text("Enter COMPLETE Path Name"));
        h.type("\r");
    }
    const auto status = h.wait_exit();
    ASSERT_TRUE(status.has_value()) << h.output();
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(testing::slurp(dir_ / "launched"), "started\n");
}

}  // namespace
}  // namespace zq::e2e
