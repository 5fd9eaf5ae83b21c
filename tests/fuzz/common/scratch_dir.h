// A program directory of its own for a fuzzer process, made at first use and removed at
// exit, and a plain writer that puts the fuzz input into one of its files (not the
// suite's own writer, which is not what is being tested).
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace zq::fuzz {

class ScratchDir {
  public:
    ScratchDir() {
        // In memory where there is such a place: the atomic writes sync every file,
        // which on a disk costs more than all the reading being tested.
        const char* tmp = std::getenv("TMPDIR");
        std::string base = ::access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm"
                           : tmp && *tmp                          ? tmp
                                                                  : "/tmp";
        std::string pattern = base + "/zq-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Replaces `name` with `bytes`; a failure here is the fuzzer's, so it stops.
    void put(std::string_view name, std::string_view bytes) const {
        const std::filesystem::path file = path_ / std::string(name);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) std::abort();
        for (size_t at = 0; at < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
            if (n <= 0) std::abort();
            at += static_cast<size_t>(n);
        }
        ::close(fd);
    }
    void remove(std::string_view name) const {
        std::error_code ec;
        std::filesystem::remove(path_ / std::string(name), ec);
    }

  private:
    std::filesystem::path path_;
};

// The one scratch directory of this process.
inline const ScratchDir& scratch_dir() {
    static const ScratchDir dir;
    return dir;
}

}  // namespace zq::fuzz
