// The downloader's own start-up files from anywhere: the same bytes as its settings file,
// the data-kind file, the remembered database path and the access-values file. No reader
// may fail on them; what was read and can be stored is written and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../common/scratch_dir.h"
#include "downloader/dial_settings.h"

namespace {

namespace dl = zq::downloader;

// A value the file format keeps intact: no double quote (every item is quoted with
// one) and no end-of-file mark (the reader stops there).
bool keeps(std::string_view value) {
    return dl::storable(value) && value.find('\x1a') == std::string_view::npos;
}

void check_settings(std::string_view bytes, const std::filesystem::path& dir) {
    const dl::DialSettings read = dl::parse_settings(bytes);
    bool all_kept = true;
    for (const auto& item : read.items) all_kept = all_kept && keeps(item);
    if (all_kept && dl::parse_settings(dl::format_settings(read)) != read) std::abort();
    // The file reader takes what the parser takes.
    if (dl::read_settings_file(dir) != read) std::abort();
}

void check_data_kind_and_path(std::string_view bytes, const std::filesystem::path& dir) {
    const int kind = dl::read_data_kind(dir);
    if (kind == 0) std::abort();
    for (int k : {kind, 1, 4}) {
        auto location = dl::read_default_location(dir, k);
        if (location && (k != 1 && k != 4)) std::abort();
        if (location && location->drive.size() != 2) std::abort();
    }
    const auto direct = dl::default_location(bytes, 1);
    if (direct && (bytes.size() <= 4 || direct->drive != bytes.substr(0, 2))) std::abort();
}

void check_access_values(const std::filesystem::path& dir) {
    const auto values = dl::read_access_values(dir);
    if (!values) return;
    for (const std::string* v :
         {&values->telenet_connect, &values->autonet_account, &values->autonet_password,
          &values->host_login, &values->host_password}) {
        if (!keeps(*v)) return;
    }
    dl::write_access_values(dir, *values);
    if (dl::read_access_values(dir) != values) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto& dir = zq::fuzz::scratch_dir();
    // Names in another case than the program spells them, as a DOS copy leaves them.
    dir.put("HSSETS", bytes);
    dir.put("datatype", bytes);
    dir.put("DEFPATH", bytes);
    dir.put("HSNET", bytes);
    check_settings(bytes, dir.path());
    check_data_kind_and_path(bytes, dir.path());
    check_access_values(dir.path());
    return 0;
}
