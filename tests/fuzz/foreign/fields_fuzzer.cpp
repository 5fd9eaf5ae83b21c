// A CompuTrac field file Fn.DOP from anywhere, read for every possible F: refused with
// a zq::Error, or read as exactly F fields that can be written again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/error.h"
#include "shared/foreign/computrac.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zq::foreign;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (int f = 2; f <= 10; ++f) {
        try {
            const auto fields = parse_dop(bytes, f);
            if (static_cast<int>(fields.size()) != f) std::abort();
            for (const auto& fd : fields)
                if (fd.name.size() + fd.second.size() + fd.third.size() > size) std::abort();
            if (format_dop(fields).size() < static_cast<size_t>(f) * 6) std::abort();
        } catch (const zq::Error&) {
        }
    }
    return 0;
}
