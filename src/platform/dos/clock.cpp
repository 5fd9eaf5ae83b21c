/*
 * Gives the programs a date and time of their own: the host's clock plus an offset in seconds that
 * is kept in a file, so setting the date leaves the host's clock alone. New text is parsed onto
 * the current date and time, turned into an offset, written to the file and only then used. Text
 * that does not parse raises an error before anything changes. A second clock stands still until
 * it is advanced by hand.
 */
#include "platform/dos/clock.h"

#include <charconv>
#include <ctime>

#include "platform/dos/dos.h"
#include "platform/dos/files.h"
#include "platform/error.h"

namespace zq::platform {

namespace {

using std::chrono::system_clock;

// No offset beyond the dates the system accepts (1980-2099) can be set, so anything
// larger in the file is garbage.
constexpr long long kMaxOffsetS = 200LL * 366 * 24 * 3600;

std::string two(int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() &&
           (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Reads 1 to max_digits decimal digits; false when there are none.
bool take_number(std::string_view& s, size_t max_digits, int& value, size_t& digits) {
    digits = 0;
    value = 0;
    // The digit limit keeps value from overflowing and leaves extra digits for the caller's next
    // test: "123-1-1990" yields 12, and the "3" is then refused as a separator.
    while (digits < s.size() && digits < max_digits && s[digits] >= '0' && s[digits] <= '9')
        value = value * 10 + (s[digits++] - '0');
    s.remove_prefix(digits);
    return digits > 0;
}

bool take_separator(std::string_view& s, std::string_view allowed) {
    if (s.empty() || allowed.find(s.front()) == std::string_view::npos) return false;
    s.remove_prefix(1);
    return true;
}

[[noreturn]] void refuse(std::string_view text) {
    raise(err::kIllegalFunctionCall, std::string(text));
}

// The month must already be 1 to 12, as it indexes the table. 2000 is a leap year by the 400 rule.
int days_in_month(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

long long host_seconds() {
    return std::chrono::floor<std::chrono::seconds>(system_clock::now().time_since_epoch()).count();
}

// An unusable file counts as offset 0, so the clock then shows the host's time: missing, empty,
// not a number, or out of range.
long long read_offset(const std::filesystem::path& file) {
    std::string text;
    try {
        text = read_file(file);
    } catch (const Error&) {
        return 0;
    }
    std::string_view s = trim(text);
    long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be the number: "120x" is rejected, not read as 120.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return 0;
    if (v > kMaxOffsetS || v < -kMaxOffsetS) return 0;
    return v;
}

}  // namespace

std::string date_text(const DateTime& t) {
    return two(t.month) + "-" + two(t.day) + "-" + std::to_string(t.year);
}

std::string time_text(const DateTime& t) {
    return two(t.hour) + ":" + two(t.minute) + ":" + two(t.second);
}

DateTime parse_date(std::string_view text, const DateTime& base) {
    std::string_view s = trim(text);
    int month = 0, day = 0, year = 0;
    size_t digits = 0, year_digits = 0;
    // The tests run left to right, each taking its part off the front of s, so their order is the
    // format: month, day, year, then nothing more.
    if (!take_number(s, 2, month, digits) || !take_separator(s, "-/") ||
        !take_number(s, 2, day, digits) || !take_separator(s, "-/") ||
        !take_number(s, 4, year, year_digits) || !s.empty())
        refuse(text);
    // Two digits mean 1980 to 2079: "80" is 1980 and "79" is 2079. Years of one or three digits
    // are refused.
    if (year_digits == 2)
        year += year >= 80 ? 1900 : 2000;
    else if (year_digits != 4)
        refuse(text);
    // The month is checked before days_in_month() is called with it.
    if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1 ||
        day > days_in_month(year, month))
        refuse(text);
    // The time of day comes from base, so setting the date keeps it.
    DateTime t = base;
    t.year = year;
    t.month = month;
    t.day = day;
    return t;
}

DateTime parse_time(std::string_view text, const DateTime& base) {
    std::string_view s = trim(text);
    int hour = 0, minute = 0, second = 0, hundredths = 0;
    size_t digits = 0;
    if (!take_number(s, 2, hour, digits) || !take_separator(s, ":") ||
        !take_number(s, 2, minute, digits))
        refuse(text);
    // Seconds are optional, and "14:30" sets them to 0 rather than keeping those of base.
    // Hundredths are checked but dropped: "9:05:07.50" gives 9:05:07, while "9:05:07." is refused.
    if (take_separator(s, ":")) {
        if (!take_number(s, 2, second, digits)) refuse(text);
        // The system prints hundredths after the seconds and reads them back too.
        if (take_separator(s, ".") && !take_number(s, 2, hundredths, digits)) refuse(text);
    }
    if (!s.empty() || hour > 23 || minute > 59 || second > 59) refuse(text);
    DateTime t = base;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    return t;
}

// The offset is read through the member offset_file_, which must therefore be declared before
// offset_s_: members are initialised in declaration order.
SuiteClock::SuiteClock(std::filesystem::path offset_file)
    : offset_file_(std::move(offset_file)), offset_s_(read_offset(offset_file_)) {}

SuiteClock SuiteClock::in_program_dir(const std::filesystem::path& dir) {
    // Uses an existing file in whatever case it is spelled, so that saving does not create a
    // second one beside it.
    auto found = find_entry_nocase(dir, kClockOffsetFileName);
    return SuiteClock(found ? *found : dir / std::string(kClockOffsetFileName));
}

DateTime SuiteClock::now() const {
    // The offset is added before the conversion to local time, so the daylight saving rules of the
    // shifted date apply.
    std::time_t t = static_cast<std::time_t>(host_seconds() + offset_s_);
    std::tm tm{};
    localtime_r(&t, &tm);
    return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

int SuiteClock::ms_to_next_second() const {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  system_clock::now().time_since_epoch())
                  .count();
    // Ranges from 1 to 1000: 340 ms into a second gives 660, and exactly on the second gives 1000,
    // not 0. Offsets are whole seconds, so this clock's seconds change together with the host's.
    return static_cast<int>(1000 - ms % 1000);
}

void SuiteClock::set_date(std::string_view text) {
    set(parse_date(text, now()));
}
void SuiteClock::set_time(std::string_view text) {
    set(parse_time(text, now()));
}

void SuiteClock::set(const DateTime& t) {
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    // Lets mktime work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    std::time_t wanted = std::mktime(&tm);
    if (wanted == static_cast<std::time_t>(-1)) raise(err::kIllegalFunctionCall, date_text(t));
    // With the host at 1000 and 4600 wanted, the offset is 3600; a minute later now() works from
    // 4660.
    long long offset = static_cast<long long>(wanted) - host_seconds();
    // Written before it takes effect: a date that cannot be kept is not shown either.
    write_file_atomic(offset_file_, std::to_string(offset) + "\r\n");
    offset_s_ = offset;
}

// Counts through a plain time line without zones, so carries come out right: 12-31-1999 23:59:58
// plus 5 is 01-01-2000 00:00:03. The held date must be a valid one.
void FixedClock::advance_seconds(int s) {
    using namespace std::chrono;
    sys_days day = year_month_day{year{t_.year}, month{static_cast<unsigned>(t_.month)},
                                  std::chrono::day{static_cast<unsigned>(t_.day)}};
    sys_seconds at = day + hours{t_.hour} + minutes{t_.minute} + seconds{t_.second} + seconds{s};
    // Rounds down to midnight, so the rest is never negative, even when s is.
    sys_days new_day = floor<days>(at);
    year_month_day ymd{new_day};
    hh_mm_ss<seconds> hms{at - new_day};
    t_ = DateTime{static_cast<int>(ymd.year()),
                  static_cast<int>(static_cast<unsigned>(ymd.month())),
                  static_cast<int>(static_cast<unsigned>(ymd.day())),
                  static_cast<int>(hms.hours().count()),
                  static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count())};
}

}  // namespace zq::platform
