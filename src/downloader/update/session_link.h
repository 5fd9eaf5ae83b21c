// The session an update holds with the quote service, behind the update's SessionRunner.
#pragma once

#include "downloader/downloader.h"
#include "downloader/update/quotes.h"
#include "downloader/update/update_flow.h"

namespace zq::downloader::update {

// The session over the installation's serial port and modem, with the user's settings
// and the installation's access values.
SessionOutcome quote_session(Downloader& downloader, const SessionPlan& plan);

}  // namespace zq::downloader::update
