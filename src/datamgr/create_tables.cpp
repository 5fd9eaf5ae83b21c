/*
 * Supplies the set lists, letter codes and screen texts used when data files are created. The
 * letter and price functions turn a 1-based index into a result by plain arithmetic, and
 * check_range rejects an index outside the table before it is used. suffix_tables prints what
 * those same functions return, so a change to a code shows on the help screens too. Nothing is
 * remembered between calls: the screen functions work through the Ui they are given, and
 * text_prompt hands its answer back to the caller.
 */
#include "datamgr/create_tables.h"

#include <array>

#include "platform/error.h"
#include "shared/market/data_file.h"
#include "shared/number.h"

namespace zq::datamgr::create {

namespace {

constexpr std::array<std::string_view, 12> kMonths = {
    "JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
    "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

// Both bounds are allowed values: for a month 1 and 12 pass, while 0 and 13 raise the error. Each
// caller runs it before doing arithmetic or a lookup with the index.
void check_range(int value, int low, int high) {
    if (value < low || value > high) raise(err::kIllegalFunctionCall, "suffix table index");
}

// num::str is given a float here. The strike prices end at 300, far below 2^24, up to which a
// float holds every whole number exactly.
std::string number(int v) {
    return num::str(static_cast<float>(v));
}

}  // namespace

std::string_view choice_word(StockChoice choice) {
    switch (choice) {
        case StockChoice::kStock:
            return "Stock";
        case StockChoice::kOption:
            return "Option";
        case StockChoice::kStockWithOpen:
            return "Stock w/OPEN";
        case StockChoice::kNone:
            break;
    }
    // Reached for kNone and for a number cast to StockChoice that matches no enumerator.
    return "";
}

std::vector<std::string> fixed_set_names(int type, StockChoice choice) {
    // Type 3 gets the seven sets whatever the choice is; types 2 and 5 get them only with an open.
    if (type == 3 || (stock_types(type) && choice == StockChoice::kStockWithOpen)) {
        return {"YYMMDD", "OPEN", "HIGH", "LOW", "CLOSE", "VOL", "O/I"};
    }
    if (stock_types(type) && choice == StockChoice::kOption) {
        return {"YYMMDD", "HIGH", "LOW", "CLOSE", "VOL", "O/I"};
    }
    // Both kStock and kNone end here for types 2 and 5, so a choice that was never made gives the
    // plain stock layout.
    if (stock_types(type)) return {"YYMMDD", "HIGH", "LOW", "CLOSE", "VOL"};
    return {};
}

char call_letter(int month) {
    check_range(month, 1, 12);
    return static_cast<char>('A' + month - 1);
}

char put_letter(int month) {
    check_range(month, 1, 12);
    // Puts start right after the last call letter, so one letter tells both month and kind:
    // December is 'L' as a call and 'X' as a put.
    return static_cast<char>('M' + month - 1);
}

std::string_view month_name(int month) {
    check_range(month, 1, 12);
    // The check has to come first: month 0 would give -1, which the cast turns into a huge index.
    return kMonths[static_cast<size_t>(month - 1)];
}

char strike_letter(int i) {
    check_range(i, 1, kStrikeLetters);
    return static_cast<char>('A' + i - 1);
}

int strike_price(int i, int band) {
    check_range(i, 1, kStrikeLetters);
    check_range(band, 0, 2);
    // The bands join without a gap: letter 20 in band 0 is 100, letter 1 in band 1 is 5 + 100 =
    // 105, and letter 20 in band 2 is 300.
    return 5 * i + 100 * band;
}

std::string name_chars_line() {
    return "Characters:  " + std::string(market::kNameChars);
}

int file_limit(bool root_dir) {
    return root_dir ? market::kMaxFilesInRoot : market::kMaxFiles;
}

void naming_help(ui::Ui& ui, int type) {
    if (closes_only(type)) {
        // closes_only has let through just types 1 and 4, so false means type 4 here.
        const bool market_data = type == 1;
        const std::string group = market_data ? "industry groups" : "a family of funds";
        const std::array<std::string, 6> lines = {
            "NOTE: The file name can be any DOS-Compatible name.  It",
            "should contain the 'CF' value (see Dial/Data listings),",
            "as the last character(s), normally a value of 2, eg: NAME2.",
            "All Tickers should have the same 'CF' value, and you may",
            "enter from one to nine Tickers.  For example, a file that",
            "contains tickers for " + group + " could be named",
        };
        // The six lines fill rows 17 to 22, which leaves row 23 for the example name that differs
        // by type.
        for (size_t i = 0; i < lines.size(); ++i) {
            ui.write(lines[i], 17 + static_cast<int>(i), 10);
        }
        ui.write(market_data ? "'AGROUP2'.  Additional files could be named 'BGROUP2, etc."
                             : "'VLFUNDS2'.  Additional files could be named 'FIDFNDS2' etc.",
                 23, 10);
        ui.box_single(16, 9, 24, 71);
    } else if (type == 2) {
        ui.centre("Check the Dial/Data listing for Option or Index Ticker symbols.", 22);
        ui.centre("Note: For a Dial/Data Index the '*' needs to be changed to the Price Factor.",
                  23);
        ui.centre("(Example: '*OEX' => '2OEX')", 24);
    } else if (type == 3) {
        ui.centre("Check the Dial/Data listing for Commodity symbols and factors.", 18);
        ui.centre("A Commodity File Name = Symbol + 2-digit Month + 2-digit Year", 19);
        ui.centre("or Symbol + 1599 for CASH or + 1600 for Nearest Contract.", 20);
        ui.centre("Finally, for a Dial/Data Commodity, append the 'Price Factor' and NO spaces.",
                  22);
        ui.centre("Examples: Nearest Soybeans = 'S1600-3', Cash Gold = 'GC15992'", 23);
        ui.centre("(See Dial/Data Listing for Conversion Factors)", 24);
    }
}

void suffix_tables(ui::Ui& ui) {
    ui.title_box(" Expiration Months ");
    const auto inverse_at = [&](std::string_view text, int row, int col) {
        ui.inverse();
        ui.write(text, row, col);
    };
    inverse_at("CALLS", 6, 27);
    inverse_at("MONTH", 6, 38);
    inverse_at("PUTS", 6, 49);
    // January lands on row 8 and December on row 19, below the headings on row 6.
    for (int m = 1; m <= 12; ++m) {
        ui.write(std::string("<") + call_letter(m) + ">", m + 7, 28);
        ui.write(month_name(m), m + 7, 37);
        ui.write(std::string("<") + put_letter(m) + ">", m + 7, 50);
    }
    ui.status("Press <SPACEBAR> to Continue");
    // The key is not examined, so whichever one key_tone returns moves on to the next screen.
    ui.key_tone();

    ui.clear();
    inverse_at(" LETTER ", 1, 22);
    inverse_at(" OPTION STRIKING PRICE ", 1, 36);
    // Twenty letters take rows 3 to 22; a larger kStrikeLetters would run on towards the bottom of
    // the screen.
    for (int i = 1; i <= kStrikeLetters; ++i) {
        const int row = i + 2;
        ui.write(std::string("<") + strike_letter(i) + ">", row, 25);
        ui.write(number(strike_price(i, 0)), row, 34);
        ui.write("-", row, 39);
        ui.write(number(strike_price(i, 1)), row, 41);
        ui.write("-", row, 47);
        ui.write(number(strike_price(i, 2)) + " -  ETC.", row, 49);
    }
    ui.status("Press <SPACEBAR> to Continue");
    ui.key_tone();
}

std::string text_prompt(ui::Ui& ui, std::string_view item, std::string_view value, int limit,
                        const std::function<void()>& first_extra) {
    bool first = true;
    for (;;) {
        ui.clear();
        // An empty std::function tests false; calling one would throw std::bad_function_call,
        // hence the test.
        if (first && first_extra) first_extra();
        first = false;
        ui.title_bar(item, 1);
        ui.centre(value, 5);
        ui.centre("Enter New " + std::string(item), 8);
        ui.centre("(Limit to" + number(limit) + " Characters)", 10);
        ui.locate(13, 21);
        ui.show_cursor(true);
        ui.print(std::string(item) + ": ");
        ui::LineResult entry = ui.line_entry();
        ui.show_cursor(false);
        // An entry of exactly limit characters is accepted, and so is an empty one, which the
        // caller has to handle. limit must not be negative, because the cast would make it a huge
        // number.
        if (entry.text.size() <= static_cast<size_t>(limit)) return entry.text;
        ui.beep();
    }
}

}  // namespace zq::datamgr::create
