#include "platform/dos/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/error.h"

namespace zq::platform {

namespace fs = std::filesystem;

namespace {

fs::path dir_of(const fs::path& path) {
    fs::path dir = path.parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

bool is_dir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// ENOENT means "file not found" unless the directory it should be in is missing.
[[noreturn]] void raise_for(int errno_value, const fs::path& path) {
    bool dir_missing = errno_value == ENOENT && !is_dir(dir_of(path));
    raise(code_for_errno(errno_value, dir_missing), path.string());
}

// A write replaces the file a symbolic link points to, not the link.
fs::path final_target(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
    fs::path target = fs::weakly_canonical(path, ec);
    return ec ? path : target;
}

class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Temporary names start with a dot so that directory listings and wildcard searches
// of the programs never show a half-written file.
int open_temp(const fs::path& dir, const fs::path& name, fs::path& temp, mode_t mode) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = dir / ("." + name.string() + "." + std::to_string(::getpid()) + "." +
                      std::to_string(counter++) + ".tmp");
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

std::string read_file(const fs::path& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) raise_for(errno, path);
    std::string out;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            raise_for(errno, path);
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

void write_file_atomic(const fs::path& path, std::string_view bytes, FileMode mode) {
    const fs::path target = final_target(path);
    const fs::path dir = dir_of(target);
    if (target.filename().empty()) raise(err::kBadFileName, path.string());

    struct stat old {};
    bool replacing = ::stat(target.c_str(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode)) raise(err::kPathFileAccessError, path.string());

    mode_t create_mode = mode == FileMode::kOwnerOnly ? 0600 : 0644;
    fs::path temp;
    Fd fd(open_temp(dir, target.filename(), temp, create_mode));
    if (fd.get() < 0) {
        int e = errno;
        raise(code_for_errno(e, e == ENOENT || e == ENOTDIR), path.string());
    }

    auto fail = [&](int e) {
        ::close(fd.release());
        ::unlink(temp.c_str());
        raise(code_for_errno(e), path.string());
    };
    // A replaced file keeps its permissions; owner-only files never get wider ones.
    if (replacing) {
        mode_t keep = old.st_mode & 07777;
        if (mode == FileMode::kOwnerOnly) keep &= 0700;
        if (::fchmod(fd.get(), keep) != 0) fail(errno);
    }
    if (!write_all(fd.get(), bytes)) fail(errno);
    if (::fsync(fd.get()) != 0) fail(errno);
    if (::close(fd.release()) != 0) {
        int e = errno;
        ::unlink(temp.c_str());
        raise(code_for_errno(e), path.string());
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        int e = errno;
        ::unlink(temp.c_str());
        raise(code_for_errno(e), path.string());
    }
    // Make the rename itself durable; a failure here loses nothing already written.
    Fd dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir_fd.get() >= 0) ::fsync(dir_fd.get());
}

std::vector<std::string> read_lines(const fs::path& path) {
    return split_lines(read_file(path));
}

std::vector<std::string> split_lines(std::string_view bytes) {
    // Old DOS editors end a text file with Ctrl-Z.
    if (!bytes.empty() && bytes.back() == '\x1a') bytes.remove_suffix(1);
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
    }
    return lines;
}

std::string join_crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

void remove_file(const fs::path& path) {
    if (::unlink(path.c_str()) != 0) raise_for(errno, path);
}

void rename_file(const fs::path& from, const fs::path& to) {
    if (from == to) {  // renaming a file to its own name changes nothing
        struct stat st {};
        if (::stat(from.c_str(), &st) != 0) raise_for(errno, from);
        return;
    }
    // As DOS does, a rename never replaces another file: that would lose its data.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
    int e = errno;
    if (e == EINVAL || e == ENOSYS) {  // a file system without the no-replace flag
        struct stat st {};
        if (::lstat(to.c_str(), &st) == 0) raise(err::kFileAlreadyExists, to.string());
        if (::rename(from.c_str(), to.c_str()) == 0) return;
        e = errno;
    }
    if (e == ENOENT && !is_dir(dir_of(to))) raise(err::kPathNotFound, to.string());
    raise_for(e, from);
}

}  // namespace zq::platform
