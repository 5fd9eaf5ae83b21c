/*
 * Converts the bytes of a MASTER directory, its field files and its record files to the program's
 * structures and back, working only in memory. A MASTER is a header record followed by entries of
 * the same size, and an Entry keeps its raw bytes beside the decoded values. A record file cannot
 * be read without the field count f, which the caller supplies and which sets the record length to
 * 4 * f bytes. Input that is too short or has a count out of range is raised as an error.
 */
#include "shared/foreign/computrac.h"

#include <algorithm>
#include <cstdio>

#include "platform/error.h"
#include "shared/market/formats.h"
#include "shared/market/mbf.h"

namespace zq::foreign {

namespace {

int u16_at(std::string_view bytes, size_t offset) {
    // Low byte first: 0x34 0x12 gives 0x1234. The casts keep bytes from 0x80 up from turning
    // negative where char is signed. The caller must have checked that offset + 1 lies inside the
    // bytes.
    return static_cast<uint8_t>(bytes[offset]) | (static_cast<uint8_t>(bytes[offset + 1]) << 8);
}

int i16_at(std::string_view bytes, size_t offset) {
    int v = u16_at(bytes, offset);
    // Two's complement by hand: 0xFFFF is 65535 - 65536 = -1.
    return v >= 0x8000 ? v - 0x10000 : v;
}

float mbf_at(const EntryBytes& raw, size_t offset) {
    return market::from_mbf(&raw[offset]);
}

void put_mbf_at(EntryBytes& raw, size_t offset, float v) {
    market::Mbf b = market::to_mbf(v);
    std::copy(b.begin(), b.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset));
}

std::string text_at(const EntryBytes& raw, size_t offset, size_t size) {
    return std::string(reinterpret_cast<const char*>(&raw[offset]), size);
}

void put_text_at(EntryBytes& raw, size_t offset, size_t size, std::string_view text) {
    // Fills the field exactly: longer text is cut and shorter text padded with blanks, so nothing
    // of the old content remains.
    for (size_t i = 0; i < size; ++i)
        raw[offset + i] = static_cast<uint8_t>(i < text.size() ? text[i] : ' ');
}

// Trailing blanks and zero bytes go, then any leading control characters and blanks.
std::string trimmed_symbol(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    size_t lead = 0;
    while (lead < s.size() && static_cast<unsigned char>(s[lead]) < 33) ++lead;
    return s.substr(lead);
}

bool holds_dir_mark(const EntryBytes& raw) {
    std::string_view all(reinterpret_cast<const char*>(raw.data()), raw.size());
    return all.find("<DIR>") != std::string_view::npos;
}

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The position of the first comma outside double quotes, from `from` on.
size_t next_comma(std::string_view line, size_t from) {
    // The scan starts as unquoted, so from must lie outside quotes. In "A,B",7 the comma at index
    // 2 is passed over and 5 is returned.
    bool quoted = false;
    for (size_t i = from; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ',' && !quoted) return i;
    }
    return std::string_view::npos;
}

}  // namespace

void check_fields(int f) {
    if (f < market::kMinSets || f > market::kMaxSets)
        raise(err::kBadRecordNumber, "CompuTrac entry with " + std::to_string(f) + " fields");
}

Entry decode_entry(const EntryBytes& raw, const ReadOptions& options) {
    Entry e;
    e.raw = raw;
    e.number = raw[at::kNumber];
    e.f = raw[at::kFields];
    e.first_date = mbf_at(raw, at::kFirstDate);
    e.last_date = mbf_at(raw, at::kLastDate);
    e.directory = holds_dir_mark(raw);
    // A directory entry has its name in the long-name position, so the symbol and the rename rule
    // below are not applied to it.
    if (e.directory) {
        e.name = trimmed_symbol(text_at(raw, at::kLongName, at::kDirNameSize));
        e.long_name = "<DIR>";
        return e;
    }
    e.long_name = text_at(raw, at::kLongName, at::kLongNameSize);
    e.name = trimmed_symbol(text_at(raw, at::kSymbol, at::kSymbolSize));
    // Tells apart short symbols starting with Q by adding the last five characters of the
    // fixed-width long name: Q1 with a long name ending in SP500 becomes Q1_SP500.
    if (options.rename_short_q && raw[at::kSymbol] == 'Q' && e.name.size() < 3)
        e.name += "_" + e.long_name.substr(e.long_name.size() - 5);
    return e;
}

