// A record file NAME.NDX from anywhere, read for every possible F: refused with a
// zq::Error (short file, N negative or above 1600), or loaded so that writing it and
// reading it back gives the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/error.h"
#include "shared/market/formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zq::market;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto file = std::make_unique<DataFile>();
    auto again = std::make_unique<DataFile>();
    for (int f = kMinSets; f <= kMaxSets; ++f) {
        file->f = f;
        try {
            const RecordFileHeader h = parse_record_header(bytes, f);
            if (h.n < 0 || h.n > kMaxRecords) std::abort();
            parse_records(bytes, *file);
        } catch (const zq::Error&) {
            continue;
        }
        if (file->n < 0 || file->n > kMaxRecords) std::abort();
        if (bytes.size() < (static_cast<size_t>(file->n) + 1) * record_length(f)) std::abort();
        const std::string written = format_records(*file);
        if (written.size() != (static_cast<size_t>(file->n) + 1) * record_length(f)) std::abort();
        again->f = f;
        parse_records(written, *again);
        if (again->n != file->n) std::abort();
        for (int s = 0; s < f; ++s) {
            for (int r = 0; r <= file->n; ++r) {
                if (again->v[static_cast<size_t>(s)][static_cast<size_t>(r)] !=
                    file->v[static_cast<size_t>(s)][static_cast<size_t>(r)]) {
                    std::abort();
                }
            }
        }
    }
    return 0;
}
