#include <cstdio>

// Replaced by the data manager's start once its menus exist.
int main() {
    std::fputs("zqaccess: not built yet\n", stderr);
    return 1;
}
