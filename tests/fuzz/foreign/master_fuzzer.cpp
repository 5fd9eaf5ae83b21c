// A CompuTrac MASTER from anywhere: refused with a zq::Error, or read so that every
// entry lies inside the bytes and writing the entries back reads the same catalogue.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "shared/foreign/computrac.h"

// Parses the same bytes once for each value of rename_short_q, and a refusal under one still lets
// the other run. An accepted catalogue is checked against the input size, then rebuilt from its
// raw entries and parsed again with the same option. That second parse stands outside the try
// block, so an error there escapes and counts as a failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zq::foreign;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (bool rename : {false, true}) {
        Master master;
        try {
            master = parse_master(bytes, {.rename_short_q = rename});
        } catch (const zq::Error&) {
            continue;
        }
        // Record 0 is the header, so two entries need three records of kRecordSize bytes.
        if (master.m() > 0 && (static_cast<size_t>(master.m()) + 1) * kRecordSize > size)
            std::abort();
        // Past its first four bytes the header becomes blanks, so m() must come out the same
        // without the rest.
        std::string again(bytes.substr(0, 4));
        again.resize(kRecordSize, ' ');
        for (const Entry& e : master.entries) {
            if (e.name.size() > 8 || e.long_name.size() > at::kLongNameSize) std::abort();
            if (e.f != e.raw[at::kFields] || e.number != e.raw[at::kNumber]) std::abort();
            again.append(reinterpret_cast<const char*>(e.raw.data()), e.raw.size());
        }
        const Master back = parse_master(again, {.rename_short_q = rename});
        if (back.m() != master.m()) std::abort();
        for (size_t i = 0; i < back.entries.size(); ++i) {
            if (back.entries[i].name != master.entries[i].name) std::abort();
            if (back.entries[i].directory != master.entries[i].directory) std::abort();
        }
        (void)master.new_file_number();
    }
    return 0;
}