Master parse_master(std::string_view bytes, const ReadOptions& options) {
    if (bytes.size() < 4) raise(err::kInputPastEnd, "MASTER without its header");
    int m = i16_at(bytes, 0);
    if (m < 0) raise(err::kBadRecordNumber, "MASTER count " + std::to_string(m));
    // The header takes a whole record of its own, so 3 entries need 4 records. With no entries the
    // four bytes read above are enough.
    if (m > 0 && bytes.size() < (static_cast<size_t>(m) + 1) * kRecordSize)
        raise(err::kInputPastEnd, "MASTER shorter than its " + std::to_string(m) + " entries");
    Master master;
    // Taken as it stands, without a range check; new_file_number() checks it before using it.
    master.next_number = i16_at(bytes, 2);
    master.entries.reserve(static_cast<size_t>(m));
    for (int i = 1; i <= m; ++i) {
        EntryBytes raw;
        std::copy_n(bytes.data() + static_cast<size_t>(i) * kRecordSize, kRecordSize,
                    reinterpret_cast<char*>(raw.data()));
        master.entries.push_back(decode_entry(raw, options));
    }
    return master;
}

int Master::find(std::string_view name) const {
    // The result counts from 1, like the entry's record in the file, which leaves 0 for "not
    // found". Of entries with the same name the first one wins.
    for (size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].directory && entries[i].name == name) return static_cast<int>(i) + 1;
    return 0;
}

int Master::new_file_number() const {
    int highest = 0;
    bool next_used = false;
    for (const auto& e : entries) {
        if (e.directory) continue;
        highest = std::max(highest, e.number);
        next_used = next_used || e.number == next_number;
    }
    // The header's number is used only if it is in range and no file entry has it. With
    // next_number 8 already taken and 12 the highest number, the result is 13. Gaps below the
    // highest are not searched, and 0 means that no number is left.
    if (next_number >= 1 && next_number <= kMaxFileNumber && !next_used) return next_number;
    return highest < kMaxFileNumber ? highest + 1 : 0;
}

std::string master_header(int m, int next_number, const platform::DateTime& today) {
    std::string out;
    market::put_i16(out, m);
    market::put_i16(out, next_number);
    char date[16];
    std::snprintf(date, sizeof date, "%02d-%02d-%04d", today.month % 100, today.day % 100,
                  today.year % 10000);
    out += "     KESTRILON COMPUTING/";
    out += date;
    // Pads or cuts the header to exactly one record, because parse_master() looks for entry i at i
    // * kRecordSize.
    out.resize(kRecordSize, ' ');
    return out;
}

EntryBytes new_entry_bytes() {
    // Only a template: the file number, field count, names and dates are left to stamp_entry(),
    // which must follow before the entry describes a file.
    EntryBytes raw;
    raw.fill(' ');
    raw[at::kFileType] = 101;
    raw[at::kFileType + 1] = 0;
    raw[5] = raw[6] = 0;
    raw[23] = raw[24] = 0;
    raw[at::kPeriod] = 'D';
    raw[34] = raw[35] = 0;
    raw[52] = 0;
    return raw;
}

void stamp_entry(EntryBytes& raw, int number, int f, std::string_view long_name,
                 std::string_view symbol, float first_date, float last_date) {
    // Both checks come before the first write, so a refused call leaves the entry unchanged. Bytes
    // not set below keep their values, which lets an existing entry be updated without losing the
    // rest.
    if (number < 0 || number > kMaxFileNumber)
        raise(err::kBadRecordNumber, "CompuTrac file number " + std::to_string(number));
    check_fields(f);
    raw[at::kNumber] = static_cast<uint8_t>(number);
    // Four bytes per value, so 7 fields give 28. kMaxSets must not go above 63, as 4 * 64 no
    // longer fits in this byte.
    raw[at::kRecordLength] = static_cast<uint8_t>(4 * f);
    raw[at::kFields] = static_cast<uint8_t>(f);
    put_text_at(raw, at::kLongName, at::kLongNameSize, long_name);
    put_mbf_at(raw, at::kFirstDate, first_date);
    put_mbf_at(raw, at::kLastDate, last_date);
    put_text_at(raw, at::kSymbol, at::kSymbolSize, symbol);
}

