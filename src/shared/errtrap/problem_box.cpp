/*
 * Turns an exception from one step of a program into a Problem, shows it in a box that fills the
 * screen and waits for a key. run_with_trap() joins the two halves: catch_problem() runs the body,
 * and show_problem_box() runs the hooks and then draws. The body's stack has unwound before the
 * box appears.
 */
#include "shared/errtrap/problem_box.h"

#include <exception>
#include <new>

#include "platform/error.h"
#include "shared/number.h"

namespace zq::errtrap {

namespace {

constexpr std::string_view kTitle = "[ PROBLEM ]";
constexpr int kBrightWhite = 15;

// A hook that fails must not stop the box: the error being shown matters more.
void run_hook(const std::function<void()>& hook) noexcept {
    if (!hook) return;
    try {
        hook();
    } catch (...) {
    }
}

void draw_box(ui::Ui& ui, const TrapStyle& style, int code, int line) {
    ui.set_user_colors(ui.fg(), ui.bg());
    ui.show_cursor(false);
    ui.clear();
    if (style.title == ProblemTitle::kBrightWhite) {
        ui.color(kBrightWhite);
        ui.centre(kTitle, style.title_row);
    } else {
        ui.title_bar(kTitle, style.title_row);
    }
    ui.centre("Error Code:" + num::str(static_cast<float>(code)), style.code_row);
    ui.centre(std::string(style.line_label) + num::str(static_cast<float>(line)), style.line_row);
    // Empty when the style's table does not cover the code; the box then shows only the numbers.
    std::string_view text = error_text(style, code);
    if (!text.empty()) ui.centre(text, style.text_row);
    ui.status(style.continue_text);
}

}  // namespace

void show_problem_box(ui::Ui& ui, const TrapStyle& style, int code, int line,
                      const TrapHooks& hooks) {
    // Each hook has its own guard, so the files are still closed when leaving the graphics screen
    // fails.
    run_hook(hooks.to_text_screen);
    run_hook(hooks.close_files);
    try {
        draw_box(ui, style, code, line);
        ui.key_wait();
    } catch (const std::exception&) {
        // Nothing left to show it with; the program resumes at its safe point.
    }
}

std::optional<Problem> catch_problem(const std::function<void()>& body,
                                     std::source_location where) {
    int here = static_cast<int>(where.line());
    try {
        body();
        return std::nullopt;
    } catch (const Error& e) {
        // std::bad_alloc must be caught ahead of std::exception, its base class, or code 7 would
        // turn into 51.
        return Problem{e.code(), e.line(), e.detail()};
    } catch (const std::bad_alloc&) {
        return Problem{kOutOfMemory, here, "out of memory"};
    } catch (const std::exception& e) {
        return Problem{kInternalError, here, e.what()};
    }
}

bool run_with_trap(ui::Ui& ui, const TrapStyle& style, const std::function<void()>& body,
                   const TrapHooks& hooks, std::source_location where) {
    // Passes the caller's location on; the default argument would give the line of this call
    // instead.
    std::optional<Problem> problem = catch_problem(body, where);
    if (!problem) return true;
    show_problem_box(ui, style, *problem, hooks);
    return false;
}

}  // namespace zq::errtrap
