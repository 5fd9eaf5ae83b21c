// The quote downloader zqdial: what it reads at start and keeps for its run, its
// settings screen, its main menu and the hand-back to the data manager or the launcher.
// The updates behind menu choices 1 and 2 plug in as one UpdateTask.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "downloader/dial_settings.h"
#include "platform/dos/dos.h"
#include "shared/select/selector.h"
#include "shared/settings/settings.h"
#include "shared/ui/ui.h"

namespace zq::downloader {

inline constexpr std::string_view kSettingsHelpFile = "cp-0.DOC";
inline constexpr std::string_view kMenuHelpFile = "cp-11.DOC";

// Held for the whole run.
struct DialState {
    settings::Colors colors;
    settings::DataType type;
    std::vector<std::string> settings_help;  // cp-0.DOC
    std::vector<std::string> menu_help;      // cp-11.DOC
    DialSettings settings;
    int data_kind = 1;
    // With a location the update does not ask for the database's drive and path.
    std::optional<Location> default_location;
    std::optional<AccessValues> access;  // none: the installation has not set them
    int capacity = quote_capacity(kConventionalMemoryKb);
    double cost_total_cents = 0;  // of the session since the main menu was entered

    // Data types 1 and 4 request quotes per fund symbol.
    bool closes_only() const { return type.number == 1 || type.number == 4; }
    // The main menu's line naming the mode.
    std::string mode_line() const;
};

// The start-up files of the program directory: COLORS, the two help pages and QUORDATA
// (StartupFileError when one is missing), then DATATYPE, defpath, the access values and
// the settings file, each optional.
DialState read_startup(const platform::Dos& dos);

// The toolkit's copy for the downloader: its program title and continue text.
ui::Style downloader_style();

enum class Update { kMultipleDays = 1, kSingleDay = 2 };

class Downloader;
// One update from the main menu; returns to the menu.
using UpdateTask = std::function<void(Downloader& downloader, Update update)>;
// Starts a program by name, replacing this process.
using ProgramStarter = std::function<void(std::string_view name)>;

// What a menu choice whose task is not part of this build does: a short tone, and the
// menu again.
void not_built_yet(Downloader& downloader, Update update);

class Downloader {
  public:
    // `start` defaults to Dos::exec_program, `update` to not_built_yet.
    Downloader(ui::Ui& ui, platform::Dos& dos, DialState state, ProgramStarter start = {},
               UpdateTask update = {});

    // The settings screen, then the main menu until another program was started (which
    // only returns in tests); the name of the program started.
    std::string run();

    // The settings screen until S (the file written) or the space bar.
    void settings_screen();

    ui::Ui& ui() { return ui_; }
    platform::Dos& dos() { return dos_; }
    DialState& state() { return state_; }
    select::Selector& selector() { return selector_; }

  private:
    enum class Next { kMenu, kSettings, kLeave };
    void draw_settings();
    void change_item(char key);
    bool save();  // false when the program disk was not named
    void draw_menu();
    Next menu_key(const ui::KeyResult& key);
    bool hand_over(std::string_view program);
    void use_colors(int fg, int bg);

    ui::Ui& ui_;
    platform::Dos& dos_;
    DialState state_;
    ProgramStarter start_;
    UpdateTask update_;
    select::Selector selector_;
    int fg_;
    int bg_;
    std::string leave_to_;
    std::string started_;
};

// Which item a settings-screen key changes: A-H items 1-8, I item 0; -1 for other keys.
int item_of_key(char key);
// An answer as it is stored for `item`: for the network item anything but "2" is "1".
std::string stored_answer(int item, std::string_view answer);
constexpr size_t kAnswerLimit = 40;

// Line entry that shows "*" for each character typed and keeps the characters as typed
// (no folding): for secrets.
ui::LineResult masked_entry(ui::Ui& ui);
// What the screen shows of a setting: the password as one "*" per character.
std::string shown_value(int item, const std::string& value);

}  // namespace zq::downloader
