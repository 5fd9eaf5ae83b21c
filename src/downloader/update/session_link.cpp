#include "downloader/update/session_link.h"

namespace zq::downloader::update {

SessionOutcome quote_session(Downloader& downloader, const SessionPlan& /*plan*/) {
    // This build holds no modem session yet: nothing is received and no file changes.
    downloader.ui().tone();
    SessionOutcome outcome;
    outcome.aborted = true;
    return outcome;
}

}  // namespace zq::downloader::update
