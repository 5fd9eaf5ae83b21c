// The chart analyzer's end-to-end tests: an installation of data type 2 with the
// program's own files, one ticker in the database C:\DB, a stand-in launcher that leaves
// the file "launched", and the way from the start to the main menu with the ticker loaded.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "harness.h"
#include "installation.h"
#include "shared/market/data_file.h"

namespace zq::e2e {

// High, low and close of record r of a test ticker.
struct Hlc {
    float high;
    float low;
    float close;
};

// A ticker of five fields (date, high, low, close, volume 1000 r): `n` daily records from
// 1 April 1992 (thirty days a month), prices from `prices`.
market::DataFile hlcv_ticker(const std::string& name, int n,
                             const std::function<Hlc(int r)>& prices);

class ChartE2eTest : public ::testing::Test {
  protected:
    explicit ChartE2eTest(const char* prefix) : dir_(prefix) {}

    // The installation with `ticker` as file 1 of C:\DB, `label` its catalogue label.
    void install(const market::DataFile& ticker,
                 const std::string& label = "INTL BUSINESS MACHINES");
    // zqplot started in the installation; `pictures` shows charts as half blocks, whose
    // text a test can read.
    Harness& launch(bool pictures = false);
    // Drive C:, the path DB (a key at a time: the path editor empties the keyboard buffer
    // before each key), file 1, the window key and the default start record.
    ::testing::AssertionResult load_ticker(const std::string& name, char window = '1');
    // Esc, "Y" on the main menu: the program ends well and the stand-in launcher ran.
    ::testing::AssertionResult quit_to_launcher();

    Installation dir_;
    std::optional<Harness> h_;
};

}  // namespace zq::e2e
