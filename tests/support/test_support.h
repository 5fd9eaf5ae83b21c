// Small helpers the tests share: a scratch directory that removes itself, whole-file
// reads and writes, and the error code a call raises.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/error.h"

namespace zq::testing {

// The whole file as bytes; empty when it cannot be read, so a test can compare a file
// that should not have been written.
inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes `bytes` as the whole file. A test whose set-up cannot write stops at once
// rather than going on to test the wrong thing.
inline void put_file(const std::filesystem::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write test file " + p.string());
}

// Every file of a directory (not below it) with its bytes: what a test compares to see
// that nothing changed.
inline std::map<std::string, std::string> snapshot(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        files[e.path().filename().string()] = slurp(e.path());
    return files;
}

// The zq::Error code `f` raises; 0 when it returns normally. Any other exception goes on
// to the test.
template <class F>
int error_code_of(F&& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.code();
    }
    return 0;
}

// A fresh directory under the system temporary directory, removed with all it holds
// when the object goes, even where a test left a directory read-only.
class TempDir {
  public:
    explicit TempDir(std::string_view prefix = "zqtest") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary directory " + pattern);
        root_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        allow_removal(root_);
        std::filesystem::remove_all(root_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path operator/(const std::filesystem::path& rel) const { return root_ / rel; }

    // Creates the file, and the directories on its way, holding `content`.
    std::filesystem::path file(const std::filesystem::path& rel,
                               std::string_view content = "x") const {
        const std::filesystem::path p = root_ / rel;
        std::filesystem::create_directories(p.parent_path());
        put_file(p, content);
        return p;
    }
    std::filesystem::path dir(const std::filesystem::path& rel) const {
        std::filesystem::create_directories(root_ / rel);
        return root_ / rel;
    }

    // Every entry below the root, as relative paths in sorted order.
    std::vector<std::string> listing() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(root_))
            out.push_back(e.path().lexically_relative(root_).string());
        std::sort(out.begin(), out.end());
        return out;
    }

  private:
    // Gives back write and search rights to every directory of the tree, which
    // removal needs; links are not followed out of it.
    static void allow_removal(const std::filesystem::path& dir) {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code entry_ec;
            if (it->is_directory(entry_ec) && !it->is_symlink(entry_ec)) allow_removal(it->path());
        }
    }

    std::filesystem::path root_;
};

}  // namespace zq::testing
