// What an update asks the quote service for: the request symbol, match key and price
// factor of each chosen file, the request lines, the kind of data a file holds, the
// number of quotes to expect, and the date checks and forms the requests use.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zq::downloader::update {

// A chosen file as the update knows it before the session.
struct ChosenFile {
    int position = 0;  // catalogue index, from 1
    std::string name;
    int f = 0;                       // data sets, the date included
    int n = 0;                       // records
    float first_date = 0;            // of record 1; 0 without records
    float last_date = 0;             // of record N; 0 without records
    std::vector<float> last_record;  // F values of record N; empty without records
    std::vector<std::string> funds;  // set names 2 to F ("Closes Only")
    float start_date = 0;            // the last date, or the one the user entered
    // Set by the request rules.
    std::string symbol;  // 8 characters ("Full Quotes")
    std::string key;     // its first 7, as quote lines carry it
    int factor = 0;
};

struct Symbol {
    std::string symbol;  // padded to 8
    int factor = 0;
    std::string key() const { return symbol.substr(0, 7); }
};

// The request symbol and price factor of a file in "Full Quotes" mode, from its name
// (at most 8 characters) and data sets: "#" names, commodity contracts ("SB8703-2"),
// names carrying their factor in front ("2XYZ", "*DWIX"), names of 6 or 7 characters
// split around blanks, anything else as it is.
Symbol full_quotes_symbol(std::string_view name, int f, int processing_factor);

// The price factor of a file in "Closes Only" mode: the processing factor, or the digit
// the name ends in, or the negative number of its last two characters ("-3").
int closes_only_factor(std::string_view name, int processing_factor);

// A symbol padded (or cut) to 8 characters.
std::string padded_symbol(std::string_view symbol);

// A stored date as the requests write it: MM/DD/YY.
std::string request_date(float date);
// "(" + symbol + kind letter + ")" + " " + start + " " + end.
std::string request_line(std::string_view symbol8, int kind, float start, float end);

// The request lines of the chosen files in order: one per file ("Full Quotes"), or one
// per fund symbol ("Closes Only"). A start of 0, or a single day, asks from the end date.
std::vector<std::string> request_lines(const std::vector<ChosenFile>& files, bool closes_only,
                                       int kind, bool single_day, float end);

// The kind of data a file's record spacing shows: the average days between its first
// and last record, 1 (up to 3), 2 (up to 10), 3 (up to 50), 4 (up to 200), else 5.
int detect_kind(float first_date, float last_date, int n);

// The quotes an update should bring, and whether that figure is checked against the
// capacity.
struct Estimate {
    long quotes = 0;
    bool checked = false;
};
Estimate estimate_quotes(const std::vector<ChosenFile>& files, bool closes_only, int kind,
                         bool single_day, float earliest_start, float end);

// A start date as typed: six characters, month 1-12, day 1-31. The stored date, or
// nothing.
std::optional<float> start_date_of(std::string_view text);
// The digits of a stored date as the screens show it (YYMMDD for the 1900s).
std::string date_text(float date);

}  // namespace zq::downloader::update
