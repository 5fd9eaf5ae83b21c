// The CompuTrac database files byte by byte, as pure functions over their contents:
// MASTER (53-byte records: a header, one entry per data file, then a record of zeros),
// and for each file number n the record file Fn.DAT and the field file Fn.DOP.
// Readers check every length against the bytes they were given and raise zq::Error
// (62 when a file is shorter than it says, 63 when a count or size cannot be right).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/clock.h"
#include "shared/market/data_file.h"

namespace zq::foreign {

constexpr size_t kRecordSize = 53;   // every MASTER record
constexpr int kMaxFileNumber = 255;  // byte 0 of an entry

using EntryBytes = std::array<uint8_t, kRecordSize>;

// Offsets of the fields of an entry.
namespace at {
constexpr size_t kNumber = 0;
constexpr size_t kFileType = 1;  // 2 bytes, not interpreted
constexpr size_t kRecordLength = 3;
constexpr size_t kFields = 4;
constexpr size_t kLongName = 7;
constexpr size_t kLongNameSize = 16;
constexpr size_t kFirstDate = 25;
constexpr size_t kLastDate = 29;
constexpr size_t kPeriod = 33;  // not interpreted
constexpr size_t kSymbol = 36;
constexpr size_t kSymbolSize = 8;
constexpr size_t kDirNameSize = 8;  // a directory entry's name, from kLongName on
}  // namespace at

struct Entry {
    EntryBytes raw{};  // kept as read; rewrites change only the fields the suite owns
    int number = 0;
    int f = 0;               // fields, the date included
    std::string name;        // the symbol, trimmed; a directory entry's directory name
    std::string long_name;   // bytes 7-22 as stored; "<DIR>" for a directory entry
    bool directory = false;  // the 53 bytes hold "<DIR>"
    float first_date = 0;
    float last_date = 0;
};

struct Master {
    int next_number = 0;
    std::vector<Entry> entries;  // catalogue position i is entries[i - 1]
    int m() const { return static_cast<int>(entries.size()); }

    // The catalogue position (1..M) of the data-file entry called `name`; 0 for none.
    // Directory entries never match.
    int find(std::string_view name) const;
    // The number a new data file gets: the header's next number when it is free and
    // can be stored, else one above the highest in use; 0 when no number up to 255 is
    // left. Taking a number already in use would overwrite another file's data.
    int new_file_number() const;
};

struct ReadOptions {
    // The exporter lists a symbol that begins with "Q" and is shorter than 3
    // characters as name + "_" + the last 5 characters of the long name; the quote
    // downloader does not.
    bool rename_short_q = false;
};

Entry decode_entry(const EntryBytes& raw, const ReadOptions& options = {});
// M and the next number from record 1, then records 2..M+1.
Master parse_master(std::string_view bytes, const ReadOptions& options = {});

// Record 1 as the exporter writes it: M, the next number, 5 blanks,
// "KESTRILON COMPUTING/", the date as MM-DD-YYYY, blanks.
std::string master_header(int m, int next_number, const platform::DateTime& today);

// The bytes of a new entry before its fields are set: blanks, except the bytes today's
// CompuTrac and MetaStock readers check (file type 101, period "D", zero flags).
EntryBytes new_entry_bytes();
// Sets the fields the suite owns: number, record length 4 x F, F, long name (cut or
// padded with blanks to 16), first and last date, symbol (padded to 8).
void stamp_entry(EntryBytes& raw, int number, int f, std::string_view long_name,
                 std::string_view symbol, float first_date, float last_date);

// Fn.DOP: one line per field, `"name",second,third`. The two further items are kept
// exactly as they stand in the file.
struct Field {
    std::string name;
    std::string second;
    std::string third;
};
// The first `f` lines; fewer lines raise 62.
std::vector<Field> parse_dop(std::string_view bytes, int f);
std::string format_dop(const std::vector<Field>& fields);

// Fn.DAT: record 1 holds an uninterpreted integer and N + 1; records 2..N+1 the data.
// N from record 1; raises 63 for a count of 0 and 62 for a file too short for it.
int dat_record_count(std::string_view bytes, int f);
// Records 1..N into file.v (file.f set by the caller); N above 1600 raises
// market::TooManyRecords.
void parse_dat(std::string_view bytes, market::DataFile& file);
// Record 1 (0, N + 1, blanks) and the records 1..N of `file`.
std::string format_dat(const market::DataFile& file);

// The shape checks every reader makes before it trusts an entry.
void check_fields(int f);

}  // namespace zq::foreign
