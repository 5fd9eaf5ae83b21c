/*
 * Keeps one process-wide list of callbacks, created at first use, and runs them in the order they
 * were added.
 */
#include "platform/exec_hooks.h"

#include <vector>

namespace zq::platform {

namespace {
std::vector<std::function<void()>>& hooks() {
    static std::vector<std::function<void()>> list;
    return list;
}
}  // namespace

void add_exec_hook(std::function<void()> hook) {
    hooks().push_back(std::move(hook));
}

void run_exec_hooks() {
    for (auto& h : hooks()) h();
}

}  // namespace zq::platform
