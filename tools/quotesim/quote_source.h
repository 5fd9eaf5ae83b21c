// The quotes the simulated service knows: from a CSV file or a native market database.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zq::quotesim {

struct Quote {
    std::string symbol;  // as requested, upper case, no trailing blanks
    int date = 0;        // YYMMDD of the quote's day; 2000s as 0YMMDD..49MMDD
    float open = 0, high = 0, low = 0, close = 0, volume = 0, open_interest = 0;
    int factor = -5;  // how its prices are written (see encode_price)
};

// A day's place in time: YYMMDD with 00-49 taken as 2000-2049.
long date_key(int yymmdd);

// CSV lines "SYMBOL,YYMMDD,OPEN,HIGH,LOW,CLOSE,VOLUME,OI[,FACTOR]" (blank lines and lines
// starting with "#" skipped). Missing prices are 0. A line that does not read raises
// std::runtime_error naming its number.
std::vector<Quote> read_csv(std::string_view text, int default_factor);

// Every data file of the database: its name as the symbol with the prices of its
// layout (volume back from hundreds), and in closes-only files each fund's set name as
// a symbol of its own with the fund's values as closes.
std::vector<Quote> read_database(const std::filesystem::path& dir, int default_factor);

// A 6-character price field: factor 0 or above, the price times 10^factor; below, the
// whole part in 6 - d digits and the fraction in d digits of 1/2^-factor (d = 1 up to
// eighths, 2 up to 64ths, 3 above).
std::string encode_price(float price, int factor);
// The first character the power of ten, the last five the digits (212345 = 1234500).
std::string encode_volume(float volume);

}  // namespace zq::quotesim
