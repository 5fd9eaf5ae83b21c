/*
 * Runs the launcher as a loop in which each turn draws the main menu, waits for a key and carries
 * out one task inside the error trap. A task that fails there leads back to a fresh menu. The loop
 * ends when the quit question is confirmed or a program has been started, and the return value
 * tells the two apart. Changes a task makes to state_, such as new colours or another data type,
 * carry over to the next turn.
 */
#include "launcher/launcher.h"

#include "launcher/clock_entry.h"
#include "launcher/colour_screen.h"
#include "launcher/main_menu.h"
#include "launcher/quit_question.h"
#include "launcher/type_select.h"
#include "shared/errtrap/problem_box.h"

namespace zq::launcher {

ui::Style launcher_style() {
    ui::Style s;
    s.continue_text = "Press Any Key to Continue";
    s.launcher_box = true;
    return s;
}

Launcher::Launcher(ui::Ui& ui, platform::Clock& clock, platform::Dos& dos, LauncherState state,
                   ProgramStarter start)
    : ui_(ui),
      clock_(clock),
      dos_(dos),
      state_(std::move(state)),
      start_(std::move(start)),
      start_drive_(dos.current_letter()) {
    // The default starter keeps a reference to dos, so that object must outlive the launcher.
    if (!start_) start_ = [&dos](std::string_view file) { dos.exec_program(file); };
}

std::optional<std::string> Launcher::run() {
    for (;;) {
        Next next = Next::kMenu;
        // The main menu is the launcher's one safe point.
        if (!errtrap::run_with_trap(ui_, errtrap::kLauncherTrap, [&] { next = menu_task(); })) {
            // Whatever drive the failed task left current, the next turn starts from the one
            // recorded at construction.
            dos_.select_drive(start_drive_);
            continue;
        }
        if (next == Next::kQuit) return std::nullopt;
        if (next == Next::kStarted) return started_;
    }
}

Launcher::Next Launcher::menu_task() {
    draw_main_menu(ui_, state_);
    auto key = menu_key(ui_.key_clock());
    // A key without a meaning stays within this task: only the prompt is drawn again, not the
    // whole menu.
    while (!key) {
        ui_.tone();
        draw_menu_prompt(ui_);
        key = menu_key(ui_.key_clock());
    }
    switch (*key) {
        case MenuKey::kQuit:
            return quit_question(ui_) ? Next::kQuit : Next::kMenu;
        case MenuKey::kHelp:
            ui_.help_page(state_.help);
            return Next::kMenu;
        case MenuKey::kAccess:
            return start(Program::kAccess);
        case MenuKey::kPlot:
            return start(Program::kPlot);
        case MenuKey::kExport:
            return start(Program::kExport);
        case MenuKey::kRank:
            // Without a performance analyzer the key does nothing, not even a tone.
            return state_.plus ? start(Program::kRank) : Next::kMenu;
        case MenuKey::kColors:
            // Assigned before the file is written, so the new colours hold for this run even if
            // the write raises an error.
            state_.colors = colour_screen(ui_, state_.colors);
            settings::write_colors(dos_.program_dir(), state_.colors);
            return Next::kMenu;
        case MenuKey::kDate:
            clock_entry(ui_, clock_, ClockField::kDate);
            return Next::kMenu;
        case MenuKey::kTime:
            clock_entry(ui_, clock_, ClockField::kTime);
            return Next::kMenu;
    }
    return Next::kMenu;
}

Launcher::Next Launcher::start(Program p) {
    // With fewer than two installed types nothing is asked, and the type already in state_
    // supplies the digit.
    if (state_.asks_type()) {
        const auto chosen = select_data_type(ui_, state_.installed);
        if (!chosen) return Next::kMenu;
        state_.set_type(*chosen);
        settings::write_settings(dos_.program_dir(), *chosen);
    }
    draw_program_start(ui_, program_title(p, state_.edition()));
    // The screen has to be presented before the start, because the default starter replaces this
    // process.
    ui_.console().present();
    // Kept in a member so that run can still return the name if the starter comes back.
    started_ = program_file(p, state_.type.digit);
    start_(started_);
    return Next::kStarted;
}

}  // namespace zq::launcher
