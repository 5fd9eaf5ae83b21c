// The native market database: the catalogue BASENAME and, for each data file, NAME.HDR
// and NAME.NDX, in one host directory. Each operation opens, reads or writes and closes
// its file; every write goes to a temporary file that then replaces the old one, so a
// failed write leaves the old file whole. Files are found case-insensitively and new
// ones are created upper case ("IBM2.HDR").
//
// Failures raise zq::Error with a classic code:
//   53 / 76 / 70 / 57 / 61 / 71  the host's (file or directory missing, no permission,
//        I/O error, disk full, drive not ready)
//   62 input past end      a catalogue with fewer names than its count, a header with
//        fewer set names than F, an empty text file, a record file shorter than record 1
//        or than its N + 1 records
//   13 type mismatch       a count line (M, F) that is not a whole number
//   9  subscript out of range  M outside 0-255, F outside 2-10 (also F or N of a data
//        file in memory that is being written)
//   63 bad record number   a record file whose N is negative
//   kTooManyRecords (1600), thrown as TooManyRecords: a record file whose N is above 1600
//   64 bad file name       a name that is not a valid data file name, whether it comes
//        from the catalogue or from the caller; no path is ever built from it
//   6  overflow            a value too large for the file's number format
//   5  illegal function call  a text item holding a line break
//   58 file already exists a rename onto another data file
// Nothing is written when a read or a check fails.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "shared/market/data_file.h"
#include "shared/market/formats.h"

namespace zq::market {

inline constexpr std::string_view kCatalogueName = "BASENAME";

class Database {
  public:
    explicit Database(std::filesystem::path dir) : dir_(std::move(dir)) {}
    const std::filesystem::path& dir() const { return dir_; }

    bool exists() const;  // the catalogue file is there
    Catalogue read_catalogue() const;
    void write_catalogue(const Catalogue& cat) const;

    // The header file: F, set names, set labels, portfolio items (into `file`, which
    // also gets the name in upper case).
    void read_header(std::string_view name, DataFile& file) const;
    int read_header_count(std::string_view name) const;
    void write_header(const DataFile& file) const;

    // The record file; `file.f` must already be read. `file` is unchanged on failure.
    void read_records(DataFile& file) const;
    RecordFileHeader read_record_header(std::string_view name, int f) const;
    void read_last_record(DataFile& file) const;  // record n into v[.][n] (nothing if n = 0)
    void write_records(const DataFile& file) const;

    // Reads the header and then the records.
    DataFile load(std::string_view name) const;
    // Both files; a missing one of the two is no error, both missing is 53.
    void remove_file(std::string_view name) const;
    // Both files get the new name; an existing file of the new name is never replaced.
    void rename_file(std::string_view old_name, std::string_view new_name) const;

    // The host path of a file of the database: the existing entry whatever its case,
    // else the name as given. A name with a path separator, "." or ".." raises 64.
    std::filesystem::path path_of(std::string_view file_name) const;

  private:
    // path_of for NAME + extension, after checking NAME (64).
    std::filesystem::path data_path(std::string_view name, std::string_view ext) const;
    std::filesystem::path dir_;
};

}  // namespace zq::market
