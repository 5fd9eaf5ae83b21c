// Things to do just before this process is replaced by another program (execv): the
// terminal hands its saved state on so the next program keeps the full screen.
#pragma once

#include <functional>

namespace zq::platform {

void add_exec_hook(std::function<void()> hook);
void run_exec_hooks();

}  // namespace zq::platform
