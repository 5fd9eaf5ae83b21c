#include "shared/market/data_file.h"

#include "shared/market/dates.h"

namespace zq::market {

namespace {
char upper_ascii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
}  // namespace

bool valid_name(std::string_view name) {
    if (name.empty() || name.size() > static_cast<size_t>(kMaxNameLength)) return false;
    for (char c : name) {
        if (kNameChars.find(upper_ascii(c)) == std::string_view::npos) return false;
    }
    return true;
}

std::string upper_name(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = upper_ascii(c);
    return out;
}

const PortfolioTexts& default_portfolio_labels() {
    static const PortfolioTexts kLabels = {
        "",           "ASSETS",   "LIABILITIES", "CASH",         "DEBT",
        "SALES",      "DIVIDEND", "EARNINGS",    "TOTAL COMMON", "BOOK VALUE",
        "SHARES",     "BUY DATE", "BUY PRICE",   "COMMISSIONS",  "SELL DATE",
        "SELL PRICE", "OPTIONAL", "OPTIONAL",    "OPTIONAL",
    };
    return kLabels;
}

const PortfolioTexts& portfolio_descriptions() {
    static const PortfolioTexts kDescriptions = {
        "",
        "Current assets (1 year-$M)",
        "Current liabilities (1 year-$M)",
        "Includes cash and securities-$M",
        "Long term debt ( > 1 year-$M)",
        "Total Annual Sales-$M",
        "Annual dividend per share",
        "Earnings per share",
        "Common shares (Millions)",
        "Indicated value per share",
        "Number of shares purchased",
        "Date purchased (YYMMDD)",
        "Purchase price per share",
        "Costs of transactions",
        "Sell or Target Date",
        "Sell or Target Price",
        "User entry",
        "User entry",
        "User entry",
    };
    return kDescriptions;
}

std::string default_set_label(std::string_view file_name, std::string_view set_name) {
    std::string label(file_name);
    label += " - ";
    label += set_name;
    return label;
}

void DataFile::compute_weekdays() {
    weekday[0] = 0;
    for (int r = 1; r <= n && r <= kMaxRecords; ++r) {
        weekday[static_cast<size_t>(r)] = static_cast<int16_t>(weekday_index(date(r)));
    }
}

}  // namespace zq::market
