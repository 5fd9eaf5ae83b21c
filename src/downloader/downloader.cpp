/*
 * Drives the main menu as a loop over three steps: the settings screen, the menu, and the
 * hand-over to another program. menu_key turns a key into the next step and leaves the chosen
 * program in leave_to_, which hand_over receives. Each step runs under run_with_trap, so an error
 * inside one leads back to the menu. The loop ends only when a hand-over succeeds, and run() then
 * returns the name of the program started.
 */
#include "downloader/downloader.h"

#include "platform/dos/files.h"
#include "platform/error.h"
#include "shared/errtrap/problem_box.h"
#include "shared/errtrap/trap_style.h"

namespace zq::downloader {

namespace {

constexpr int kModeRow = 7;
constexpr int kChoiceCol = 23;
constexpr int kPromptRow = 23;
constexpr int kMonochromeFg = 15;
constexpr int kMonochromeBg = 0;

constexpr std::string_view kChoices[] = {
    "<1> Update Files (Multiple Day Quotes)",
    "<2> Update Files (Single Day's Quote)",
    "<3> Change Program Settings",
    "<4> Return to ACCESS Menu",
    "<5> Return to QUOR Selection Menu",
};

std::vector<std::string> read_help(const platform::Dos& dos, std::string_view name) {
    return settings::read_startup_lines(dos.program_dir(), name);
}

}  // namespace

std::string DialState::mode_line() const {
    return closes_only() ? type.name : "Stocks and Commodities";
}

DialState read_startup(const platform::Dos& dos) {
    const auto& dir = dos.program_dir();
    DialState state;
    state.colors = settings::read_colors(dir);
    state.settings_help = read_help(dos, kSettingsHelpFile);
    state.menu_help = read_help(dos, kMenuHelpFile);
    state.type = settings::read_settings(dir);
    // Comes before the default location, which is accepted only for certain kinds.
    state.data_kind = read_data_kind(dir);
    state.default_location = read_default_location(dir, state.data_kind);
    state.access = read_access_values(dir);
    state.settings = read_settings_file(dir);
    return state;
}

ui::Style downloader_style() {
    ui::Style style;
    style.program_title = "QUOR+ Access Program  -  Dial/Data";
    style.continue_text = "<SPACEBAR> to Continue";
    return style;
}

// Stands in when the constructor gets no update task, so keys 1 and 2 sound a tone and the menu is
// drawn again.
void not_built_yet(Downloader& downloader, Update /*update*/) {
    downloader.ui().tone();
}

// The parameter state is moved from here, so the colours are read from state_; that needs state_
// declared ahead of fg_ and bg_ in the class.
Downloader::Downloader(ui::Ui& ui, platform::Dos& dos, DialState state, ProgramStarter start,
                       UpdateTask update)
    : ui_(ui),
      dos_(dos),
      state_(std::move(state)),
      start_(std::move(start)),
      update_(std::move(update)),
      selector_(ui, dos, select::downloader_texts()),
      fg_(state_.colors.foreground),
      bg_(state_.colors.background) {
    // This starter reaches dos_ through this, so the object must stay in place while start_ may
    // run.
    if (!start_) start_ = [this](std::string_view name) { dos_.exec_program(name); };
    if (!update_) update_ = not_built_yet;
    use_colors(fg_, bg_);
}

// Leaves state_.colors alone, which lets the ] key bring them back.
void Downloader::use_colors(int fg, int bg) {
    fg_ = fg;
    bg_ = bg;
    ui_.set_user_colors(fg_, bg_);
}

std::string Downloader::run() {
    Next next = Next::kSettings;
    for (;;) {
        switch (next) {
            case Next::kSettings:
                // An error on the settings screen ends in the box and the main menu.
                errtrap::run_with_trap(ui_, errtrap::kDownloaderTrap, [&] { settings_screen(); });
                next = Next::kMenu;
                break;
            case Next::kLeave: {
                // Stays false when the user refuses or an error is trapped, and the menu follows.
                bool started = false;
                errtrap::run_with_trap(ui_, errtrap::kDownloaderTrap,
                                       [&] { started = hand_over(leave_to_); });
                if (started) return started_;
                next = Next::kMenu;
                break;
            }
            case Next::kMenu:
                state_.cost_total_cents = 0;
                // next is still kMenu here, so a trapped error draws the menu again.
                errtrap::run_with_trap(ui_, errtrap::kDownloaderTrap, [&] {
                    draw_menu();
                    next = menu_key(ui_.key_wait());
                });
                break;
        }
    }
}

void Downloader::draw_menu() {
    ui_.set_user_colors(fg_, bg_);
    ui_.program_title_box();
    ui_.centre(state_.mode_line(), kModeRow);
    // The choices take rows 12 to 20, two apart, clear of the prompt on row 23.
    int row = 12;
    for (std::string_view choice : kChoices) {
        ui_.write(choice, row, kChoiceCol);
        row += 2;
    }
    ui_.status("Press Key (1-5)  or  <?> for Help");
    ui_.write("Select One: ", kPromptRow, 31);
    // The prompt starts at column 31 and is 12 long, so the answer goes to column 43.
    ui_.locate(kPromptRow, 43);
    ui_.show_cursor(true);
}

Downloader::Next Downloader::menu_key(const ui::KeyResult& key) {
    ui_.show_cursor(false);
    if (key.is('1') || key.is('2')) {
        update_(*this, key.is('1') ? Update::kMultipleDays : Update::kSingleDay);
        return Next::kMenu;
    }
    if (key.is('3')) return Next::kSettings;
    if (key.is('4')) {
        leave_to_ = "zqaccess";
        return Next::kLeave;
    }
    if (key.is('5') || key.is('\x1b')) {
        leave_to_ = "zqquor";
        return Next::kLeave;
    }
    if (key.is('?') || key.is('/')) {
        ui_.help_page(state_.menu_help);
        return Next::kMenu;
    }
    if (key.is('[')) {
        use_colors(kMonochromeFg, kMonochromeBg);
        return Next::kSettings;
    }
    if (key.is(']')) {
        use_colors(state_.colors.foreground, state_.colors.background);
        return Next::kSettings;
    }
    return Next::kMenu;
}

// False means the selector did not report a choice, and nothing was run. started_ is set after
// start_ returns, so a start that throws leaves it unchanged.
bool Downloader::hand_over(std::string_view program) {
    if (selector_.back_to_start() != select::Choice::kChosen) return false;
    ui_.working();
    ui_.locate(25, 1);
    start_(program);
    started_ = std::string(program);
    return true;
}

}  // namespace zq::downloader
