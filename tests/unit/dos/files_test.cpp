/*
 * Checks the host file functions under the DOS layer: atomic writing, reading, line splitting,
 * renaming and removing. Each test works in its own temporary tree and compares contents, mode
 * bits and the directory listing, so that a lost old file or a leftover temporary file shows up.
 * Host failures are provoked with missing directories, withheld rights and a file size limit, and
 * must arrive as DOS error codes.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "platform/dos/files.h"
#include "platform/error.h"
#include "test_support.h"

namespace zq::platform {
namespace {

namespace fs = std::filesystem;
using zq::testing::error_code_of;
using zq::testing::slurp;
using zq::testing::TempDir;

mode_t mode_of(const fs::path& p) {
    // The word struct is needed because stat is also the name of the function called next.
    struct stat st {};
    ::stat(p.c_str(), &st);
    // The mask drops the file type bits and keeps the permission bits with set-user, set-group and
    // sticky.
    return st.st_mode & 07777;
}

// The mask can be read only by setting it, so it is 0 for a moment and then put back. No other
// thread may create files in between.
mode_t current_umask() {
    mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

TEST(WriteFileAtomic, WritesAndReplacesKeepingTheMode) {
    struct Case {
        const char* name;
        int old_mode;  // -1: no old file
        FileMode mode;
        mode_t want;
    };
    const mode_t mask = current_umask();
    // The umask applies to new files: with 022 a normal one gets 0644, with 077 it gets 0600. A
    // replaced file keeps its old bits whatever the umask, except that kOwnerOnly reduces 0644 to
    // 0600.
    const Case cases[] = {
        {"new file", -1, FileMode::kNormal, static_cast<mode_t>(0644 & ~mask)},
        {"new secret", -1, FileMode::kOwnerOnly, static_cast<mode_t>(0600 & ~mask)},
        {"replaced keeps 0600", 0600, FileMode::kNormal, 0600},
        {"replaced keeps 0664", 0664, FileMode::kNormal, 0664},
        {"secret loses group bits", 0644, FileMode::kOwnerOnly, 0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir t;
        fs::path p = t / "QUORDATA";
        if (c.old_mode >= 0) {
            // Longer than the new contents, so that a remaining tail of the old bytes would be
            // noticed.
            t.file("QUORDATA", "old contents that are longer");
            ::chmod(p.c_str(), static_cast<mode_t>(c.old_mode));
        }
        // The length is given because the text starts with a zero byte, which would otherwise end
        // it at once.
        write_file_atomic(p, std::string("\0new\r\n", 6), c.mode);
        EXPECT_EQ(slurp(p), std::string("\0new\r\n", 6));
        EXPECT_EQ(mode_of(p), c.want);
        EXPECT_EQ(t.listing(), std::vector<std::string>{"QUORDATA"});
    }
}

// Replacing the link itself would leave real/COLORS with its old contents and cut the two names
// apart.
TEST(WriteFileAtomic, ReplacesTheFileALinkPointsTo) {
    TempDir t;
    t.file("real/COLORS", "old");
    fs::create_symlink(t / "real/COLORS", t / "COLORS");
    write_file_atomic(t / "COLORS", "new");
    EXPECT_TRUE(fs::is_symlink(t / "COLORS"));
    EXPECT_EQ(slurp(t / "real/COLORS"), "new");
}

// Each failure leaves the old file whole and no temporary file behind.
TEST(WriteFileAtomic, FailureKeepsTheOldFileAndLeavesNoTemporary) {
    struct Case {
        const char* name;
        std::string target;  // below the tree
        int code;
        bool needs_non_root = false;
    };
    const Case cases[] = {
        {"a directory in the file's place", "db/Sub", err::kPathFileAccessError},
        {"missing directory", "nodir/FILE", err::kPathNotFound},
        {"a file in a directory's place", "db/BASENAME/FILE", err::kPathNotFound},
        {"read-only directory", "ro/BASENAME", err::kPermissionDenied, true},
        {"a directory nobody may write into", "/sys/ZQDOS.TST", err::kPermissionDenied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Root passes over directory permissions, so the read-only case would not fail.
        if (c.needs_non_root && ::geteuid() == 0) continue;  // root writes anyway
        TempDir t;
        t.file("db/BASENAME", "catalogue");
        t.file("db/Sub/IBM.HDR", "header");
        t.file("ro/BASENAME", "catalogue");
        // Without the write right, names in the directory can still be looked up but none can be
        // created.
        fs::permissions(t / "ro", fs::perms::owner_read | fs::perms::owner_exec);
        std::vector<std::string> before = t.listing();
        EXPECT_EQ(error_code_of([&] { write_file_atomic(t / c.target, "new bytes"); }), c.code);
        // The target may exist afterwards only in the first case, where it was a directory from
        // the start.
        EXPECT_FALSE(fs::exists(t / c.target) && !fs::is_directory(t / c.target));
        // The rights are given back before the listing, and so that the tree can be removed.
        fs::permissions(t / "ro", fs::perms::owner_all);
        EXPECT_EQ(t.listing(), before);
        EXPECT_EQ(slurp(t / "db/BASENAME"), "catalogue");
        EXPECT_EQ(slurp(t / "ro/BASENAME"), "catalogue");
    }
}

// A write that stops part way (here at a file size limit, as on a full disk).
TEST(WriteFileAtomic, WriteStoppingPartWayKeepsTheOldFile) {
    TempDir t;
    t.file("DATA.NDX", "old records");
    rlimit old_limit{};
    ::getrlimit(RLIMIT_FSIZE, &old_limit);
    // Going over the limit sends SIGXFSZ, which ends the process by default. When it is ignored,
    // the write fails with an error that can be checked.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_limit;
    // Only the soft limit is lowered, because an ordinary process may raise that again up to the
    // hard limit. The 100000 bytes below stop at 4096.
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    int code = error_code_of([&] { write_file_atomic(t / "DATA.NDX", std::string(100000, 'r')); });
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    // Limit and handler are restored before the checks, whose own output might go to a file.
    std::signal(SIGXFSZ, old_handler);
    EXPECT_NE(code, 0);
    EXPECT_EQ(slurp(t / "DATA.NDX"), "old records");
    EXPECT_EQ(t.listing(), std::vector<std::string>{"DATA.NDX"});
}

TEST(ReadFile, MapsHostErrorsToDosCodes) {
    TempDir t;
    t.file("db/BASENAME", "abc");
    EXPECT_EQ(read_file(t / "db/BASENAME"), "abc");
    struct Case {
        std::string path;
        int code;
    };
    // A missing last name is "file not found", but a missing or unusable directory before it is
    // "path not found". Opening a directory as a file is an access error.
    const Case cases[] = {
        {"db/NOFILE", err::kFileNotFound},
        {"nodir/BASENAME", err::kPathNotFound},
        {"db/BASENAME/X", err::kPathNotFound},
        {"db", err::kPathFileAccessError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(error_code_of([&] { read_file(t / c.path); }), c.code);
        EXPECT_EQ(error_code_of([&] { read_lines(t / c.path); }), c.code);
    }
}

TEST(Lines, SplitOnCrLfOrLf) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // An empty file has no lines, while a single line end makes one empty line. Text after the
    // last line end still counts as a line.
    const Case cases[] = {
        {"", {}},
        {"\r\n", {""}},
        {" 2 \r\nSTOCKS/OPTIONS\r\n", {" 2 ", "STOCKS/OPTIONS"}},
        {"a\nb", {"a", "b"}},
        {"a\r\n\r\nb\n", {"a", "", "b"}},
        {"a\rb\r\n", {"a\rb"}},          // a lone CR is text
        {"a\r\nb\r\n\x1a", {"a", "b"}},  // the end-of-file mark of old editors
        {"x\x1ay\r\n", {"x\x1ay"}},      // inside a line it is a character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(split_lines(c.bytes), c.lines);
    }
    TempDir t;
    std::vector<std::string> lines{" 0 ", "", "STOCKS/OPTIONS"};
    // join_crlf ends the last line too, so reading the file back gives the same three lines.
    write_file_atomic(t / "colors", join_crlf(lines));
    EXPECT_EQ(slurp(t / "colors"), " 0 \r\n\r\nSTOCKS/OPTIONS\r\n");
    EXPECT_EQ(read_lines(t / "colors"), lines);
}

TEST(RemoveAndRename, NeverLoseAnotherFile) {
    TempDir t;
    t.file("db/A.HDR", "a");
    t.file("db/B.HDR", "b");
    // A plain host rename would silently replace B.HDR, so an existing target has to be refused.
    EXPECT_EQ(error_code_of([&] { rename_file(t / "db/A.HDR", t / "db/B.HDR"); }),
              err::kFileAlreadyExists);
    EXPECT_EQ(slurp(t / "db/A.HDR"), "a");
    EXPECT_EQ(slurp(t / "db/B.HDR"), "b");

    rename_file(t / "db/A.HDR", t / "db/C.HDR");
    EXPECT_EQ(slurp(t / "db/C.HDR"), "a");
    EXPECT_FALSE(fs::exists(t / "db/A.HDR"));
    // Renaming a file to its own name succeeds, although the target exists.
    rename_file(t / "db/C.HDR", t / "db/C.HDR");
    EXPECT_EQ(slurp(t / "db/C.HDR"), "a");

    struct Case {
        const char* name;
        std::function<void()> op;
        int code;
    };
    // The second case relies on db/C.HDR still being there, so that the missing target directory
    // is the reason for the code.
    const Case cases[] = {
        {"rename a missing file", [&] { rename_file(t / "db/NO.HDR", t / "db/N.HDR"); },
         err::kFileNotFound},
        {"rename into a missing directory", [&] { rename_file(t / "db/C.HDR", t / "nodir/C.HDR"); },
         err::kPathNotFound},
        {"remove a missing file", [&] { remove_file(t / "db/NO.HDR"); }, err::kFileNotFound},
        {"remove in a missing directory", [&] { remove_file(t / "nodir/X"); }, err::kPathNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(error_code_of(c.op), c.code);
    }
    remove_file(t / "db/C.HDR");
    EXPECT_EQ(t.listing(), (std::vector<std::string>{"db", "db/B.HDR"}));
}

}  // namespace
}  // namespace zq::platform
