// The performance analyzer's end-to-end tests: an installation of data type 2 with the
// program's own files, the database C:\DB of three climbing tickers (IBM, GM, KO), a
// stand-in launcher that leaves the file "launched", and the way from the settings
// screen through a run over all files to the main menu.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "harness.h"
#include "installation.h"
#include "shared/market/data_file.h"

namespace zq::e2e {

// A DHLCV file of `n` records, one a calendar day up to 17 March 1992, closing at
// `first` and climbing by `step` a record.
market::DataFile daily_file(const std::string& name, int n, float first, float step);

class PerfE2eTest : public ::testing::Test {
  protected:
    explicit PerfE2eTest(const char* prefix) : dir_(prefix) {}

    // The installation; `adjust` may change each ticker before it is written.
    void install(const std::function<void(market::DataFile&)>& adjust = {});
    // zqeval started, on its settings screen.
    Harness& launch();
    // The path after the drive on row 20.
    std::string path_shown() const;
    // Drive C: and `path` on the drive screen. The path editor empties the keyboard
    // buffer before every key, so each key waits for the one before.
    ::testing::AssertionResult choose_dir(const std::string& path);
    // From the settings screen: database DB, all of its files, a run, the menu.
    ::testing::AssertionResult to_menu();

    Installation dir_;
    std::optional<Harness> h_;
};

}  // namespace zq::e2e
