// Runs a QuoteService over a connected descriptor (a pty master, a TCP connection, one
// end of a socketpair) until the other end goes away or `stop` is set.
#pragma once

#include <atomic>
#include <functional>
#include <string_view>

#include "quotesim.h"

namespace zq::quotesim {

// `log` gets each new event of the service (may be empty).
void serve(int fd, QuoteService& service, const std::atomic<bool>& stop,
           const std::function<void(std::string_view)>& log = {});

}  // namespace zq::quotesim
