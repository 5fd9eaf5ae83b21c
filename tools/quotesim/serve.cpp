/*
 * Carries bytes between a descriptor and a QuoteService: serve polls, reads, passes the bytes to
 * feed, logs new events and sends the reply through write_all. It runs in the caller's thread and
 * does not close the descriptor.
 */
#include "serve.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace zq::quotesim {

namespace {

bool write_all(int fd, bool socket, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a vanished peer into an error instead of SIGPIPE; send works on
        // sockets only, so a pty needs write.
        ssize_t n = socket ? ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL)
                           : ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            // A full buffer is waited on for up to 100 ms, then the unsent rest is tried again.
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

void serve(int fd, QuoteService& service, const std::atomic<bool>& stop,
           const std::function<void(std::string_view)>& log) {
    struct stat st {};
    const bool socket = ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
    size_t logged = 0;
    while (!stop.load()) {
        pollfd p{fd, POLLIN, 0};
        // The timeout lets `stop` be noticed within about 100 ms on an idle line.
        int rc = ::poll(&p, 1, 100);
        if (rc < 0 && errno != EINTR) return;
        if (rc <= 0) continue;
        char buf[1024];
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) return;
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            // A pty master reads EIO while no one has the other side open: wait for one.
            if (errno == EIO) {
                ::poll(nullptr, 0, 100);
                continue;
            }
            return;
        }
        const std::string reply = service.feed(std::string_view(buf, static_cast<size_t>(n)));
        if (log) {
            // Events are logged before the reply goes out, including those noted before serve
            // began.
            for (; logged < service.events().size(); ++logged) log(service.events()[logged]);
        }
        if (!reply.empty() && !write_all(fd, socket, reply)) return;
    }
}

}  // namespace zq::quotesim
