// The session's parameters from what the downloader keeps: its settings items, the
// installation's access values, and the port as the installation's SERIAL file maps it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "downloader/dial_settings.h"
#include "downloader/session/session.h"

namespace zq::downloader::session {

SessionParams params_from_settings(const DialSettings& settings, const AccessValues& access,
                                   std::vector<std::string> requests, int capacity);

// Opens "COM1"/"COM2" through the SERIAL file of `program_dir`.
PortOpener installation_port(std::filesystem::path program_dir);

}  // namespace zq::downloader::session
