// A scratch directory per test, removed again afterwards, with small helpers to lay
// out files.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zq::testing {

// Owns its directory for the length of its life. Copying is deleted because two owners would
// remove the same tree.
class TempTree {
  public:
    TempTree() {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, which
        // afterwards holds the real path.
        std::string pattern = (std::filesystem::temp_directory_path() / "zqdos.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
    }
    // The error_code overloads keep a failed cleanup from throwing out of the destructor. The
    // owner's rights on the root come back first, since a test may have taken them away and
    // removal needs them.
    ~TempTree() {
        std::error_code ec;
        std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(root_, ec);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // The argument must be relative: joining an absolute path would replace the root.
    std::filesystem::path operator/(const std::filesystem::path& rel) const { return root_ / rel; }

    // Creates the file (and its directories) with `content`.
    std::filesystem::path file(const std::filesystem::path& rel, const std::string& content = "x") {
        std::filesystem::path p = root_ / rel;
        std::filesystem::create_directories(p.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is returned.
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    std::filesystem::path dir(const std::filesystem::path& rel) {
        std::filesystem::create_directories(root_ / rel);
        return root_ / rel;
    }

    // Every entry below the root, as relative paths in sorted order.
    std::vector<std::string> listing() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(root_))
            out.push_back(e.path().lexically_relative(root_).string());
        // Directory iteration has no fixed order, so sorting is what makes listings comparable.
        std::sort(out.begin(), out.end());
        return out;
    }

  private:
    std::filesystem::path root_;
};

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace zq::testing
