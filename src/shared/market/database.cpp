/*
 * Moves catalogue, header and record data between memory and the files of one directory; the parse
 * and format functions of formats.h turn the bytes into values and back. A data file name passes
 * data_name before it becomes part of a path. Reads try the upper-case name directly and search
 * the directory only if that is missing, while writes, removals and renames look up the existing
 * entry through path_of. Records can only be decoded once the number of data sets is known, so the
 * header is read before them, as load does. An object keeps nothing but its directory, so no file
 * contents are cached between calls.
 */
#include "shared/market/database.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/files.h"
#include "platform/error.h"
#include "shared/market/mbf.h"

namespace zq::market {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeaderExt = ".HDR";
constexpr std::string_view kRecordExt = ".NDX";

// The link itself is examined, not its target, so a dangling link still counts as present. A
// failed lookup counts as absent.
bool present(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

[[noreturn]] void raise_host(int e, const fs::path& path) {
    std::error_code ec;
    // ENOENT is reported both for a missing file and for a missing directory; looking at the
    // parent tells the two apart.
    const bool dir_missing = e == ENOENT && !fs::is_directory(path.parent_path(), ec);
    raise(code_for_errno(e, dir_missing), path.string());
}

// Data files are created upper case, so the exact name is tried first and normally
// found; only a missing one costs the directory search of Database::path_of.
fs::path exact_path(const Database& db, std::string_view file_name) {
    // Nothing is checked here: callers pass kCatalogueName or a result of data_name.
    return db.dir() / file_name;
}

std::string read_text(const Database& db, std::string_view file_name) {
    try {
        return platform::read_file(exact_path(db, file_name));
    } catch (const Error& e) {
        if (e.code() != err::kFileNotFound) throw;
    }
    // If the search finds no entry either, path_of returns the plain name and this second read
    // raises the error.
    return platform::read_file(db.path_of(file_name));
}

// Reads parts of a record file and closes it again. A record file can be read in part
// this way: only the header, or the last record, or no more than N records of a file
// that is (wrongly) much longer.
class RecordFile {
  public:
    RecordFile(const Database& db, std::string_view file_name) : path_(exact_path(db, file_name)) {
        fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0 && errno == ENOENT) {
            path_ = db.path_of(file_name);
            fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        }
        // Throwing here skips the destructor, which is right because no descriptor is open.
        if (fd_ < 0) raise_host(errno, path_);
    }
    ~RecordFile() { ::close(fd_); }
    // A copy would close the same descriptor a second time.
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Up to `length` bytes at `offset` into `out`; fewer only at the end of the file.
    size_t read(char* out, size_t offset, size_t length) const {
        size_t done = 0;
        while (done < length) {
            const ssize_t got =
                ::pread(fd_, out + done, length - done, static_cast<off_t>(offset + done));
            // An interrupted call is repeated and a short one continued from `done`, so a result
            // below `length` can only mean the end of the file.
            if (got < 0) {
                if (errno == EINTR) continue;
                raise_host(errno, path_);
            }
            if (got == 0) break;
            done += static_cast<size_t>(got);
        }
        return done;
    }
    std::string read(size_t offset, size_t length) const {
        std::string out(length, '\0');
        // Cut to the bytes actually read, so callers detect a short file by the size.
        out.resize(read(out.data(), offset, length));
        return out;
    }

  private:
    fs::path path_;
    int fd_ = -1;
};

// NAME + extension of a data file, after checking NAME (64).
std::string data_name(std::string_view name, std::string_view ext) {
    if (!valid_name(name)) raise(err::kBadFileName, "not a data file name");
    return upper_name(name) + std::string(ext);
}

}  // namespace

fs::path Database::path_of(std::string_view file_name) const {
    // The explicit length 3 keeps the NUL in the set of refused characters; a C string would end
    // before it, and a NUL inside a name would cut the host path short.
    if (file_name.empty() || file_name == "." || file_name == ".." ||
        file_name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
        raise(err::kBadFileName, std::string(file_name));
    }
    if (auto found = platform::find_entry_nocase(dir_, file_name)) return *found;
    return dir_ / std::string(file_name);
}

fs::path Database::data_path(std::string_view name, std::string_view ext) const {
    return path_of(data_name(name, ext));
}

bool Database::exists() const {
    std::error_code ec;
    auto found = platform::find_entry_nocase(dir_, kCatalogueName);
    return found && fs::is_regular_file(*found, ec);
}

Catalogue Database::read_catalogue() const {
    return parse_catalogue(read_text(*this, kCatalogueName));
}

void Database::write_catalogue(const Catalogue& cat) const {
    const std::string bytes = format_catalogue(cat);
    // Going through path_of replaces an existing catalogue spelt in another case instead of adding
    // a second one beside it.
    platform::write_file_atomic(path_of(kCatalogueName), bytes);
}

void Database::read_header(std::string_view name, DataFile& file) const {
    // parse_header assigns to `file` only after the whole text has parsed. It leaves n, the values
    // and the weekdays alone.
    parse_header(read_text(*this, data_name(name, kHeaderExt)), name, file);
}

int Database::read_header_count(std::string_view name) const {
    return parse_header_count(read_text(*this, data_name(name, kHeaderExt)));
}

