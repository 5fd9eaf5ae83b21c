// Writes the demo market database: zqdemogen DIR
#include <cstdio>
#include <exception>

#include "demogen.h"

// Exit status is 2 for a wrong number of arguments, 1 when a std::exception stops the writing, and
// 0 once the catalogue is written as well.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zqdemogen DIR\n");
        return 2;
    }
    try {
        const auto names = zq::tools::write_demo_database(argv[1]);
        std::printf("zqdemogen: %zu data files in %s\n", names.size(), argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zqdemogen: %s\n", e.what());
        return 1;
    }
    return 0;
}
