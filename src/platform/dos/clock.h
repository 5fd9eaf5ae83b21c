// The suite clock: host time plus an offset that the date and time entries set. The
// offset lives in a file of the program directory so every program of the installation
// sees the same "system" date and time; the host clock itself is never changed.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace zq::platform {

struct DateTime {
    int year = 1992;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const DateTime&) const = default;
};

std::string date_text(const DateTime& t);  // "MM-DD-YYYY", as the system date reads
std::string time_text(const DateTime& t);  // "HH:MM:SS"

class Clock {
  public:
    virtual ~Clock() = default;
    virtual DateTime now() const = 0;
    // Milliseconds until the shown second changes; waits use it as their time-out.
    virtual int ms_to_next_second() const = 0;
    // Texts read as the system reads them: MM-DD-YY or MM-DD-YYYY ("/" too), and
    // HH:MM[:SS]. A refused text raises error 5 (illegal function call).
    virtual void set_date(std::string_view text) = 0;
    virtual void set_time(std::string_view text) = 0;
};

// Parsing shared by every clock; refused texts raise error 5. Dates: month and day of
// one or two digits, "-" or "/" between them, a year of two digits (80-99 the 1900s,
// 00-79 the 2000s) or four (1980-2099). Times: hours 0-23, minutes and seconds 0-59 of
// one or two digits, optionally ".hh" hundredths after the seconds (ignored). Blanks
// around the text are ignored.
DateTime parse_date(std::string_view text, const DateTime& base);
DateTime parse_time(std::string_view text, const DateTime& base);

// The offset file of an installation, in its program directory.
inline constexpr std::string_view kClockOffsetFileName = "CLOCK.OFS";

// Host clock + offset in seconds, kept in `offset_file` (a text file holding one integer).
// The offset is read once, when the clock is made (each program makes its own at start);
// a missing or garbled file means no offset. Setting the date keeps the time of day and
// setting the time keeps the date; the new offset is written (atomically) before it takes
// effect, so a failed write raises and changes nothing.
class SuiteClock : public Clock {
  public:
    explicit SuiteClock(std::filesystem::path offset_file);
    // The clock of the installation in `dir`: its CLOCK.OFS, in any spelling.
    static SuiteClock in_program_dir(const std::filesystem::path& dir);
    DateTime now() const override;
    int ms_to_next_second() const override;
    void set_date(std::string_view text) override;
    void set_time(std::string_view text) override;

  private:
    void set(const DateTime& t);
    std::filesystem::path offset_file_;
    long long offset_s_ = 0;
};

// A clock that stands still unless told, for tests.
class FixedClock : public Clock {
  public:
    explicit FixedClock(DateTime t) : t_(t) {}
    DateTime now() const override { return t_; }
    int ms_to_next_second() const override { return 1000; }
    void set_date(std::string_view text) override { t_ = parse_date(text, t_); }
    void set_time(std::string_view text) override { t_ = parse_time(text, t_); }
    void advance_seconds(int s);

  private:
    DateTime t_;
};

}  // namespace zq::platform
