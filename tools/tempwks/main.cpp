// Writes the worksheet template: zqtempwks OUTPUT-FILE
#include <cstdio>
#include <exception>

#include "platform/dos/files.h"
#include "tempwks.h"

// Exits with 0 once the template is written, 2 unless given exactly one argument, and 1 when a
// std::exception stops the work.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zqtempwks OUTPUT-FILE\n");
        return 2;
    }
    try {
        zq::platform::write_file_atomic(argv[1], zq::tools::make_tempwks());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zqtempwks: %s\n", e.what());
        return 1;
    }
    return 0;
}
