/*
 * Reads and patches the files of a CompuTrac directory, keeping only the directory and the read
 * options between calls. The read methods take a Master and an Entry that must belong together,
 * since the entry's number is looked up in that catalogue to find the directory of its files.
 * append_records and write_file instead read MASTER themselves, check the request, build the new
 * contents in memory and only then write, MASTER last. MASTER is patched over its old bytes, so
 * whatever no step touches stays as it was.
 */
#include "shared/foreign/computrac_db.h"

#include <algorithm>

#include "platform/dos/dos.h"
#include "platform/dos/files.h"
#include "platform/error.h"
#include "shared/foreign/kind.h"
#include "shared/market/mbf.h"

namespace zq::foreign {

namespace fs = std::filesystem;

namespace {

// Positions count from 1, so 0 and anything above M are refused before position - 1 serves as an
// index.
void check_position(const Master& master, int position) {
    if (position < 1 || position > master.m())
        raise(err::kBadRecordNumber, "CompuTrac entry " + std::to_string(position));
}

// Overwrites `size` bytes of `bytes` at `offset`, growing it as a random-access write
// would.
void put_at(std::string& bytes, size_t offset, std::string_view what) {
    // Grows but never shortens: bytes past the written range stay, and a gap before it is filled
    // with zeros.
    if (bytes.size() < offset + what.size()) bytes.resize(offset + what.size(), '\0');
    std::copy(what.begin(), what.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

// The view points into `raw`, which must outlive it.
std::string_view view_of(const EntryBytes& raw) {
    return {reinterpret_cast<const char*>(raw.data()), raw.size()};
}

const std::string kZeroRecord(kRecordSize, '\0');

}  // namespace

std::string dat_name(int number) {
    return "F" + std::to_string(number) + ".DAT";
}
std::string dop_name(int number) {
    return "F" + std::to_string(number) + ".DOP";
}

bool CompuTracDb::exists() const {
    return has_marker(dir_, kCompuTracMarker);
}

// Takes the spelling already on disk, so that on a case-sensitive host a write replaces an
// existing "master" instead of adding a second file beside it. A name not found is used as given.
fs::path CompuTracDb::path_in(const fs::path& dir, const std::string& name) const {
    auto found = platform::find_entry_nocase(dir, name);
    return found ? *found : dir / name;
}

std::string CompuTracDb::read_master_bytes() const {
    return platform::read_file(path_in(dir_, std::string(kCompuTracMarker)));
}

Master CompuTracDb::read_catalogue() const {
    return parse_master(read_master_bytes(), options_);
}

Entry CompuTracDb::read_entry(int position) const {
    Master master = read_catalogue();
    check_position(master, position);
    return master.entries[static_cast<size_t>(position - 1)];
}

// The file number is also tried as a catalogue position: for number 3, entry 3 is looked up, and
// if it is a directory entry the files lie in the directory it names. A number outside 1..M, or
// one that leads to a data-file entry, means the database's own directory.
fs::path CompuTracDb::file_dir(const Master& master, const Entry& entry) const {
    if (entry.number < 1 || entry.number > master.m()) return dir_;
    const Entry& holder = master.entries[static_cast<size_t>(entry.number - 1)];
    if (!holder.directory) return dir_;
    // The name comes from the file: only a plain name may become part of a path.
    if (!market::valid_name(holder.name))
        raise(err::kBadFileName, "CompuTrac directory entry \"" + holder.name + "\"");
    return path_in(dir_, holder.name);
}

fs::path CompuTracDb::dat_path(const Master& master, const Entry& entry) const {
    return path_in(file_dir(master, entry), dat_name(entry.number));
}

fs::path CompuTracDb::dop_path(const Master& master, const Entry& entry) const {
    return path_in(file_dir(master, entry), dop_name(entry.number));
}

std::vector<Field> CompuTracDb::read_fields(const Master& master, const Entry& entry) const {
    check_fields(entry.f);
    return parse_dop(platform::read_file(dop_path(master, entry)), entry.f);
}

market::DataFile CompuTracDb::load(const Master& master, const Entry& entry,
                                   std::vector<Field>* fields) const {
    std::vector<Field> read = read_fields(master, entry);
    market::DataFile file;
    file.name = entry.name;
    file.f = entry.f;
    // Needs file.f, which read_fields has checked by now; compute_weekdays below needs the dates
    // and N this fills in.
    parse_dat(platform::read_file(dat_path(master, entry)), file);
    for (const auto& fd : read) {
        file.set_names.push_back(fd.name);
        file.set_labels.push_back(market::default_set_label(file.name, fd.name));
    }
    file.items.fill("0");
    file.compute_weekdays();
    // Moved out last, so the caller's vector stays untouched when a read or a parse raises.
    if (fields) *fields = std::move(read);
    return file;
}

LastRecord CompuTracDb::read_last_record(const Master& master, const Entry& entry) const {
    std::string bytes = platform::read_file(dat_path(master, entry));
    LastRecord last;
    last.n = dat_record_count(bytes, entry.f);
    if (last.n == 0) return last;
    const size_t length = 4 * static_cast<size_t>(entry.f);
    // Record 1 is the header, so data record N starts N lengths into the file: byte 280 for N = 10
    // and F = 7.
    const char* rec = bytes.data() + static_cast<size_t>(last.n) * length;
    for (int s = 0; s < entry.f; ++s)
        last.values.push_back(market::from_mbf(reinterpret_cast<const uint8_t*>(rec + 4 * s)));
    return last;
}

void CompuTracDb::append_records(int position,
                                 const std::vector<std::vector<float>>& records) const {
    std::string master_bytes = read_master_bytes();
    Master master = parse_master(master_bytes, options_);
    check_position(master, position);
    const Entry& entry = master.entries[static_cast<size_t>(position - 1)];
    if (entry.directory) raise(err::kBadFileName, "CompuTrac directory entry");

    const fs::path dat = dat_path(master, entry);
    std::string bytes = platform::read_file(dat);
    const int n = dat_record_count(bytes, entry.f);
    const size_t length = 4 * static_cast<size_t>(entry.f);
    const long total = n + static_cast<long>(records.size());
    // Record 1 stores N + 1 in 16 bits, which makes 65534 data records the limit.
    if (total + 1 > 0xFFFF) raise(err::kBadRecordNumber, "CompuTrac file full");

    std::string added;
    for (const auto& rec : records) {
        // A record of another width would shift every value after it. Raising here leaves both
        // files as they were.
        if (static_cast<int>(rec.size()) != entry.f)
            raise(err::kBadRecordNumber, "record with the wrong number of fields");
        for (float v : rec) market::put_mbf(added, v);
    }
    // The header counts as one record, so the new data starts at N + 1 lengths: byte 308 for N =
    // 10 and F = 7.
    put_at(bytes, static_cast<size_t>(n + 1) * length, added);
    // The first two bytes are carried over as found; the new count follows them and blanks fill
    // the rest of the record.
    std::string head = bytes.substr(0, 2);
    market::put_i16(head, static_cast<int>(total + 1));
    head.resize(length, ' ');
    put_at(bytes, 0, head);

    EntryBytes raw = entry.raw;
    raw[at::kRecordLength] = static_cast<uint8_t>(length);
    raw[at::kFields] = static_cast<uint8_t>(entry.f);
    // Without new records there is no back() to take a date from, and the entry keeps its last
    // date.
    if (!records.empty()) {
        market::Mbf last = market::to_mbf(records.back().front());
        std::copy(last.begin(), last.end(), raw.begin() + at::kLastDate);
    }
    put_at(master_bytes, static_cast<size_t>(position) * kRecordSize, view_of(raw));
    put_at(master_bytes, static_cast<size_t>(master.m() + 1) * kRecordSize, kZeroRecord);

    platform::write_file_atomic(dat, bytes);
    platform::write_file_atomic(path_in(dir_, std::string(kCompuTracMarker)), master_bytes);
}

int CompuTracDb::write_file(const market::DataFile& file, const std::vector<Field>& fields,
                            int replace_position, const platform::DateTime& today) const {
    std::string master_bytes = read_master_bytes();
    Master master = parse_master(master_bytes, options_);
    check_fields(file.f);

    int position = replace_position;
    int next = master.next_number;
    EntryBytes raw;
    std::string long_name;
    if (position == 0) {
        int number = master.new_file_number();
        if (number == 0) raise(err::kBadRecordNumber, "no CompuTrac file number left");
        Entry added;
        added.raw = new_entry_bytes();
        added.number = number;
        added.f = file.f;
        // Added before file_dir and master.m() are used below, so the number lookup, the header's
        // M and the place of the closing record all include the new entry.
        master.entries.push_back(added);
        position = master.m();
        next = number + 1;
        raw = added.raw;
        long_name = file.name;
    } else {
        check_position(master, position);
        raw = master.entries[static_cast<size_t>(position - 1)].raw;
        long_name = std::string(view_of(raw).substr(at::kLongName, at::kLongNameSize));
    }
    // Taken only after the push_back above, which may move the entries and would leave an earlier
    // reference dangling.
    Entry& entry = master.entries[static_cast<size_t>(position - 1)];
    if (entry.directory) raise(err::kBadFileName, "CompuTrac directory entry");
    const int number = entry.number;
    entry.f = file.f;

    std::vector<Field> out_fields;
    // Writes exactly F lines, since parse_dop raises on fewer: a missing set name or missing
    // further items become empty texts. Items are matched to fields by index.
    for (int s = 0; s < file.f; ++s) {
        Field fd;
        fd.name = static_cast<size_t>(s) < file.set_names.size() ? file.set_names[s] : "";
        if (static_cast<size_t>(s) < fields.size()) {
            fd.second = fields[static_cast<size_t>(s)].second;
            fd.third = fields[static_cast<size_t>(s)].third;
        }
        out_fields.push_back(std::move(fd));
    }
    stamp_entry(raw, number, file.f, long_name, file.name, file.n > 0 ? file.date(1) : 0.0F,
                file.last_date());

    const fs::path dir = file_dir(master, entry);
    platform::write_file_atomic(path_in(dir, dat_name(number)), format_dat(file));
    platform::write_file_atomic(path_in(dir, dop_name(number)), format_dop(out_fields));

    put_at(master_bytes, 0, master_header(master.m(), next, today));
    put_at(master_bytes, static_cast<size_t>(position) * kRecordSize, view_of(raw));
    // A new entry lands on the old closing record, so another must follow. With 4 entries before,
    // the fifth goes to byte 265 and the zeros to byte 318.
    put_at(master_bytes, static_cast<size_t>(master.m() + 1) * kRecordSize, kZeroRecord);
    platform::write_file_atomic(path_in(dir_, std::string(kCompuTracMarker)), master_bytes);
    return number;
}

}  // namespace zq::foreign
