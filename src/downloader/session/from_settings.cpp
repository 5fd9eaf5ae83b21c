/*
 * Turns the stored settings and access values into parameters the session can run on, and builds
 * the function that opens its port.
 */
#include "downloader/session/from_settings.h"

#include <utility>

namespace zq::downloader::session {

SessionParams params_from_settings(const DialSettings& settings, const AccessValues& access,
                                   std::vector<std::string> requests, int capacity) {
    SessionParams p;
    p.wait_limit_s = settings.wait_limit_s();
    p.phone = settings[kPhoneItem];
    p.user_code = settings[kUserCodeItem];
    p.charge_code = settings[kChargeCodeItem];
    p.password = settings[kPasswordItem];
    p.comm_port = settings[kCommPortItem];
    p.baud = settings[kBaudItem];
    p.telenet = settings.telenet();
    p.access = {.telenet_connect = access.telenet_connect,
                .autonet_account = access.autonet_account,
                .autonet_password = access.autonet_password,
                .host_login = access.host_login,
                .host_password = access.host_password};
    // The requests are moved in; p.timing is not set here, so the session runs with its default
    // pauses.
    p.requests = std::move(requests);
    p.capacity = capacity;
    return p;
}

PortOpener installation_port(std::filesystem::path program_dir) {
    // The returned function owns its copy of the directory, so it may be called after the caller's
    // path is gone.
    return [dir = std::move(program_dir)](const platform::PortFormat& format) {
        return std::make_unique<platform::SerialPort>(platform::SerialPort::open(format, dir));
    };
}

}  // namespace zq::downloader::session