void Database::write_header(const DataFile& file) const {
    const fs::path path = data_path(file.name, kHeaderExt);
    platform::write_file_atomic(path, format_header(file));
}

void Database::read_records(DataFile& file) const {
    RecordFile in(*this, data_name(file.name, kRecordExt));
    // This must come before the first read: `first` has 40 bytes, just enough for 10 sets of 4
    // bytes, and a larger f would overrun it.
    if (file.f < kMinSets || file.f > kMaxSets) {
        raise(err::kSubscriptOutOfRange, "data sets out of range");
    }
    const size_t length = record_length(file.f);
    // Record 1 first: its N says how much more to read, and refuses N > 1600 up front.
    std::array<char, 4 * kMaxSets> first;
    const size_t got = in.read(first.data(), 0, length);
    const RecordFileHeader h = parse_record_header(std::string_view(first.data(), got), file.f);
    // Then the whole file at once, into a buffer nothing else touches first.
    const size_t size = (static_cast<size_t>(h.n) + 1) * length;
    const std::unique_ptr<char[]> bytes(new char[size]);
    // The view covers only the bytes read, so the uninitialised rest of the buffer is never
    // parsed. A short file raises in parse_records before `file` is changed.
    parse_records(std::string_view(bytes.get(), in.read(bytes.get(), 0, size)), file);
}

RecordFileHeader Database::read_record_header(std::string_view name, int f) const {
    const std::string file_name = data_name(name, kRecordExt);
    if (f < kMinSets || f > kMaxSets) raise(err::kSubscriptOutOfRange, "data sets out of range");
    RecordFile in(*this, file_name);
    return parse_record_header(in.read(0, record_length(f)), f);
}

void Database::read_last_record(DataFile& file) const {
    const std::string file_name = data_name(file.name, kRecordExt);
    if (file.f < kMinSets || file.f > kMaxSets) {
        raise(err::kSubscriptOutOfRange, "data sets out of range");
    }
    // The caller supplies n, for example from read_record_header. It is checked before it serves
    // as file offset and array index; a negative one would turn into a huge offset.
    if (file.n < 0) raise(err::kBadRecordNumber, "negative record count");
    if (file.n > kMaxRecords) throw TooManyRecords(file.n);
    if (file.n == 0) return;
    const size_t length = record_length(file.f);
    RecordFile in(*this, file_name);
    // The file header fills the first record's place, so record n starts at n x length: with 5
    // sets, record 100 is bytes 2000 to 2019.
    const std::string record = in.read(static_cast<size_t>(file.n) * length, length);
    // Checked before any value is stored, so a short file leaves `file` as it was.
    if (record.size() < length) raise(err::kInputPastEnd, "record file ends early");
    for (int s = 0; s < file.f; ++s) {
        file.v[static_cast<size_t>(s)][static_cast<size_t>(file.n)] =
            get_mbf(record, 4 * static_cast<size_t>(s));
    }
}

void Database::write_records(const DataFile& file) const {
    const fs::path path = data_path(file.name, kRecordExt);
    platform::write_file_atomic(path, format_records(file));
}

DataFile Database::load(std::string_view name) const {
    DataFile file;
    read_header(name, file);
    // Needs the name and f that read_header has just set.
    read_records(file);
    return file;
}

void Database::remove_file(std::string_view name) const {
    const fs::path hdr = data_path(name, kHeaderExt);
    const fs::path ndx = data_path(name, kRecordExt);
    // Both are looked up before anything is removed, so that a missing half can be told from a
    // missing data file.
    const bool have_hdr = present(hdr);
    const bool have_ndx = present(ndx);
    if (!have_hdr && !have_ndx) raise_host(ENOENT, hdr);
    if (have_hdr) platform::remove_file(hdr);
    if (have_ndx) platform::remove_file(ndx);
}

void Database::rename_file(std::string_view old_name, std::string_view new_name) const {
    struct Move {
        fs::path from;
        fs::path to;
    };
    // All checks are made while this list is built, so a conflict over the record file is found
    // before the header has been renamed.
    std::vector<Move> moves;
    for (std::string_view ext : {kHeaderExt, kRecordExt}) {
        const fs::path from = data_path(old_name, ext);
        const fs::path existing = data_path(new_name, ext);
        // Built directly, since path_of would return an existing lower-case entry. Renaming ibm to
        // IBM thus finds ibm.hdr as both `from` and `existing`, passes the check below and yields
        // IBM.HDR.
        const fs::path to = dir_ / (upper_name(new_name) + std::string(ext));
        if (!present(from)) continue;
        // A file of the new name is another data file, unless only the case changes.
        if (present(existing) && existing != from)
            raise(err::kFileAlreadyExists, existing.string());
        moves.push_back({from, to});
    }
    if (moves.empty()) raise_host(ENOENT, data_path(old_name, kHeaderExt));
    for (size_t i = 0; i < moves.size(); ++i) {
        try {
            platform::rename_file(moves[i].from, moves[i].to);
        } catch (const Error&) {
            // Put back what was renamed already, so the data file keeps one name.
            for (size_t j = 0; j < i; ++j) {
                // A failure to put a file back is swallowed, so the caller gets the error that
                // stopped the rename.
                try {
                    platform::rename_file(moves[j].to, moves[j].from);
                } catch (const Error&) {
                }
            }
            throw;
        }
    }
}

}  // namespace zq::market
