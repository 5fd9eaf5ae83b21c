/*
 * Builds the ground the chart tests stand on and drives the program through the steps they share.
 * hlcv_ticker makes a data file in memory, and install writes it into a temporary installation as
 * the only entry of a database, beside a script in place of the launcher. After that launch starts
 * zqplot, load_ticker answers its prompts up to the main menu, and quit_to_launcher leaves it and
 * looks for the script's mark. The calls depend on this order, because they share the installation
 * and the running program held by the fixture.
 */
#include "chart_fixture.h"

#include "shared/market/database.h"
#include "test_support.h"

namespace zq::e2e {

market::DataFile hlcv_ticker(const std::string& name, int n,
                             const std::function<Hlc(int r)>& prices) {
    market::DataFile file;
    file.name = name;
    file.f = 5;
    file.n = n;
    file.set_names = {"YYMMDD", "HIGH", "LOW", "CLOSE", "VOL"};
    for (const auto& s : file.set_names) file.set_labels.push_back(name + " - " + s);
    file.items.fill("0");
    // Records count from 1, so index 0 of each field stays untouched.
    for (int r = 1; r <= n; ++r) {
        // Record 30 is 30 April, record 31 is 1 May and record 100 is 10 July, stored as 920710.
        // Up to 270 records stay within December.
        const int month = 4 + (r - 1) / 30, day = 1 + (r - 1) % 30;
        const auto i = static_cast<size_t>(r);
        const Hlc p = prices(r);
        file.v[0][i] = static_cast<float>(920000 + month * 100 + day);
        file.v[1][i] = p.high;
        file.v[2][i] = p.low;
        file.v[3][i] = p.close;
        file.v[4][i] = static_cast<float>(1000 * r);
    }
    // Comes after the loop, when the dates are in place.
    file.compute_weekdays();
    return file;
}

void ChartE2eTest::install(const market::DataFile& ticker, const std::string& label) {
    dir_.add_install_files([](const std::string& name) {
        const bool help = name.starts_with("QUOR2-") && name.ends_with(".DOC");
        const bool own =
            name.ends_with("2SETS") || name == "a2KOLORS" || name == "a2MENUS" || name == "a2help";
        // Picks the files to copy by name; QUORDATA is then written anew below with data type 2.
        return help || own || name == "QUORDATA" || name == "COLORS";
    });
    testing::put_file(dir_ / "QUORDATA", " 2 \r\nSTOCKS/OPTIONS\r\n");
    dir_.map_c_drive();
    market::Database db(dir_.dir("DB"));
    market::Catalogue cat;
    // Name and label share position 0, which makes the ticker file 1, the number load_ticker
    // types.
    cat.names = {ticker.name};
    cat.labels = {label};
    cat.portfolio_labels = market::default_portfolio_labels();
    db.write_catalogue(cat);
    db.write_header(ticker);
    db.write_records(ticker);
    // The script leaves the word "started" and a line feed in the file that quit_to_launcher
    // compares.
    dir_.add_script("zqquor", "echo started > '" + (dir_ / "launched").string() + "'");
}

Harness& ChartE2eTest::launch(bool pictures) {
    RunOptions o;
    o.argv = {(std::filesystem::path(ZQ_BIN_DIR) / "zqplot").string()};
    o.cwd = dir_.root();
    // An adapter set in the tester's own environment must not change the screens the tests expect.
    o.unset_env = {"ZQ_ADAPTER"};
    if (pictures) o.env["ZQ_GRAPHICS"] = "blocks";
    // A second launch destroys the earlier Harness, so references returned before become invalid.
    h_.emplace(o);
    return *h_;
}

::testing::AssertionResult ChartE2eTest::load_ticker(const std::string& name, char window) {
    // Needs a launch before it, since h_ is empty until then.
    Harness& h = *h_;
    auto fail = [&](const char* what) {
        return ::testing::AssertionFailure() << what << "\n" << h.output();
    };
    if (!h.wait_for_text("Drive Letter:")) return fail("no drive prompt");
    h.type("C");
    if (!h.wait_for_text("Enter COMPLETE Path Name")) return fail("no path prompt");
    // Types one key per turn, "D" and then "B", and waits for the screen to show it. The path
    // editor flushes the keyboard before each read, so a key sent too early would be lost.
    for (const std::string typed : {"D", "DB"}) {
        h.type(typed.substr(typed.size() - 1));
        const std::string want = ":\\" + typed;
        if (!h.wait_until([&](const VtScreen&) {
                const std::string row = h.row_text(20);
                // The path must be followed by a blank or the row's end, so a longer path
                // beginning the same way does not pass.
                return row.find(want + " ") != std::string::npos || row.ends_with(want);
            }))
            return fail("path not typed");
    }
    h.type("\r");
    if (!h.wait_for_text("Enter Number of File:")) return fail("no file prompt");
    h.type("1\r");
    if (!h.wait_for_text("Select Maximum for Plotting:")) return fail("no window screen");
    h.type(std::string(1, window));
    if (!h.wait_for_text("Start Record:")) return fail("no start prompt");
    h.type("\r");
    if (!h.wait_for_text("Current Ticker: " + name)) return fail("no main menu");
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ChartE2eTest::quit_to_launcher() {
    Harness& h = *h_;
    h.type("\x1b");
    if (!h.wait_for_text("Are You Sure (Y/N)?:"))
        return ::testing::AssertionFailure() << "no quit question\n" << h.output();
    h.type("Y");
    // The mark is read only after the program has ended, when the script has had its turn.
    const auto status = h.wait_exit();
    if (!status || !status->exited || status->code != 0)
        return ::testing::AssertionFailure() << "did not end well\n" << h.output();
    if (testing::slurp(dir_ / "launched") != "started\n")
        return ::testing::AssertionFailure() << "the launcher was not started";
    return ::testing::AssertionSuccess();
}

}  // namespace zq::e2e
