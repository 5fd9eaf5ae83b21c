// A CompuTrac database in one host directory: the catalogue as read, a data file's
// field names and records, appending records (quote downloader) and adding or replacing
// a whole data file (exporter). Each operation opens, reads or writes and closes its
// files; every write is atomic, and record and field files are written before MASTER,
// so an interruption never leaves MASTER naming a file that is not there yet.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/clock.h"
#include "shared/foreign/computrac.h"
#include "shared/market/data_file.h"

namespace zq::foreign {

// The last record of a data file, as the quote downloader needs it.
struct LastRecord {
    int n = 0;                  // records in use
    std::vector<float> values;  // record N (F values, the date first); empty when N = 0
};

class CompuTracDb {
  public:
    explicit CompuTracDb(std::filesystem::path dir, ReadOptions options = {})
        : dir_(std::move(dir)), options_(options) {}
    const std::filesystem::path& dir() const { return dir_; }

    bool exists() const;  // MASTER is there
    Master read_catalogue() const;
    // Record position + 1 of MASTER, read again from the disk.
    Entry read_entry(int position) const;

    // The directory that holds a data file's Fn.DAT and Fn.DOP: the database's own, or
    // the one a directory entry names when the file number is that entry's position.
    std::filesystem::path file_dir(const Master& master, const Entry& entry) const;
    std::filesystem::path dat_path(const Master& master, const Entry& entry) const;
    std::filesystem::path dop_path(const Master& master, const Entry& entry) const;

    std::vector<Field> read_fields(const Master& master, const Entry& entry) const;
    // The whole data file: name, F, field names as set names, N and the records. The
    // field file's items are returned in `fields` when it is given.
    market::DataFile load(const Master& master, const Entry& entry,
                          std::vector<Field>* fields = nullptr) const;
    LastRecord read_last_record(const Master& master, const Entry& entry) const;

    // Appends `records` (F values each, the date first) after the last record of the
    // file at catalogue position `position`, then updates record 1, the entry (record
    // length, F, last date) and the closing zero record of MASTER.
    void append_records(int position, const std::vector<std::vector<float>>& records) const;

    // Writes `file` as the data file at catalogue position `replace_position`, keeping
    // its entry's number, or as a new entry when it is 0. `fields` carries the two
    // further items of each field (empty texts when it is empty). Returns the file
    // number. Refuses (error 63) when no file number up to 255 is left.
    int write_file(const market::DataFile& file, const std::vector<Field>& fields,
                   int replace_position, const platform::DateTime& today) const;

  private:
    std::filesystem::path path_in(const std::filesystem::path& dir, const std::string& name) const;
    std::string read_master_bytes() const;

    std::filesystem::path dir_;
    ReadOptions options_;
};

// "F12.DAT", "F12.DOP"
std::string dat_name(int number);
std::string dop_name(int number);

}  // namespace zq::foreign
