// The real zqplot under a pseudo-terminal with the half-block picture: the chart reached
// from main-menu item [1] through the settings screen, its command line on the picture,
// and M back to the text menu as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "harness.h"
#include "installation.h"
#include "shared/market/database.h"

namespace zq::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kProgram = fs::path(ZQ_BIN_DIR) / "zqplot";

// TEST: five fields, 100 daily records from 1 April 1992.
market::DataFile test_file() {
    market::DataFile file;
    file.name = "TEST";
    file.f = 5;
    file.n = 100;
    file.set_names = {"YYMMDD", "HIGH", "LOW", "CLOSE", "VOL"};
    for (const auto& s : file.set_names) file.set_labels.push_back("TEST - " + s);
    file.items.fill("0");
    for (int r = 1; r <= file.n; ++r) {
        const int month = 4 + (r - 1) / 30, day = 1 + (r - 1) % 30;
        const auto i = static_cast<size_t>(r);
        file.v[0][i] = static_cast<float>(920000 + month * 100 + day);
        file.v[1][i] = static_cast<float>(100 + r % 7);
        file.v[2][i] = static_cast<float>(95 + r % 5);
        file.v[3][i] = static_cast<float>(98 + r % 6);
        file.v[4][i] = static_cast<float>(1000 * r);
    }
    file.compute_weekdays();
    return file;
}

class ChartEngineE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_.add_install_files([](const std::string& name) {
            const bool help = name.starts_with("QUOR2-") && name.ends_with(".DOC");
            const bool own = name.ends_with("2SETS") || name == "a2KOLORS" || name == "a2MENUS" ||
                             name == "a2help";
            return help || own || name == "QUORDATA" || name == "COLORS";
        });
        testing::put_file(dir_ / "QUORDATA", " 2 \r\nSTOCKS/OPTIONS\r\n");
        dir_.map_c_drive();
        market::Database db(dir_.dir("DB"));
        market::Catalogue cat;
        cat.names = {"TEST"};
        cat.labels = {"TEST FILE"};
        cat.portfolio_labels = market::default_portfolio_labels();
        db.write_catalogue(cat);
        db.write_header(test_file());
        db.write_records(test_file());
    }

    Harness& launch() {
        RunOptions o;
        o.argv = {kProgram.string()};
        o.cwd = dir_.root();
        o.unset_env = {"ZQ_ADAPTER"};
        o.env["ZQ_GRAPHICS"] = "blocks";
        h_.emplace(o);
        return *h_;
    }

    ::testing::AssertionResult to_main_menu() {
        Harness& h = *h_;
        if (!h.wait_for_text("Drive Letter:")) return ::testing::AssertionFailure() << "no drive";
        h.type("C");
        if (!h.wait_for_text("Enter COMPLETE Path Name"))
            return ::testing::AssertionFailure() << "no path prompt";
        h.type("D");
        if (!h.wait_until([&](const VtScreen&) {
                return h.row_text(20).find(":\\D ") != std::string::npos ||
                       h.row_text(20).ends_with(":\\D");
            }))
            return ::testing::AssertionFailure() << "path " << h.row_text(20);
        h.type("B");
        if (!h.wait_until(
                [&](const VtScreen&) { return h.row_text(20).find(":\\DB") != std::string::npos; }))
            return ::testing::AssertionFailure() << "path " << h.row_text(20);
        h.type("\r");
        if (!h.wait_for_text("Enter Number of File:"))
            return ::testing::AssertionFailure() << "no file prompt";
        h.type("1\r");
        if (!h.wait_for_text("Select Maximum for Plotting:"))
            return ::testing::AssertionFailure() << "no window screen";
        h.type("1");
        if (!h.wait_for_text("Start Record:")) return ::testing::AssertionFailure() << "no start";
        h.type("\r");
        if (!h.wait_for_text("Current Ticker: TEST"))
            return ::testing::AssertionFailure() << "no main menu";
        return ::testing::AssertionSuccess();
    }

    std::string screen() const {
        std::string s;
        for (int r = 1; r <= 25; ++r) s += h_->row_text(r) + "\n";
        return s;
    }
    // The screen without row 4, whose clock runs: each cell's character and colours.
    std::string without_clock() const {
        std::string s;
        for (int r = 1; r <= 25; ++r) {
            if (r == 4) continue;
            for (int c = 1; c <= 80; ++c) {
                // A blank shows only its background: the terminal may keep any
                // foreground or blink on it.
                const CellView cell = h_->cell(r, c);
                const bool blank = cell.utf8 == " ";
                s += cell.utf8 + "/" + (blank ? "" : std::to_string(cell.fg)) + "/" +
                     std::to_string(cell.bg) + (cell.blink && !blank ? "b" : "") +
                     (cell.reverse ? "r" : "") + " ";
            }
            s += "\n";
        }
        return s;
    }

    Installation dir_{"zqplot-engine-e2e"};
    std::optional<Harness> h_;
};

TEST_F(ChartEngineE2e, ChartFromTheMenuAndBackToTheTextMenu) {
    Harness& h = launch();
    ASSERT_TRUE(to_main_menu()) << h.output();
    const std::string menu = without_clock();

    h.type("1");
    ASSERT_TRUE(h.wait_for_text("Change Settings")) << screen();
    ASSERT_TRUE(h.wait_for_text("Type Letter for Change")) << screen();
    h.type("\r");
    // The picture's text comes as characters: the title and the command line.
    ASSERT_TRUE(h.wait_for_text("M>enu A>verage")) << screen();
    EXPECT_TRUE(h.wait_for_text("QUOR Plot Program")) << screen();
    EXPECT_EQ(screen().find("Current Ticker"), std::string::npos) << screen();

    // An average, its legend in the status row.
    h.type("A");
    ASSERT_TRUE(h.wait_for_text("Plot (1 or 2)?")) << screen();
    h.type("1");
    ASSERT_TRUE(h.wait_for_text("Enter Number of Periods (2-70)")) << screen();
    h.type("10\r");
    ASSERT_TRUE(h.wait_for_text("Shift Average Left (0-9)")) << screen();
    h.type("0\r");
    ASSERT_TRUE(h.wait_for_text("(1A10)")) << screen();

    h.type("M");
    ASSERT_TRUE(h.wait_for_text("Current Ticker: TEST")) << screen();
    const bool same = h.wait_until([&](const VtScreen&) { return without_clock() == menu; });
    ASSERT_TRUE(same) << screen();
}

}  // namespace
}  // namespace zq::e2e
