/*
 * Builds a small stock database on disk, starts the analyzer beside it and steers it by keys to
 * its main menu. install() writes what daily_file() makes, launch() puts the running program into
 * h_, and to_menu() goes on from the settings screen, using choose_dir() for the drive screen. The
 * screen helpers read h_, so the order is install, launch, then the rest.
 */
#include "perf_fixture.h"

#include <chrono>
#include <filesystem>

#include "shared/market/database.h"
#include "shared/market/dates.h"

namespace zq::e2e {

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
        // Record n falls on 17 March 1992; with n = 120, record 1 falls on 19 November 1991.
        // Subtracting in sys_days carries the date across months and the year's end.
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

void PerfE2eTest::install(const std::function<void(market::DataFile&)>& adjust) {
    dir_.add_install_files([](const std::string& name) {
        return is_startup_file(name, 2, 10) || is_startup_file(name, 2, 11) || name == "ev2SETS" ||
               name == "ev2NOTES" || name == "STKMENUS";
    });
    dir_.map_c_drive();
    market::Database db(dir_ / "DB");
    std::filesystem::create_directory(db.dir());
    market::Catalogue cat;
    cat.names = {"IBM", "GM", "KO"};
    cat.labels = {"INTL BUSINESS MACHINES", "GENERAL MOTORS", "COCA-COLA"};
    cat.portfolio_labels = market::default_portfolio_labels();
    db.write_catalogue(cat);
    for (size_t k = 0; k < cat.names.size(); ++k) {
        // The step grows with the index: IBM stays at 50, GM ends at 50 + 119 x 0.25 = 79.75 and
        // KO at 109.50.
        auto file = daily_file(cat.names[k], 120, 50.0F, 0.25F * static_cast<float>(k));
        // Runs before both writes, so that header and records come from the same changed file.
        if (adjust) adjust(file);
        db.write_header(file);
        db.write_records(file);
    }
    dir_.add_script("zqquor", "echo started > '" + (dir_ / "launched").string() + "'");
}

Harness& PerfE2eTest::launch() {
    RunOptions o;
    o.argv = {(std::filesystem::path(ZQ_BIN_DIR) / "zqeval").string()};
    o.cwd = dir_.root();
    h_.emplace(o);
    // EXPECT rather than ASSERT, since ASSERT returns without a value and this function must
    // return a reference.
    EXPECT_TRUE(h_->wait_for_text("Enter Letter for Change")) << h_->output();
    return *h_;
}

std::string PerfE2eTest::path_shown() const {
    const std::string row = h_->row_cp437(20);
    const size_t at = row.find(":\\");
    if (at == std::string::npos) return "<no path prompt>";
    std::string path = row.substr(at + 2);
    // On an all-blank path find_last_not_of gives npos, and adding 1 wraps to 0, so the whole
    // string is erased.
    path.erase(path.find_last_not_of(' ') + 1);
    return path;
}

::testing::AssertionResult PerfE2eTest::choose_dir(const std::string& path) {
    if (!h_->wait_for_text("Drive Letter:"))
        return ::testing::AssertionFailure() << "no drive screen";
    h_->type("C");
    if (!h_->wait_for_text("Enter COMPLETE Path Name"))
        return ::testing::AssertionFailure() << "no path prompt";
    for (size_t i = 1; i <= path.size(); ++i) {
        h_->type(path.substr(i - 1, 1));
        const std::string typed = path.substr(0, i);
        if (!h_->wait_until([&](const VtScreen&) { return path_shown() == typed; }))
            return ::testing::AssertionFailure() << "path shows " << path_shown();
    }
    h_->type("\r");
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult PerfE2eTest::to_menu() {
    h_->type(" ");
    if (auto r = choose_dir("DB"); !r) return r;
    if (!h_->wait_for_text("Enter File No. 1"))
        return ::testing::AssertionFailure() << "no file prompt\n" << h_->output();
    // The three tickers take numbers 1 to 3, which makes this entry 4; it moves when install()
    // gains a ticker.
    h_->type("4\r");  // "All Files"
    // A run may ask about prior periods first.
    if (!h_->wait_until([](const VtScreen& s) {
            return s.contains("OK? (Y/N):") || s.contains(" Press Key [A-V]");
        }))
        return ::testing::AssertionFailure() << "no run, no menu\n" << h_->output();
    // Y answers the question only; with the menu already up it would arrive as a menu key.
    if (!h_->screen().contains(" Press Key [A-V]")) h_->type("Y");
    if (!h_->wait_for_text(" Press Key [A-V]"))
        return ::testing::AssertionFailure() << "no menu\n" << h_->output();
    return ::testing::AssertionSuccess();
}

}  // namespace zq::e2e
