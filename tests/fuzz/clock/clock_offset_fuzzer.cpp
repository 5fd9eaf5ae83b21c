// An installation's CLOCK.OFS from anywhere: the clock made from it tells a date no
// further from the host's than any offset can take it, and once a date and time are
// set, a clock made afresh from the file tells the same.
#include <time.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "../common/scratch_dir.h"
#include "platform/dos/clock.h"
#include "platform/error.h"

namespace {

using zq::platform::DateTime;
using zq::platform::SuiteClock;

long long seconds_of(const DateTime& t) {
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    return static_cast<long long>(::timegm(&tm));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Local time without daylight saving, so a set time reads back unchanged.
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto& dir = zq::fuzz::scratch_dir();
    dir.put("Clock.ofs", bytes);

    SuiteClock clock = SuiteClock::in_program_dir(dir.path());
    const DateTime t = clock.now();
    const long long host = static_cast<long long>(std::time(nullptr));
    const long long away = seconds_of(t) - host;
    if (away > 201LL * 366 * 86400 || away < -201LL * 366 * 86400) std::abort();
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
        t.second > 60) {
        std::abort();
    }
    if (clock.ms_to_next_second() < 1 || clock.ms_to_next_second() > 1000) std::abort();

    try {
        clock.set_date(zq::platform::date_text(t));
        clock.set_time(zq::platform::time_text(t));
    } catch (const zq::Error&) {
        return 0;  // a date outside 1980-2099 cannot be set
    }
    const DateTime again = SuiteClock::in_program_dir(dir.path()).now();
    const long long drift = seconds_of(again) - seconds_of(t);
    if (drift < 0 || drift > 3) std::abort();
    return 0;
}
