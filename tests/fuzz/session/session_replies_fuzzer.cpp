// Whatever the line brings back, from the modem's first reply to the last block: the
// session ends (by the replies, the wait limit or <Esc>), keeps at most its capacity of
// 64-character quote slots and at most 62 six-character error entries, and counts no
// further than five attempts.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "downloader/session/session.h"
#include "platform/console/console.h"
#include "platform/dos/clock.h"
#include "shared/ui/ui.h"

namespace {

namespace sess = zq::downloader::session;

// A user who answers every "press a key" at once and gives up with <Esc> after a while,
// so a line that goes quiet after the first quote cannot hold the session for ever.
class PatientUser : public zq::platform::KeySource {
  public:
    std::optional<zq::platform::PcKey> read(int timeout_ms) override {
        if (timeout_ms != 0) return zq::platform::PcKey::ch(' ');
        if (++looks_ > 400) return zq::platform::PcKey::ch(27);
        return std::nullopt;
    }

  private:
    int looks_ = 0;
};

void check(const sess::SessionResult& r, int capacity) {
    if (r.quotes_received() > capacity) std::abort();
    for (const auto& s : r.slots) {
        if (s.size() != sess::kSlotWidth || !s.starts_with("???")) std::abort();
    }
    if (r.errors.size() > static_cast<size_t>(sess::kMaxErrors)) std::abort();
    for (const auto& e : r.errors) {
        if (e.size() > 6) std::abort();
    }
    if (r.attempts < 0 || r.attempts > sess::kMaxAttempts) std::abort();
    if (r.usable() && (r.aborted || r.dial_failed || r.attempts > 4)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16384) return 0;
    const std::string_view replies(reinterpret_cast<const char*>(data), size);
    (void)sess::quote_line_sum(replies);

    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) return 0;
    // The replies are the input's pieces between \x01 bytes: the first at once, each
    // further one when the session has sent another line, as a far end answers. Once
    // they run out the line goes quiet, as after a hang-up.
    std::vector<std::string_view> pieces;
    for (size_t start = 0; start <= replies.size();) {
        size_t end = std::min(replies.find('\x01', start), replies.size());
        pieces.push_back(replies.substr(start, end - start));
        start = end + 1;
    }
    std::thread far_end([fd = sv[1], &pieces] {
        size_t next = 0;
        auto answer = [&] {
            if (next >= pieces.size()) return false;
            const auto piece = pieces[next++];
            return ::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL) ==
                   static_cast<ssize_t>(piece.size());
        };
        bool open = answer();
        char c;
        while (open && ::read(fd, &c, 1) == 1) {
            if (c == '\r') open = answer();
        }
        ::close(fd);
    });

    PatientUser user;
    zq::platform::Console console(user, nullptr);
    zq::platform::FixedClock clock({1992, 3, 14, 9, 30, 5});
    zq::ui::Ui ui(console, clock);
    sess::SessionParams p;
    p.wait_limit_s = 0;
    p.phone = "5551234";
    p.user_code = "U1";
    p.password = "PW";
    p.charge_code = "CH";
    p.comm_port = "1";
    p.baud = "1200";
    p.telenet = size > 0 && (data[0] & 1) != 0;
    p.access = {"C 1234567,ABCDE,FGHIJK", "12345,6", "XYZ", "ABC.DEF.123", "QWERTY"};
    p.requests = {sess::request_line("IBM", "D", "870105", "870109"),
                  sess::request_line("GM", "D", "870105", "870109")};
    p.capacity = 20;
    p.timing = {.short_pause_ms = 0, .long_pause_ms = 0, .char_gap_us = 0, .poll_ms = 1};
    sess::SessionResult result;
    try {
        result = sess::run_session(ui, p, [&](const zq::platform::PortFormat& format) {
            return std::make_unique<zq::platform::SerialPort>(sv[0], format.data_bits);
        });
    } catch (...) {
        far_end.join();  // the port is closed: the far end has seen the end
        throw;
    }
    far_end.join();
    check(result, p.capacity);
    return 0;
}
