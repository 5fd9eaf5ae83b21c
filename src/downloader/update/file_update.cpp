/*
 * Merges received quote lines into a chosen file's price records, in three steps that depend on
 * their order. read_file_state fills the ChosenFile with F, N, dates, last record and fund
 * symbols; a planning call turns matching lines into a FilePlan without touching the disk;
 * write_plan then reads the record file afresh and applies the plan to its bytes. Planning calls
 * for successive files share next_slot, which moves forward through the quote store, so files must
 * be planned in the order of their quotes. In both file kinds a header takes the place of record
 * 0.
 */
#include "downloader/update/file_update.h"

#include <algorithm>

#include "platform/dos/dos.h"
#include "platform/dos/files.h"
#include "platform/error.h"
#include "shared/foreign/computrac.h"
#include "shared/foreign/computrac_db.h"
#include "shared/market/database.h"
#include "shared/market/formats.h"
#include "shared/market/mbf.h"
#include "shared/number.h"

namespace zq::downloader::update {

namespace {

namespace fs = std::filesystem;

// Places of a quote's values.
constexpr size_t kOpen = 0;
constexpr size_t kHigh = 1;
constexpr size_t kLow = 2;
constexpr size_t kClose = 3;
constexpr size_t kVolume = 4;
constexpr size_t kInterest = 5;

// Which quote value goes into data sets 2 to F, by F.
std::vector<size_t> layout(int f) {
    // Entry i of the result feeds rec[i + 1], since rec[0] is the date; each case therefore lists
    // F - 1 places.
    switch (f) {
        case 2:
            return {kClose};
        case 3:
            return {kClose, kVolume};
        case 4:
            return {kHigh, kLow, kClose};
        case 5:
            return {kHigh, kLow, kClose, kVolume};
        case 6:
            return {kHigh, kLow, kClose, kVolume, kInterest};
        case 7:
            return {kOpen, kHigh, kLow, kClose, kVolume, kInterest};
        default:
            return {};  // the date only
    }
}

// An empty file has an empty last_record, so a missing value falls back to 0.
float last_value(const ChosenFile& file, size_t s) {
    return s < file.last_record.size() ? file.last_record[s] : 0.0F;
}

// Builds one record of F values. With F 5 the result is date, high, low, close, volume, and a
// volume of 1,234,500 is kept as 12345.
std::vector<float> full_record(const ChosenFile& file, const Quote& q) {
    std::vector<float> rec(static_cast<size_t>(std::max(file.f, 1)), 0.0F);
    rec[0] = q.date;
    const std::vector<size_t> places = layout(file.f);
    for (size_t i = 0; i < places.size(); ++i) {
        const size_t s = i + 1;
        float v = q.v[places[i]];
        if (places[i] == kVolume) v /= 100;
        // The fallback comes after the division by 100 because the stored record already holds its
        // volume in hundreds. It reads the last record from before the update, so several new
        // quotes with a blank field all take the same old value, not one another's.
        rec[s] = v <= 0 && places[i] != kClose ? last_value(file, s) : v;
    }
    return rec;
}

std::vector<size_t> matching_slots(const std::vector<std::string>& quotes, size_t from,
                                   std::string_view key) {
    // Slots come out in ascending order; callers rely on this when they take back() as the
    // furthest match.
    std::vector<size_t> slots;
    for (size_t s = from; s < quotes.size(); ++s)
        if (quote_key(quotes[s]) == key) slots.push_back(s);
    return slots;
}

// Where a record goes by its date against the file's last date before the update.
// Returns false when the plan refused it for the 1600-record limit.
void place(FilePlan& plan, const ChosenFile& file, std::vector<float> rec, int& added) {
    if (rec[0] < file.last_date) return;
    // The test of N matters because an empty file has no record to replace; its quotes can only be
    // appended. When several quotes carry the file's last date, the latest one in the store wins.
    if (rec[0] == file.last_date && file.n > 0) {
        plan.replaced_last = std::move(rec);
        return;
    }
    plan.appended.push_back(std::move(rec));
    // Counts appended records only: a replacement leaves N as it is.
    ++added;
}

bool at_limit(const ChosenFile& file, int added, FilePlan& plan, UpdateLists& lists) {
    // With N 1599 the first new quote still passes and the next is refused. Callers ask this
    // before place, so a file already at the limit also refuses a replacement of its last record.
    if (file.n + added < market::kMaxRecords) return false;
    plan.status = "NOT UPDATED";
    lists.remark(file.name + ": 1600 RECORDS MAX");
    return true;
}

void finish(FilePlan& plan, const ChosenFile& file, int added, const std::string& last_text) {
    // A plan that only replaces the last record also arrives here with nothing added and gets this
    // status, while changes() still lets write_plan store it.
    if (added == 0) {
        plan.status = "NOT UPDATED";
        return;
    }
    plan.status = num::str(static_cast<float>(file.n + added)) + "/" + last_text;
}

std::string_view as_view(const foreign::EntryBytes& raw) {
    return {reinterpret_cast<const char*>(raw.data()), raw.size()};
}

void put_at(std::string& bytes, size_t offset, std::string_view what) {
    // Grows the string with zero bytes when the range runs past the end; bytes outside the range
    // keep their values.
    if (bytes.size() < offset + what.size()) bytes.resize(offset + what.size(), '\0');
    std::copy(what.begin(), what.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

std::string record_bytes(const std::vector<float>& rec) {
    std::string out;
    for (float v : rec) market::put_mbf(out, v);
    return out;
}

// The values of data record r (from 1) of a record file whose records are 4F bytes.
std::vector<float> record_at(std::string_view bytes, int f, int r) {
    std::vector<float> v;
    // The header fills record 0, so no 1 is subtracted from r: with F 5, record 3 starts at byte
    // 60 and its values lie at 60, 64, 68, 72 and 76.
    const size_t at = market::record_length(f) * static_cast<size_t>(r);
    for (int s = 0; s < f; ++s)
        v.push_back(market::get_mbf(bytes, at + 4 * static_cast<size_t>(s)));
    return v;
}

void check_length(std::string_view bytes, int f, int n) {
    // The extra 1 is the header's record: F 5 and N 10 need at least 220 bytes. A longer file is
    // accepted, and put_records later cuts its tail.
    if (bytes.size() < market::record_length(f) * static_cast<size_t>(n + 1))
        raise(err::kInputPastEnd, "record file shorter than its count");
}

// Record N replaced and the new records after it; the bytes cut to N + A + 1 records.
void put_records(std::string& bytes, int f, int n, const FilePlan& plan) {
    const size_t length = market::record_length(f);
    // Dropping whatever follows record N makes the appended records start exactly where record N +
    // 1 belongs. Callers run check_length first, so this cuts and never pads.
    bytes.resize(length * static_cast<size_t>(n + 1));
    if (plan.replaced_last)
        put_at(bytes, length * static_cast<size_t>(n), record_bytes(*plan.replaced_last));
    for (const auto& rec : plan.appended) bytes += record_bytes(rec);
}

void fill_from_records(ChosenFile& file, std::string_view bytes) {
    // Record 1 exists only when N is above 0; otherwise the dates stay 0 and last_record stays
    // empty, which last_value expects.
    file.first_date = file.n > 0 ? record_at(bytes, file.f, 1)[0] : 0.0F;
    file.last_record = file.n > 0 ? record_at(bytes, file.f, file.n) : std::vector<float>{};
}

fs::path native_records(const fs::path& dir, const std::string& name) {
    // The name becomes part of a path, so it is checked before the path is built.
    if (!market::valid_name(name)) raise(err::kBadFileName, "data file name \"" + name + "\"");
    return market::Database(dir).path_of(name + ".NDX");
}

void read_native(const fs::path& dir, ChosenFile& file) {
    market::Database db(dir);
    market::DataFile head;
    // The data file's header must be read first: it supplies F, without which the record file
    // cannot be parsed. N comes from the record file itself.
    db.read_header(file.name, head);
    file.name = head.name;
    file.f = head.f;
    const std::string bytes = platform::read_file(native_records(dir, file.name));
    const market::RecordFileHeader h = market::parse_record_header(bytes, file.f);
    file.n = h.n;
    check_length(bytes, file.f, file.n);
    fill_from_records(file, bytes);
    // Taken from the record file's header, not from record N; write_native keeps that header in
    // step with the last record.
    file.last_date = file.n > 0 ? h.last_date : 0.0F;
    // The first set name belongs to the date and is skipped, so funds[j] names the value at rec[j
    // + 1].
    file.funds.assign(head.set_names.begin() + 1, head.set_names.end());
}

void read_computrac(const fs::path& dir, ChosenFile& file) {
    foreign::CompuTracDb db(dir);
    const foreign::Master master = db.read_catalogue();
    // Positions count from 1, hence the subtraction when indexing the entries.
    if (file.position < 1 || file.position > master.m())
        raise(err::kBadRecordNumber, "CompuTrac entry " + std::to_string(file.position));
    const foreign::Entry& entry = master.entries[static_cast<size_t>(file.position - 1)];
    if (entry.directory) raise(err::kBadFileName, "CompuTrac directory entry");
    // F sizes every later read of the data file, so it is checked before use.
    foreign::check_fields(entry.f);
    file.name = entry.name;
    file.f = entry.f;
    const std::vector<foreign::Field> fields = db.read_fields(master, entry);
    const std::string bytes = platform::read_file(db.dat_path(master, entry));
    file.n = foreign::dat_record_count(bytes, file.f);
    if (file.n > market::kMaxRecords) throw market::TooManyRecords(file.n);
    check_length(bytes, file.f, file.n);
    fill_from_records(file, bytes);
    // The date comes from the last record's first value here, where the native reader uses the
    // header.
    file.last_date = file.n > 0 ? file.last_record[0] : 0.0F;
    file.funds.clear();
    for (size_t s = 1; s < fields.size(); ++s) file.funds.push_back(fields[s].name);
}

void write_native(const fs::path& dir, const ChosenFile& file, const FilePlan& plan) {
    const fs::path path = native_records(dir, file.name);
    std::string bytes = platform::read_file(path);
    // N is taken from the bytes just read, not from file.n, so that the new records follow what is
    // on disk now.
    const int n = market::parse_record_header(bytes, file.f).n;
    check_length(bytes, file.f, n);
    put_records(bytes, file.f, n, plan);
    const int total = n + static_cast<int>(plan.appended.size());
    std::string head;
    market::put_i16(head, total);
    // Read back after put_records, so the date is right whether the last record was replaced or
    // newly appended. The total is at least 1, since a plan with changes either appends or
    // replaces an existing record.
    market::put_mbf(head, record_at(bytes, file.f, total)[0]);
    put_at(bytes, 0, head);
    platform::write_file_atomic(path, bytes);
}

void write_computrac(const fs::path& dir, const ChosenFile& file, const FilePlan& plan) {
    foreign::CompuTracDb db(dir);
    const auto found = platform::find_entry_nocase(dir, foreign::kCompuTracMarker);
    const fs::path mpath = found ? *found : dir / std::string(foreign::kCompuTracMarker);
    std::string master_bytes = platform::read_file(mpath);
    // Parsed from the same bytes that are patched below, so the entry's position and the offsets
    // agree.
    const foreign::Master master = foreign::parse_master(master_bytes);
    if (file.position < 1 || file.position > master.m())
        raise(err::kBadRecordNumber, "CompuTrac entry " + std::to_string(file.position));
    const foreign::Entry& entry = master.entries[static_cast<size_t>(file.position - 1)];
    // The plan's records are F values wide; writing them into an entry with another F would
    // misalign the file.
    if (entry.directory || entry.f != file.f) raise(err::kBadFileName, "CompuTrac entry changed");

    const fs::path dat = db.dat_path(master, entry);
    std::string bytes = platform::read_file(dat);
    const int n = foreign::dat_record_count(bytes, file.f);
    check_length(bytes, file.f, n);
    put_records(bytes, file.f, n, plan);
    const int total = n + static_cast<int>(plan.appended.size());
    // Record 1: its first integer as it was, then N + 1, blanks to the record's end.
    std::string head = bytes.substr(0, 2);
    // The stored count includes the header: 250 records with 2 appended give 253.
    market::put_i16(head, total + 1);
    head.resize(market::record_length(file.f), ' ');
    put_at(bytes, 0, head);

    // Starts from the entry's existing bytes so that everything but the record length, F and last
    // date is carried over unchanged.
    foreign::EntryBytes raw = entry.raw;
    raw[foreign::at::kRecordLength] = static_cast<uint8_t>(market::record_length(file.f));
    raw[foreign::at::kFields] = static_cast<uint8_t>(file.f);
    // write_plan returns early on a plan without changes, so when nothing is appended
    // replaced_last is set and may be dereferenced.
    const std::vector<float>& last =
        plan.appended.empty() ? *plan.replaced_last : plan.appended.back();
    const market::Mbf date = market::to_mbf(last[0]);
    std::copy(date.begin(), date.end(), raw.begin() + foreign::at::kLastDate);
    put_at(master_bytes, static_cast<size_t>(file.position) * foreign::kRecordSize, as_view(raw));
    // Blanks the record after the last entry, lengthening MASTER to m + 2 records where it is
    // shorter.
    put_at(master_bytes, static_cast<size_t>(master.m() + 1) * foreign::kRecordSize,
           std::string(foreign::kRecordSize, '\0'));

    // The record file first: MASTER never names records that are not there.
    platform::write_file_atomic(dat, bytes);
    platform::write_file_atomic(mpath, master_bytes);
}

}  // namespace

void UpdateLists::add(std::vector<std::string>& list, std::string text) {
    if (list.size() < kListLimit) {
        list.push_back(std::move(text));
    } else {
        // back() has an element here because the limit is above zero.
        list.back() = std::move(text);
    }
}

FilePlan plan_full_quotes(const ChosenFile& file, const std::vector<std::string>& quotes,
                          size_t& next_slot, UpdateLists& lists) {
    FilePlan plan;
    const std::vector<size_t> slots = matching_slots(quotes, next_slot, file.key);
    if (slots.empty()) {
        // next_slot stays put on this path, so a file without quotes does not disturb the search
        // for the next one.
        plan.status = "NOT UPDATED-NO SYMBOL MATCH";
        return plan;
    }
    // Matches in slots 4 and 5 make the next file start at 6. Lines of other symbols lying before
    // the last match are passed over too.
    next_slot = slots.back() + 1;
    int added = 0;
    std::string last_text;
    for (size_t s : slots) {
        const std::optional<Quote> q = decode_quote(quotes[s], file.factor);
        // An unreadable quote costs one remark and the file's other quotes still go in.
        if (!q) {
            lists.remark(file.name + ": QUOTE ERROR");
            continue;
        }
        if (at_limit(file, added, plan, lists)) continue;
        const int before = added;
        place(plan, file, full_record(file, *q), added);
        // Only an appended record moves the date shown in the status; a replaced one does not.
        if (added > before) last_text = q->date_text;
    }
    finish(plan, file, added, last_text);
    return plan;
}

bool error_names_fund(std::string_view entry, std::string_view symbol) {
    const size_t a = entry.find_first_not_of(' ');
    // An all-blank entry leaves a at npos, on which substr would throw.
    if (a == std::string_view::npos || symbol.empty()) return false;
    const std::string_view name = entry.substr(a, entry.find_last_not_of(' ') - a + 1);
    if (name == symbol) return true;
    // An entry filled to its end may have lost the rest of a longer symbol.
    return entry.back() != ' ' && symbol.starts_with(name);
}

FilePlan plan_closes_only(const ChosenFile& file, const std::vector<std::string>& quotes,
                          const std::vector<std::string>& errors, size_t& next_slot, bool funds,
                          UpdateLists& lists) {
    FilePlan plan;
    std::vector<std::vector<size_t>> slots(file.funds.size());
    size_t rows = 0;
    for (size_t j = 0; j < file.funds.size(); ++j) {
        const std::string& fund = file.funds[j];
        const bool listed = std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
            return error_names_fund(e, fund);
        });
        // The skipped fund keeps an empty slot list, so its column is 0 in every row and the other
        // funds keep their places.
        if (listed) continue;
        // Cut to 7 characters because quote_key returns at most that many.
        slots[j] = matching_slots(quotes, next_slot, padded_symbol(fund).substr(0, 7));
        if (!slots[j].empty()) next_slot = slots[j].back() + 1;
        rows = std::max(rows, slots[j].size());
    }
    int added = 0;
    std::string last_text;
    // Funds are lined up by the order of their quotes, not by date. With 3 quotes for one fund and
    // 2 for another there are 3 rows, the last holding 0 for the second.
    for (size_t q = 0; q < rows; ++q) {
        std::vector<float> rec(static_cast<size_t>(file.f), 0.0F);
        std::string row_text;
        // The second bound drops funds beyond the record's F - 1 values.
        for (size_t j = 0; j < slots.size() && j + 1 < rec.size(); ++j) {
            if (q >= slots[j].size()) continue;
            const std::optional<Quote> quote =
                decode_quote(quotes[slots[j][q]], file.factor, funds);
            if (!quote) {
                lists.remark(file.name + ": QUOTE ERROR");
                continue;
            }
            // Each readable quote overwrites the row's date, so the last fund with one decides it.
            rec[0] = quote->date;
            row_text = quote->date_text;
            rec[j + 1] = quote->v[kClose];
            // Noted before the row's date is tested, so a dividend is listed even when its row is
            // then skipped as too old.
            if (funds && quote->v[kInterest] != 0) {
                lists.dividend("File: " + file.name + " - " + "Fund: " + file.funds[j] +
                               " - Div/Dist:" + num::str(quote->v[kInterest]) +
                               " - Date: " + quote->date_text);
            }
        }
        // A date of 0 means no fund had a readable quote, as decode_quote refuses such dates.
        // Testing for old rows before the limit spares a full file remarks about rows that would
        // be dropped anyway.
        if (rec[0] == 0 || rec[0] < file.last_date) continue;
        if (at_limit(file, added, plan, lists)) continue;
        const int before = added;
        place(plan, file, std::move(rec), added);
        if (added > before) last_text = row_text;
    }
    finish(plan, file, added, last_text);
    return plan;
}

void read_file_state(foreign::Kind kind, const fs::path& dir, ChosenFile& file) {
    // Any kind other than CompuTrac is handled as native, here and in write_plan.
    if (kind == foreign::Kind::kCompuTrac) {
        read_computrac(dir, file);
    } else {
        read_native(dir, file);
    }
}

void write_plan(foreign::Kind kind, const fs::path& dir, const ChosenFile& file,
                const FilePlan& plan) {
    // Besides saving a rewrite, this guard is what write_computrac and write_native rely on to
    // find a last record.
    if (!plan.changes()) return;
    if (kind == foreign::Kind::kCompuTrac) {
        write_computrac(dir, file, plan);
    } else {
        write_native(dir, file, plan);
    }
}

}  // namespace zq::downloader::update
