// What creating a data file and the file-maintenance tasks share: the kinds of file a
// data type can get and their set names, the option suffix letters of the quote
// service, the naming help per data type, the line of allowed name characters and the
// text prompt screen.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "datamgr/datamgr.h"

namespace zq::datamgr::create {

// The stock/option choice of data types 2 and 5, kept as its old number.
enum class StockChoice : int {
    kNone = 0,  // data types 1, 3 and 4
    kStock = 1,
    kOption = 2,
    kStockWithOpen = 3,
};

// "Stock", "Option", "Stock w/OPEN" ("" for kNone).
std::string_view choice_word(StockChoice choice);

// The set names of a new file of data type `type` (1-5) with a fixed layout: DOHLCVO/I
// for type 3 and stocks with an open, DHLCV for stocks, DHLCVO/I for options. Empty for
// the closes-only types 1 and 4, whose tickers the user types.
std::vector<std::string> fixed_set_names(int type, StockChoice choice);
// Types 1 and 4 keep closes only, one to nine tickers.
inline bool closes_only(int type) {
    return type == 1 || type == 4;
}
// Types 2 and 5 choose stock, stock with open or option first.
inline bool stock_types(int type) {
    return type == 2 || type == 5;
}

// Option suffix letters: the expiration month (calls "A"-"L", puts "M"-"X" for
// January-December) and the striking price ("A"-"T" for 5, 10, ... 100, and the same
// letters for 100 and 200 more).
inline constexpr int kStrikeLetters = 20;
char call_letter(int month);             // 1..12
char put_letter(int month);              // 1..12
std::string_view month_name(int month);  // "JANUARY" .. "DECEMBER"
char strike_letter(int i);               // 1..20
// The price letter i stands for in band 0, 1 or 2: 5i, 5i + 100, 5i + 200.
int strike_price(int i, int band);

// "Characters:  " and the characters a data file name may hold.
std::string name_chars_line();
// The most files a database can hold: 55 in the root directory of a drive, else 255.
int file_limit(bool root_dir);

// The naming help below the name prompt for data type `type`, drawn on the cleared
// screen (type 5 has none).
void naming_help(ui::Ui& ui, int type);
// The option suffix tables, two screens with a key after each.
void suffix_tables(ui::Ui& ui);

// The text prompt screen: title bar `item`, the value `value` on row 5, "Enter New " +
// item, the limit, and a line entry after item + ": " at row 13, column 21. An entry
// longer than `limit` beeps and the screen is drawn again. `first_extra` draws on the
// cleared screen before the first drawing only (the naming help).
std::string text_prompt(ui::Ui& ui, std::string_view item, std::string_view value, int limit,
                        const std::function<void()>& first_extra = {});

}  // namespace zq::datamgr::create
