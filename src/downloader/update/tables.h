// The fixed texts of an update: kinds of data and their request letters, the file types
// of the data-type question with their price-factor texts, day and month names.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zq::downloader::update {

// Record spacing found in a file: 1 Daily, 2 Weekly, 3 Monthly; 4 and 5 are wider still
// and have no name.
constexpr int kDaily = 1;
constexpr int kWeekly = 2;
constexpr int kMonthly = 3;
constexpr int kWidest = 5;

// "Daily", "Weekly", "Monthly"; "" for 4, 5 and anything else.
std::string_view kind_name(int kind);
// The letter a request carries: "D", "W", "M". Records spaced wider than monthly are
// asked for as monthly quotes, the widest spacing the service serves.
std::string kind_letter(int kind);

constexpr int kFileTypes = 7;
// 1 "Stock" .. 7 "Mixed/Other"; "" outside 1-7.
std::string_view file_type_name(int type);
// The factor text shown beside each type: "-5", "-5", "-6 to 6", ...
std::string_view factor_text(int type);

// 1 "Monday" .. 7 "Sunday"; "" otherwise.
std::string_view day_name(int index);
// 1 "January" .. 12 "December"; "" otherwise.
std::string_view month_name(int month);

}  // namespace zq::downloader::update
