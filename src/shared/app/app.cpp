/*
 * Takes a program from start-up to exit status in two stages, divided by the opening of the
 * terminal. Before it, an error from finding the directory or from prepare is printed and ends the
 * run. After it, an error is only kept as text while the session's objects are destroyed, and it
 * is printed once the terminal is restored. The terminal is created ahead of the console and
 * toolkit that use it, so it outlives them.
 */
#include "shared/app/app.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "platform/console/terminal.h"
#include "shared/settings/settings.h"

namespace zq::app {

namespace {

// One line on the user's own screen, after a screen inherited from the program that
// started this one has been given back.
int stop(const Program& program, const std::string& message) {
    platform::restore_inherited_terminal();
    std::cerr << program.name << ": " << message << "\n";
    return 1;
}

}  // namespace

int run_program(const Program& program) {
    std::error_code ec;
    const std::filesystem::path start_dir = std::filesystem::current_path(ec);
    if (ec) return stop(program, "Cannot find the program directory: " + ec.message());

    // Optional because it is built inside the try block but is still needed after it.
    std::optional<platform::Dos> dos;
    try {
        dos.emplace(platform::Dos::from_start_dir(start_dir));
        if (program.prepare) program.prepare(*dos);
    } catch (const settings::StartupFileError& e) {
        platform::restore_inherited_terminal();
        std::cerr << e.message(program.name) << "\n";
        return 1;
    } catch (const std::exception& e) {
        return stop(program, e.what());
    }

    const platform::TerminalOptions options = platform::read_screen_settings(dos->program_dir());
    std::string why_not;
    std::unique_ptr<platform::Terminal> terminal = platform::Terminal::open(options, &why_not);
    if (!terminal) return stop(program, why_not);

    // Stays 1 unless run returns, so an exception whose what() is empty prints nothing but still
    // ends with status 1.
    int status = 1;
    std::string failure;
    try {
        platform::SuiteClock clock = platform::SuiteClock::in_program_dir(dos->program_dir());
        platform::Console console(*terminal, terminal.get());
        console.set_sound(options.sound);
        ui::Ui ui(console, clock, program.style);
        Session session{*dos, clock, console, ui};
        status = program.run ? program.run(session) : 0;
    } catch (const std::exception& e) {
        failure = e.what();
    }
    terminal->restore();
    if (!failure.empty()) {
        std::cerr << program.name << ": " << failure << "\n";
        return 1;
    }
    return status;
}

}  // namespace zq::app
