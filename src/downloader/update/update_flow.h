// One update from the downloader's main menu (choice 1: quotes from each file's last
// date on; choice 2: one day's quotes): the database, the files, their start dates, the
// kind of data, the price scaling, the end date and the estimate, then the session, the
// file update with its status screen, and the reports. Always returns to the menu.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "downloader/downloader.h"
#include "downloader/update/file_update.h"
#include "downloader/update/quotes.h"
#include "downloader/update/requests.h"
#include "platform/printer/printer.h"

namespace zq::downloader::update {

// What the session is given: the request lines in order and the most quotes it may keep.
struct SessionPlan {
    std::vector<std::string> requests;
    bool closes_only = false;
    int capacity = 0;
};

// Holds one session with the quote service. Tests hand in a finished outcome.
using SessionRunner =
    std::function<SessionOutcome(Downloader& downloader, const SessionPlan& plan)>;

// The update for the downloader's UpdateTask hook, printing to `printer`.
UpdateTask make_update_task(platform::Printer& printer, SessionRunner session);

// The file update after a session that ended normally: each chosen file in order, its
// line on the status screen, its records written; then the count of quotes. The lists
// collect the remarks and dividend texts.
void update_files(ui::Ui& ui, foreign::Kind kind, const std::filesystem::path& dir,
                  std::vector<ChosenFile>& files, const SessionOutcome& outcome, bool closes_only,
                  bool funds, UpdateLists& lists);

}  // namespace zq::downloader::update
