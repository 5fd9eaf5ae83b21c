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

// Parsing shared by every clock; std::nullopt-free: refused texts raise.
DateTime parse_date(std::string_view text, const DateTime& base);
DateTime parse_time(std::string_view text, const DateTime& base);

// Host clock + offset in seconds, kept in `offset_file` (a text file holding one integer).
class SuiteClock : public Clock {
  public:
    explicit SuiteClock(std::filesystem::path offset_file);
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
