// The session's monitor: what the line brings, printed at the cursor teletype fashion
// (rows 1-24 scroll, the status line stays). Secrets the far end might echo are shown
// as asterisks: characters that could begin one are held back until it is clear
// whether they do.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shared/ui/ui.h"

namespace zq::downloader::session {

class Monitor {
  public:
    Monitor(ui::Ui& ui, std::vector<std::string> secrets);
    // CR starts a new line; LF and other control characters are not shown.
    void show(char c);
    // Prints what is held back (at the end of the session).
    void flush();

  private:
    void put(char c);
    bool could_be_secret(std::string_view s) const;
    const std::string* whole_secret(std::string_view s) const;

    ui::Ui& ui_;
    std::vector<std::string> secrets_;  // upper case, none empty
    std::string held_;
};

}  // namespace zq::downloader::session
