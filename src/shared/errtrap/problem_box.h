// The error trap: every unexpected error of a program ends in its "[ PROBLEM ]" box,
// and the program resumes at a safe point of its own (normally its main menu).
#pragma once

#include <functional>
#include <optional>
#include <source_location>
#include <string>

#include "shared/errtrap/trap_style.h"
#include "shared/ui/ui.h"

namespace zq::errtrap {

// Codes for failures that are not the suite's own errors.
inline constexpr int kOutOfMemory = 7;     // std::bad_alloc
inline constexpr int kInternalError = 51;  // any other std::exception

// What the program gives the trap so that it can leave the state an error left behind.
struct TrapHooks {
    std::function<void()> to_text_screen;  // leaves a graphics screen
    std::function<void()> close_files;     // closes every open channel (the printer)
};

struct Problem {
    int code = 0;
    int line = 0;  // the statement number the box shows
    std::string detail;
};

// Back to the text screen and the program's colours, every file closed, the screen
// cleared, the box drawn, the continue text and a key wait. The trap does not fail:
// a hook or a drawing step that raises is passed over. (Only the end of a test's key
// script passes through, so that a test can stop the program.)
void show_problem_box(ui::Ui& ui, const TrapStyle& style, int code, int line,
                      const TrapHooks& hooks = {});
inline void show_problem_box(ui::Ui& ui, const TrapStyle& style, const Problem& problem,
                             const TrapHooks& hooks = {}) {
    show_problem_box(ui, style, problem.code, problem.line, hooks);
}

// Runs `body` and turns the error it raises into a Problem: zq::Error keeps its code and
// line; std::bad_alloc is 7 and any other std::exception 51, both with the line of the
// caller (the safe point). std::nullopt when `body` returned.
std::optional<Problem> catch_problem(const std::function<void()>& body,
                                     std::source_location where = std::source_location::current());

// One round of a program's loop at its safe point: runs `body`; an error it raises is
// shown in the program's box and reported as false, and the loop resumes. true when
// `body` returned normally.
bool run_with_trap(ui::Ui& ui, const TrapStyle& style, const std::function<void()>& body,
                   const TrapHooks& hooks = {},
                   std::source_location where = std::source_location::current());

}  // namespace zq::errtrap