std::vector<Field> parse_dop(std::string_view bytes, int f) {
    std::vector<Field> fields;
    // Reads exactly f lines and ignores what follows them. An empty line still counts as a field,
    // with an empty name.
    while (static_cast<int>(fields.size()) < f) {
        if (bytes.empty()) raise(err::kInputPastEnd, "field file with fewer lines than fields");
        size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        // The last line may lack its line feed; everything left is then used up, and a further
        // field would raise the error above.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        Field field;
        size_t c1 = next_comma(line, 0);
        std::string_view name = trim_blanks(line.substr(0, c1));
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
            name = name.substr(1, name.size() - 2);
        else if (!name.empty() && name.front() == '"')
            name.remove_prefix(1);
        field.name = std::string(name);
        if (c1 != std::string_view::npos) {
            size_t c2 = next_comma(line, c1 + 1);
            // Without a second comma c2 is npos; the length is then larger than the rest of the
            // line, and substr() stops at its end. The third part takes everything after the
            // second comma, further commas included.
            field.second = std::string(line.substr(c1 + 1, c2 - (c1 + 1)));
            if (c2 != std::string_view::npos) field.third = std::string(line.substr(c2 + 1));
        }
        fields.push_back(std::move(field));
    }
    return fields;
}

std::string format_dop(const std::vector<Field>& fields) {
    std::string out;
    // Both commas are written even when the parts are empty, and parse_dop() reads such a line
    // back as the same empty parts.
    for (const auto& fd : fields)
        out += "\"" + fd.name + "\"," + fd.second + "," + fd.third + "\r\n";
    return out;
}

int dat_record_count(std::string_view bytes, int f) {
    check_fields(f);
    const size_t length = 4 * static_cast<size_t>(f);
    if (bytes.size() < 4) raise(err::kInputPastEnd, "record file without its header");
    // The count is read unsigned: no writer stores more than 65535 records.
    int last = u16_at(bytes, 2);
    if (last < 1) raise(err::kBadRecordNumber, "record file whose last record is 0");
    // The stored number counts the header as record 1, so 250 data records are stored as 251. With
    // 7 fields that needs at least 251 * 28 = 7028 bytes; extra bytes at the end are accepted.
    if (bytes.size() < static_cast<size_t>(last) * length)
        raise(err::kInputPastEnd,
              "record file shorter than its " + std::to_string(last - 1) + " records");
    return last - 1;
}

void parse_dat(std::string_view bytes, market::DataFile& file) {
    int n = dat_record_count(bytes, file.f);
    // Checked before anything is stored, so a file with too many records leaves the caller's data
    // as it was.
    if (n > market::kMaxRecords) throw market::TooManyRecords(n);
    const size_t length = 4 * static_cast<size_t>(file.f);
    file.n = n;
    // Records are kept from index 1, and slot 0 is cleared in all sets, also those past file.f.
    // Other values beyond the new n or f are not cleared.
    for (int s = 0; s < market::kMaxSets; ++s) file.v[static_cast<size_t>(s)][0] = 0;
    for (int r = 1; r <= n; ++r) {
        const char* rec = bytes.data() + static_cast<size_t>(r) * length;
        for (int s = 0; s < file.f; ++s)
            file.v[static_cast<size_t>(s)][static_cast<size_t>(r)] =
                market::from_mbf(reinterpret_cast<const uint8_t*>(rec + 4 * s));
    }
}

std::string format_dat(const market::DataFile& file) {
    check_fields(file.f);
    const size_t length = 4 * static_cast<size_t>(file.f);
    std::string out;
    out.reserve(length * static_cast<size_t>(file.n + 1));
    market::put_i16(out, 0);
    // The number of the last record with the header counted as the first, the reverse of the
    // subtraction in dat_record_count().
    market::put_i16(out, file.n + 1);
    // The header must fill a whole record, or the data records would not start at multiples of
    // length, where parse_dat() reads them.
    out.resize(length, ' ');
    for (int r = 1; r <= file.n; ++r)
        for (int s = 0; s < file.f; ++s)
            market::put_mbf(out, file.v[static_cast<size_t>(s)][static_cast<size_t>(r)]);
    return out;
}

}  // namespace zq::foreign
