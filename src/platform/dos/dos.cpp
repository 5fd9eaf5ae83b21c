/*
 * Turns DOS-style paths and drive letters into host paths and runs the file services on them. A
 * path is first reduced to a drive letter and components below its root, using the drive's stored
 * current directory. resolve, change_dir, make_dir and find_first then walk those components down
 * the disk, matching each name through the same case-insensitive lookup. The constructor fixes the
 * drive map, the program directory and the first current directory; after that only select_drive
 * and change_dir alter the state. Some members raise errors and others return codes, so the shared
 * steps differ slightly between them.
 */
#include "platform/dos/dos.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/dos/files.h"
#include "platform/error.h"
#include "platform/exec_hooks.h"

namespace zq::platform {

namespace fs = std::filesystem;

namespace {

// Only ASCII letters change; other bytes, such as those of UTF-8 names, must match exactly
// whatever the locale.
char fold(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool same_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// One name inside a directory, never a way to another directory.
bool is_entry_name(std::string_view name) {
    // The explicit length 2 keeps the zero character in the set; a plain literal would end before
    // it.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// lstat does not follow links, so a dangling symbolic link still counts as an existing name.
bool entry_exists(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

// Links are followed here, and with the error_code overload a failed query reads as "no" instead
// of throwing.
bool is_dir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

bool is_regular(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// Empty parts are dropped, so leading, doubled and trailing separators vanish: "\A\\B/" gives "A"
// and "B".
std::vector<std::string> split_components(std::string_view dir) {
    std::vector<std::string> out;
    while (!dir.empty()) {
        size_t end = dir.find_first_of("\\/");
        std::string_view part = dir.substr(0, end);
        if (!part.empty()) out.emplace_back(part);
        if (end == std::string_view::npos) break;
        dir.remove_prefix(end + 1);
    }
    return out;
}

std::string join_components(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty()) out += '\\';
        out += p;
    }
    return out;
}

// DOS wildcards: "*" any run, "?" one character, and "NAME.*" also matches a name
// without an extension.
bool wild_match(std::string_view pat, std::string_view name) {
    if (pat.size() >= 2 && pat.substr(pat.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos)
        pat.remove_suffix(2);
    // When a character fails after a "*", the match goes back to the latest star and lets it
    // swallow one more character. With "*AB" and "AAB", "B" fails against the second "A", so
    // resume moves to 1 and "AB" then matches the rest.
    size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pat.size() && (pat[p] == '?' || fold(pat[p]) == fold(name[n]))) {
            ++p;
            ++n;
        } else if (p < pat.size() && pat[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == '*') ++p;
    // Pattern characters left over once trailing stars are skipped mean that the name was too
    // short.
    return p == pat.size();
}

// Only an absolute HOME counts, then the password entry; an empty result means that no home is
// known, and callers must test for it.
fs::path home_dir() {
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir == '/')
        return pw->pw_dir;
    return {};
}

// Absolute, without "." / ".." and without a trailing separator.
fs::path tidy(const fs::path& p) {
    std::error_code ec;
    fs::path out = fs::absolute(p, ec).lexically_normal();
    if (ec) out = p.lexically_normal();
    // Normalizing "/home/u/" leaves an empty last component, which parent_path removes. "/" has no
    // relative part and stays whole.
    if (out.has_relative_path() && out.filename().empty()) out = out.parent_path();
    return out;
}

// The components of `path` below `root`, or nullopt when `root` does not contain it.
std::optional<std::vector<std::string>> below(const fs::path& root, const fs::path& path) {
    // Comparing whole components, not text, keeps "/home/u" from containing "/home/user". Equal
    // paths give an empty list, which is different from nullopt.
    auto r = root.begin(), p = path.begin();
    for (; r != root.end(); ++r, ++p) {
        if (r->empty() && std::next(r) == root.end()) break;  // a trailing separator
        if (p == path.end() || *r != *p) return std::nullopt;
    }
    std::vector<std::string> rest;
    for (; p != path.end(); ++p)
        if (!p->empty() && *p != ".") rest.push_back(p->string());
    return rest;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

std::optional<fs::path> find_entry_nocase(const fs::path& dir, std::string_view name) {
    if (!is_entry_name(name)) return std::nullopt;
    fs::path exact = dir / std::string(name);
    if (entry_exists(exact)) return exact;
    // Several spellings of one name can exist on a Linux disk: take the first in byte
    // order so that every lookup finds the same one.
    std::optional<std::string> best;
    std::error_code ec;
    // A directory that can't be read ends the loop through ec and counts as having no match.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (same_nocase(entry, name) && (!best || entry < *best)) best = entry;
    }
    if (!best) return std::nullopt;
    return dir / *best;
}

Dos::DriveMap Dos::default_drives() {
    DriveMap drives;
    // Without a known home directory, C: stays unmapped.
    if (fs::path home = home_dir(); !home.empty()) drives['C'] = tidy(home);
    drives['D'] = "/";
    return drives;
}

Dos::DriveMap Dos::read_drives_file(const fs::path& file, DriveMap base) {
    std::vector<std::string> lines;
    try {
        lines = read_lines(file);
    } catch (const Error&) {
        return base;  // no DRIVES file: the defaults hold
    }
    // Lines apply in order, so a later line for the same letter overrides an earlier one.
    for (const auto& raw : lines) {
        std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        if (line.size() < 2 || !is_letter(line[0]) || line[1] != ':') continue;
        char letter = fold(line[0]);
        std::string_view where = trim(line.substr(2));
        if (where.empty()) {  // "X:" alone takes the letter away
            base.erase(letter);
            continue;
        }
        fs::path host;
        if (where == "~" || where.starts_with("~/")) {
            fs::path home = home_dir();
            if (home.empty()) continue;
            // "~/usb" skips two characters, because appending "/usb" would replace the home path.
            // "~" alone skips one, since substr(2) would throw on a text of length 1.
            host = home / std::string(where.substr(where.size() > 1 ? 2 : 1));
        } else {
            host = std::string(where);
            if (host.is_relative()) host = file.parent_path() / host;
        }
        base[letter] = tidy(host);
    }
    return base;
}

Dos Dos::from_start_dir(const fs::path& start_dir) {
    DriveMap drives = default_drives();
    // A directory that happens to be named DRIVES is passed over.
    if (auto file = find_entry_nocase(start_dir, "DRIVES"); file && is_regular(*file))
        drives = read_drives_file(*file, std::move(drives));
    return Dos(std::move(drives), start_dir);
}

Dos::Dos(DriveMap drives, const fs::path& start_dir)
    : drives_(std::move(drives)), program_dir_(tidy(start_dir)) {
    // Roots get the same form as program_dir_, since below() compares them component by component.
    for (auto& [letter, root] : drives_) root = tidy(root);
    // The start directory belongs to the drive with the longest root that holds it;
    // symbolic links in either are seen through.
    std::error_code ec;
    fs::path start_real = fs::weakly_canonical(program_dir_, ec);
    if (ec) start_real = program_dir_;
    size_t best_len = 0;
    bool found = false;
    for (const auto& [letter, root] : drives_) {
        fs::path root_real = fs::weakly_canonical(root, ec);
        if (ec) root_real = root;
        // Each drive is tried as spelled and then with links resolved. With C: at /home/u, D: at /
        // and a start in /home/u/app, C: has 3 root components against 1 for D:, so C: becomes
        // current with directory "app".
        for (const auto& [r, s] : {std::pair{root, program_dir_}, {root_real, start_real}}) {
            auto rest = below(r, s);
            size_t len = static_cast<size_t>(std::distance(r.begin(), r.end()));
            // The strict comparison lets the first candidate win a tie: the lower letter, and for
            // one drive the path as spelled.
            if (rest && (!found || len > best_len)) {
                found = true;
                best_len = len;
                current_ = letter;
                cwd_[letter] = join_components(*rest);
            }
        }
    }
    if (found) return;
    // A start directory outside every drive becomes the root of the first free letter
    // from C: on, so the programs still reach their own files by drive letter.
    for (char letter : std::string_view("CDEFGHIJKLMNOPQRSTUVWXYZAB")) {
        if (!drives_.contains(letter)) {
            // No entry is made in cwd_, which reads as the root of the drive.
            drives_[letter] = program_dir_;
            current_ = letter;
            return;
        }
    }
    // With all 26 letters taken, Z: gives up its mapping to the program directory.
    drives_['Z'] = program_dir_;
    current_ = 'Z';
}

std::string Dos::current_drive() const {
    return std::string{current_, ':'};
}

void Dos::select_drive(char letter) {
    if (!is_letter(letter)) raise(err::kIllegalFunctionCall, std::string{letter});
    current_ = fold(letter);
}

std::string Dos::current_dir(char letter) const {
    letter = letter == 0 ? current_ : fold(letter);
    // Called only for its check, so that a drive that isn't ready raises before any stored
    // directory is reported.
    root_of(letter);
    auto it = cwd_.find(letter);
    return it == cwd_.end() ? std::string() : it->second;
}

// The root is tested at each call, so a mapped directory that has since disappeared raises as an
// unmapped drive does.
const fs::path& Dos::root_of(char letter) const {
    auto it = drives_.find(letter);
    if (it == drives_.end() || !is_dir(it->second))
        raise(err::kDiskNotReady, std::string{letter, ':'});
    return it->second;
}

// ".." is taken lexically and stops at the drive root; "." and empty parts are dropped.
// The text ends at a zero character, as DOS reads its path strings.
Dos::Split Dos::split(std::string_view dos_path) const {
    if (size_t nul = dos_path.find('\0'); nul != std::string_view::npos)
        dos_path = dos_path.substr(0, nul);
    Split s{current_, {}};
    if (dos_path.size() >= 2 && is_letter(dos_path[0]) && dos_path[1] == ':') {
        s.letter = fold(dos_path[0]);
        dos_path.remove_prefix(2);
    }
    std::vector<std::string> parts;
    bool from_root = !dos_path.empty() && (dos_path[0] == '\\' || dos_path[0] == '/');
    // A path without a leading separator starts from the current directory of its own drive, even
    // if that drive isn't selected. With "A\B" stored for C:, "C:..\X" gives "A\X", and "C:" alone
    // gives "A\B".
    if (!from_root) {
        if (auto it = cwd_.find(s.letter); it != cwd_.end()) parts = split_components(it->second);
    }
    for (auto& part : split_components(dos_path)) {
        if (part == ".") continue;
        if (part == "..") {
            // With nothing left to remove, ".." is ignored, which holds the path at the drive
            // root.
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(std::move(part));
    }
    s.dir = join_components(parts);
    return s;
}

fs::path Dos::resolve(std::string_view dos_path) const {
    Split s = split(dos_path);
    fs::path at = root_of(s.letter);
    std::vector<std::string> parts = split_components(s.dir);
    for (size_t i = 0; i < parts.size(); ++i) {
        auto found = find_entry_nocase(at, parts[i]);
        bool last = i + 1 == parts.size();
        // The last component need not exist or be a directory; the caller decides what to do with
        // it.
        if (last) return found ? *found : at / parts[i];
        if (!found || !is_dir(*found)) raise(err::kPathNotFound, std::string(dos_path));
        at = *found;
    }
    // Reached only when the path names the drive root itself.
    return at;
}

int Dos::change_dir(std::string_view dos_path) {
    Split s = split(dos_path);
    fs::path at = root_of(s.letter);
    std::vector<std::string> spelled;
    for (const auto& part : split_components(s.dir)) {
        auto found = find_entry_nocase(at, part);
        // Returning before cwd_ is written leaves the old directory in place on failure.
        if (!found || !is_dir(*found)) return 3;
        spelled.push_back(found->filename().string());
        at = *found;
    }
    // The drive's directory changes, but the current drive does not.
    cwd_[s.letter] = join_components(spelled);
    return 0;
}

int Dos::make_dir(std::string_view dos_path) {
    Split s = split(dos_path);
    auto drive = drives_.find(s.letter);
    // Tested here instead of through root_of, because this method reports an unready drive as a
    // code and does not raise.
    if (drive == drives_.end() || !is_dir(drive->second)) return err::kDiskNotReady;
    std::vector<std::string> parts = split_components(s.dir);
    if (parts.empty()) return err::kPathFileAccessError;  // the root always exists
    fs::path at = drive->second;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        auto found = find_entry_nocase(at, parts[i]);
        if (!found || !is_dir(*found)) return err::kPathNotFound;
        at = *found;
    }
    // mkdir would accept "Data" beside "DATA" on a case-sensitive disk, so every spelling is
    // checked first.
    if (find_entry_nocase(at, parts.back())) return err::kPathFileAccessError;
    fs::path made = at / parts.back();
    if (::mkdir(made.c_str(), 0777) != 0) {
        int e = errno;
        // EEXIST can still occur if another process makes the name after the check above; it gets
        // the same code as that check.
        return e == EEXIST ? err::kPathFileAccessError : code_for_errno(e, e == ENOENT);
    }
    return 0;
}

bool Dos::find_first(std::string_view dos_name) const {
    Split s = split(dos_name);
    fs::path at = root_of(s.letter);
    std::vector<std::string> parts = split_components(s.dir);
    if (parts.empty()) return false;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        auto found = find_entry_nocase(at, parts[i]);
        if (!found || !is_dir(*found)) return false;
        at = *found;
    }
    const std::string& name = parts.back();
    bool wild = name.find_first_of("*?") != std::string::npos;
    // An exact spelling is settled without listing the directory; other spellings need the scan
    // below.
    if (!wild && is_regular(at / name)) return true;
    // Names starting with a dot are hidden files here (and our temporary files), so
    // wildcards skip them.
    std::error_code ec;
    for (fs::directory_iterator it(at, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        bool match =
            wild ? entry.front() != '.' && wild_match(name, entry) : same_nocase(entry, name);
        // A matching directory does not end the search, since a later entry may be a regular file.
        if (match && is_regular(it->path())) return true;
    }
    return false;
}

FreeSpace Dos::free_space(char letter) const {
    letter = letter == 0 ? current_ : fold(letter);
    const fs::path& root = root_of(letter);
    struct statvfs vfs {};
    if (::statvfs(root.c_str(), &vfs) != 0) raise_errno(errno, root.string());
    // f_bavail is counted in units of f_frsize; f_bsize stands in when that is zero.
    uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    uint64_t avail = vfs.f_bavail;
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    // A product that would overflow 64 bits is capped at the maximum instead of wrapping to a
    // small number.
    return FreeSpace::from_bytes((unit && avail > kMax / unit) ? kMax : avail * unit);
}

FreeSpace FreeSpace::from_bytes(uint64_t free_bytes) {
    FreeSpace fsp;
    fsp.bytes_per_sector = 512;
    uint64_t sectors = free_bytes / 512;
    // Doubles until the cluster count fits 32 bits. For 2^42 free bytes there are 2^33 sectors; 1
    // and 2 per cluster still leave too many, so 4 is used with 2^31 clusters.
    uint64_t per_cluster = 1;
    while (sectors / per_cluster > std::numeric_limits<uint32_t>::max()) per_cluster *= 2;
    fsp.sectors_per_cluster = static_cast<uint32_t>(per_cluster);
    fsp.free_clusters = static_cast<uint32_t>(sectors / per_cluster);
    return fsp;
}

std::optional<fs::path> Dos::find_program(std::string_view name) const {
    // A program is named by a bare name: nothing that could lead out of the program
    // directory.
    if (name.empty() || name.find_first_of(std::string_view("/\\:\0", 4)) != name.npos ||
        name.find("..") != name.npos)
        return std::nullopt;
    // The name as given is tried first: "TOOL" then "TOOL.EXE", or "TOOL.EXE" then "TOOL". The
    // length test below keeps the shortened name from being empty.
    std::vector<std::string> names{std::string(name)};
    if (name.size() > 4 && same_nocase(name.substr(name.size() - 4), ".EXE"))
        names.emplace_back(name.substr(0, name.size() - 4));
    else
        names.push_back(std::string(name) + ".EXE");
    for (const auto& n : names) {
        auto found = find_entry_nocase(program_dir_, n);
        if (found && is_regular(*found)) return found;
    }
    return std::nullopt;
}

void Dos::exec_program(std::string_view name) const {
    auto program = find_program(name);
    if (!program) raise(err::kFileNotFound, std::string(name));
    // The next program takes its start directory as its program directory.
    std::error_code ec;
    // Remembered so that a failed start can put this process back where it was.
    fs::path was = fs::current_path(ec);
    if (::chdir(program_dir_.c_str()) != 0) raise_errno(errno, program_dir_.string());
    // The hooks must run before execv, which does not return on success and runs no destructors.
    // They have therefore already run if the start then fails.
    run_exec_hooks();
    // execv needs a writable, zero-terminated argument, which a string_view does not promise.
    std::string arg0(name);
    char* argv[] = {arg0.data(), nullptr};
    ::execv(program->c_str(), argv);
    // Reached only when execv failed; errno is saved before chdir can overwrite it.
    int e = errno;
    if (!was.empty() && ::chdir(was.c_str()) != 0) {
        // The start directory is gone; the error below is the one to report.
    }
    raise(code_for_errno(e), program->string());
}

}  // namespace zq::platform
