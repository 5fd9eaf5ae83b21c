/*
 * Exercises the shared test helpers on real directories and files: a scratch tree with awkward
 * permissions is torn down, bytes make a round trip through disk, and callables that throw or
 * return go through the error-code wrapper.
 */
#include "test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace zq::testing {
namespace {

namespace fs = std::filesystem;

// Masks off the file-type bits, so the result compares directly with an octal mode such as 0555.
mode_t mode_of(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(TempDir, RemovesItsTreeEvenWhereReadOnlyAndNothingALinkPointsTo) {
    TempDir outside("zqoutside");
    outside.file("keep/FILE", "kept");
    // Removal adds owner rights to the directories it visits, so following the link would turn
    // this 0555 into 0755.
    fs::permissions(outside / "keep", static_cast<fs::perms>(0555));

    // Declared outside the block so the path outlives `t`, whose destructor runs at the closing
    // brace.
    fs::path root;
    {
        TempDir t;
        root = t.root();
        EXPECT_EQ(root.parent_path(), fs::temp_directory_path());
        t.file("ro/sub/A", "a");
        t.file("ro/B", "b");
        fs::create_directory_symlink(outside / "keep", t / "ro/link");
        fs::permissions(t / "ro/sub", fs::perms::none);
        // Comes last: without write permission here, an ordinary user could no longer create the
        // link or `sub`.
        fs::permissions(t / "ro", static_cast<fs::perms>(0500));
    }
    EXPECT_FALSE(fs::exists(root));
    EXPECT_EQ(slurp(outside / "keep/FILE"), "kept");
    EXPECT_EQ(mode_of(outside / "keep"), 0555U);
}

TEST(WholeFile, BytesGoAndComeBackUnchanged) {
    TempDir t;
    std::string every_byte;
    for (int i = 0; i < 256; ++i) every_byte += static_cast<char>(i);
    put_file(t / "F", "a much longer first content");
    put_file(t / "F", every_byte);
    EXPECT_EQ(slurp(t / "F"), every_byte);
    EXPECT_EQ(t.file("new/dir/G", "\r\n\x1A"), t / "new/dir/G");
    EXPECT_EQ(slurp(t / "new/dir/G"), "\r\n\x1A");
    EXPECT_EQ(t.listing(), (std::vector<std::string>{"F", "new", "new/dir", "new/dir/G"}));
    // An empty file still gets a key in the snapshot, which tells it from a missing one; slurp
    // alone gives "" for both.
    put_file(t / "new/dir/H", "");
    EXPECT_EQ(snapshot(t / "new/dir"),
              (std::map<std::string, std::string>{{"G", "\r\n\x1A"}, {"H", ""}}));

    EXPECT_EQ(slurp(t / "missing"), "");
    // put_file makes no directories, unlike TempDir::file, so the open fails.
    EXPECT_THROW(put_file(t / "nodir/F", "x"), std::runtime_error);
}

TEST(ErrorCodeOf, CodeOfTheErrorZeroWithoutOneOtherExceptionsPassOn) {
    EXPECT_EQ(error_code_of([] { raise(err::kFileNotFound); }), err::kFileNotFound);
    EXPECT_EQ(error_code_of([] {}), 0);
    EXPECT_THROW(error_code_of([] { throw std::logic_error("not ours"); }), std::logic_error);
}

}  // namespace
}  // namespace zq::testing
