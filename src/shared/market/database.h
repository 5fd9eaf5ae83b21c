// The native market database: the catalogue BASENAME and, for each data file, NAME.HDR
// and NAME.NDX, in one host directory. Each operation opens, reads or writes and closes
// its file; writes are atomic. Failures raise zq::Error with the classic code.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "shared/market/data_file.h"

namespace zq::market {

inline constexpr std::string_view kCatalogueName = "BASENAME";

struct RecordFileHeader {
    int n = 0;
    float last_date = 0;
};

// Raised (as zq::Error with this code) when a record file says N > 1600; the caller
// shows the "UNABLE--" screen.
constexpr int kTooManyRecords = 1600;

class Database {
public:
    explicit Database(std::filesystem::path dir) : dir_(std::move(dir)) {}
    const std::filesystem::path& dir() const { return dir_; }

    bool exists() const;  // the catalogue file is there
    Catalogue read_catalogue() const;
    void write_catalogue(const Catalogue& cat) const;

    // The header file: F, set names, set labels, portfolio items (into `file`).
    void read_header(std::string_view name, DataFile& file) const;
    int read_header_count(std::string_view name) const;
    void write_header(const DataFile& file) const;

    // The record file; `file.f` must already be read.
    void read_records(DataFile& file) const;
    RecordFileHeader read_record_header(std::string_view name, int f) const;
    void read_last_record(DataFile& file) const;  // record n into v[.][n]
    void write_records(const DataFile& file) const;

    // Reads the header and then the records.
    DataFile load(std::string_view name) const;
    void remove_file(std::string_view name) const;
    void rename_file(std::string_view old_name, std::string_view new_name) const;

    std::filesystem::path path_of(std::string_view file_name) const;

private:
    std::filesystem::path dir_;
};

}  // namespace zq::market
