// A CompuTrac record file Fn.DAT from anywhere, read for every possible F: refused with
// a zq::Error (short file, bad count, more than 1600 records), or loaded so that writing
// it and reading it back gives the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/error.h"
#include "shared/foreign/computrac.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zq;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto file = std::make_unique<market::DataFile>();
    auto again = std::make_unique<market::DataFile>();
    for (int f = 0; f <= 12; ++f) {
        file->f = f;
        try {
            foreign::parse_dat(bytes, *file);
        } catch (const Error&) {
            continue;
        }
        if (f < 2 || f > 10 || file->n < 0 || file->n > market::kMaxRecords) std::abort();
        if (bytes.size() < (static_cast<size_t>(file->n) + 1) * 4 * static_cast<size_t>(f))
            std::abort();
        again->f = f;
        foreign::parse_dat(foreign::format_dat(*file), *again);
        if (again->n != file->n) std::abort();
        for (int s = 0; s < f; ++s)
            for (int r = 1; r <= file->n; ++r)
                if (again->v[static_cast<size_t>(s)][static_cast<size_t>(r)] !=
                    file->v[static_cast<size_t>(s)][static_cast<size_t>(r)])
                    std::abort();
    }
    return 0;
}
