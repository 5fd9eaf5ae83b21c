/*
 * Looks up the fixed texts of an update by numbers that count from 1. The views returned point at
 * string literals, so callers may keep them for as long as the program runs.
 */
#include "downloader/update/tables.h"

namespace zq::downloader::update {

namespace {

constexpr std::array<std::string_view, 3> kKindNames = {"Daily", "Weekly", "Monthly"};
constexpr std::array<std::string_view, kFileTypes> kTypeNames = {
    "Stock", "Option", "Commodity", "Index", "Mutual Fund", "Industry Group", "Mixed/Other"};
// Read with the same type number as kTypeNames, so both tables must keep the same order.
constexpr std::array<std::string_view, kFileTypes> kFactorTexts = {"-5", "-5", "-6 to 6", "-6 to 6",
                                                                   "2",  "2",  "-6 to 6"};
constexpr std::array<std::string_view, 7> kDayNames = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

template <size_t N>
std::string_view pick(const std::array<std::string_view, N>& table, int index) {
    // Checked before the index is shifted to count from 0; an index of 0 would otherwise wrap to a
    // huge position. Outside the table the result is an empty view.
    if (index < 1 || index > static_cast<int>(N)) return {};
    return table[static_cast<size_t>(index - 1)];
}

}  // namespace

std::string_view kind_name(int kind) {
    return pick(kKindNames, kind);
}

std::string kind_letter(int kind) {
    if (kind == kDaily) return "D";
    if (kind == kWeekly) return "W";
    return "M";
}

std::string_view file_type_name(int type) {
    return pick(kTypeNames, type);
}

std::string_view factor_text(int type) {
    return pick(kFactorTexts, type);
}

std::string_view day_name(int index) {
    return pick(kDayNames, index);
}

std::string_view month_name(int month) {
    return pick(kMonthNames, month);
}

}  // namespace zq::downloader::update
