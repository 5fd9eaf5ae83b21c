/*
 * Checks how DOS drives and paths are mapped onto host directories: resolving names in any letter
 * case, current directories, making directories, wildcard search, the drives file and free space.
 * A Dos object holds the drive map, the current drive and a current directory for each drive, so
 * calls on one object build on each other. Some failures come back as a return value and others
 * are raised as an error, and the cases keep the two apart. Real temporary trees are used, because
 * the spelling on disk decides the results.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/dos/dos.h"
#include "platform/error.h"
#include "test_support.h"

namespace zq::platform {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;
using zq::testing::error_code_of;

// C: and D: over a small tree; the program starts in C:\Data.
class DosTree : public ::testing::Test {
  protected:
    DosTree() {
        // QUOTE and Quote differ only in case, so the tree needs a host file system that tells
        // them apart.
        t.file("c/Data/BASENAME");
        t.file("c/Data/Sub/ibm.HDR");
        t.file("c/Data/QUOTE");
        t.file("c/Data/Quote");
        t.file("c/Data/.BASENAME.1.2.tmp");
        t.dir("c/Data/Sub/Deeper");
        t.dir("c/Empty");
        t.file("d/Deep/ON_D");
    }
    // A new object starts on C: in Data. M: is mapped to a directory that does not exist, unlike
    // Q:, which has no mapping at all.
    Dos make() { return Dos({{'C', t / "c"}, {'D', t / "d"}, {'M', t / "missing"}}, t / "c/Data"); }
    zq::testing::TempDir t;
};

TEST_F(DosTree, StartsOnTheDriveHoldingTheStartDirectory) {
    Dos dos = make();
    EXPECT_EQ(dos.current_drive(), "C:");
    EXPECT_EQ(dos.current_dir(), "Data");
    // A drive letter is taken in either case, and the root directory is an empty text without a
    // backslash.
    EXPECT_EQ(dos.current_dir('d'), "");
    EXPECT_EQ(dos.program_dir(), t / "c/Data");
}

TEST_F(DosTree, ResolvesDosPathsToHostPaths) {
    struct Case {
        std::string dos;
        std::string host;  // below the tree; empty when `code` is raised
        int code = 0;
    };
    // Directories on the way must exist, but the last name may be new and then keeps its given
    // spelling. D:on_d shows this: the current directory of D: is its root, where no such file
    // exists, so the answer is d/on_d and not d/Deep/ON_D. The s suffix keeps the zero byte and
    // the text behind it in the string.
    const Case cases[] = {
        {"BASENAME", "c/Data/BASENAME"},
        {"basename", "c/Data/BASENAME"},
        {"c:basename", "c/Data/BASENAME"},
        {"C:\\DATA\\SUB\\IBM.hdr", "c/Data/Sub/ibm.HDR"},
        {"sub/Ibm.Hdr", "c/Data/Sub/ibm.HDR"},
        {"\\data\\NEW.HDR", "c/Data/NEW.HDR"},  // a new file keeps the spelling given
        {"Sub\\deeper\\NEW", "c/Data/Sub/Deeper/NEW"},
        {"QUOTE", "c/Data/QUOTE"},  // the exact spelling wins
        {"Quote", "c/Data/Quote"},
        {"quote", "c/Data/QUOTE"},               // else the first in byte order
        {"..\\..\\..\\..\\passwd", "c/passwd"},  // ".." stops at the drive root
        {"C:\\..\\DATA\\.\\Sub\\..\\BASENAME", "c/Data/BASENAME"},
        {"\\", "c"},
        {"C:", "c/Data"},
        {"D:on_d", "d/on_d"},
        {"d:\\DEEP\\on_d", "d/Deep/ON_D"},
        {"C:\\DATA\\BASENAME\0 junk"s, "c/Data/BASENAME"},  // the text ends at a zero
        {"Q:BASENAME", "", err::kDiskNotReady},             // unmapped
        {"M:\\X", "", err::kDiskNotReady},                  // mapped, but not there
        {"\\NOPE\\X", "", err::kPathNotFound},
        {"BASENAME\\X", "", err::kPathNotFound},  // a file is no directory
    };
    Dos dos = make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dos);
        if (c.code) {
            EXPECT_EQ(error_code_of([&] { dos.resolve(c.dos); }), c.code);
            continue;
        }
        fs::path got = dos.resolve(c.dos);
        EXPECT_EQ(got, (t / c.host).lexically_normal());
        // A relative path that starts with ".." would mean that the result had left the temporary
        // tree.
        EXPECT_FALSE(got.lexically_relative(t.root()).string().starts_with(".."));
    }
}

TEST_F(DosTree, EachDriveKeepsItsOwnCurrentDirectory) {
    Dos dos = make();
    ASSERT_EQ(dos.change_dir("D:\\deep"), 0);
    EXPECT_EQ(dos.current_drive(), "C:");  // changing a directory does not change drive
    EXPECT_EQ(dos.resolve("BASENAME"), t / "c/Data/BASENAME");
    EXPECT_EQ(dos.resolve("D:on_d"), t / "d/Deep/ON_D");
    // The parent is counted from the current directory of D:, which is Deep, so x belongs in the
    // root of D:.
    EXPECT_EQ(dos.resolve("D:..\\x"), t / "d/x");

    dos.select_drive('d');
    EXPECT_EQ(dos.current_drive(), "D:");
    EXPECT_EQ(dos.current_dir(), "Deep");
    EXPECT_EQ(dos.resolve("on_d"), t / "d/Deep/ON_D");
    EXPECT_EQ(dos.resolve("C:basename"), t / "c/Data/BASENAME");

    dos.select_drive('Q');  // an empty drive can be chosen; using it fails
    EXPECT_EQ(dos.current_drive(), "Q:");
    EXPECT_EQ(error_code_of([&] { dos.resolve("X"); }), err::kDiskNotReady);
    EXPECT_EQ(error_code_of([&] { dos.current_dir(); }), err::kDiskNotReady);
    EXPECT_EQ(error_code_of([&] { dos.select_drive('1'); }), err::kIllegalFunctionCall);
}

TEST_F(DosTree, ChangeAndMakeDirectoryReturnDosCodes) {
    struct Case {
        bool make;
        std::string dos;
        int result;
        std::string cwd_after;  // of drive C:, for successful changes
    };
    // The cases run in order on one object. "..\.." starts from Data\Sub\Deeper, where the two
    // cases before it led, and the last change needs the NEWDB made earlier.
    const Case cases[] = {
        {false, "C:\\data\\sub", 0, "Data\\Sub"},  // the directory as the disk spells it
        {false, "deeper", 0, "Data\\Sub\\Deeper"},
        {false, "..\\..", 0, "Data"},
        {false, "\\", 0, ""},
        {false, "\\NOPE", 3, ""},
        {false, "\\DATA\\BASENAME", 3, ""},  // a file
        {true, "C:\\NEWDB", 0, ""},
        {true, "\\newdb", err::kPathFileAccessError, ""},  // now it exists, in any case
        {true, "\\DATA\\BASENAME", err::kPathFileAccessError, ""},
        {true, "\\", err::kPathFileAccessError, ""},
        {true, "\\NOPE\\NEWDB", err::kPathNotFound, ""},
        {true, "Q:\\NEWDB", err::kDiskNotReady, ""},
        {false, "NEWDB", 0, "NEWDB"},
    };
    Dos dos = make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dos);
        if (c.make) {
            EXPECT_EQ(dos.make_dir(c.dos), c.result);
        } else {
            // A failed change must leave the current directory as it was.
            std::string before = dos.current_dir('C');
            EXPECT_EQ(dos.change_dir(c.dos), c.result);
            EXPECT_EQ(dos.current_dir('C'), c.result == 0 ? c.cwd_after : before);
        }
    }
    EXPECT_TRUE(fs::is_directory(t / "c/NEWDB"));
    // An unmapped drive is raised as an error by change_dir, while make_dir returned the same code
    // in the cases above.
    EXPECT_EQ(error_code_of([&] { dos.change_dir("Q:\\X"); }), err::kDiskNotReady);
}

TEST_F(DosTree, MakeDirectoryWithoutPermissionIs70) {
    // Not even root may make directories in /sys.
    Dos dos({{'C', t / "c"}, {'S', "/sys"}}, t / "c");
    EXPECT_EQ(dos.make_dir("S:\\ZQDOS.TST"), err::kPermissionDenied);
    // The check on /sys has already run at this point; the one below would fail for root.
    if (::geteuid() == 0) return;  // root writes into read-only directories
    fs::permissions(t / "c/Empty", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(dos.make_dir("\\EMPTY\\NEW"), err::kPermissionDenied);
}

TEST_F(DosTree, FindFirstSeesNormalFilesOnly) {
    struct Case {
        std::string dos;
        bool found;
    };
    // A missing directory gives false and no error. A star matches any ending, so BASE*.* finds
    // BASENAME, which has no dot. A hidden name is passed over by wildcards but found when it is
    // spelled out.
    const Case cases[] = {
        {"BASENAME", true},
        {"basename", true},
        {"C:\\DATA\\SUB\\IBM.HDR", true},
        {"Sub", false},  // a directory
        {"\\DATA", false},
        {"\\", false},
        {"NOFILE", false},
        {"\\NOPE\\BASENAME", false},
        {"SUB\\*.hdr", true},
        {"SUB\\I?M.*", true},
        {"SUB\\*.NDX", false},
        {"SUB\\*", true},
        {"SUB\\DEEP*", false},  // only a directory matches
        {"BASE*.*", true},
        {"*.TMP", false},  // names starting with a dot are hidden
        {".BASENAME.1.2.tmp", true},
    };
    Dos dos = make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dos);
        EXPECT_EQ(dos.find_first(c.dos), c.found);
    }
    EXPECT_EQ(error_code_of([&] { dos.find_first("Q:X"); }), err::kDiskNotReady);
}

TEST(FindEntryNocase, RefusesNamesThatLeaveTheDirectory) {
    zq::testing::TempDir t;
    t.file("dir/File");
    t.file("top");
    EXPECT_EQ(find_entry_nocase(t / "dir", "FILE"), t / "dir/File");
    // The file top does exist one level up, so "../top" would be found if the name were simply
    // joined to the directory.
    for (std::string_view bad : {"", ".", "..", "../top", "sub/File"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(find_entry_nocase(t / "dir", bad));
    }
    // A missing directory also gives an empty result and raises nothing.
    EXPECT_FALSE(find_entry_nocase(t / "nodir", "FILE"));
}

TEST(DriveMap, DrivesFileOverridesTheDefaultsLineByLine) {
    zq::testing::TempDir t;
    const char* home = std::getenv("HOME");
    // Copied before setenv, which may make the pointer from getenv invalid.
    std::string old_home = home ? home : "";
    ::setenv("HOME", (t / "home").c_str(), 1);
    t.file("prog/DRIVES",
           "# drives of this installation\r\n"
           "\r\n"
           "A: /media/usb\r\n"
           "b:relative\r\n"
           "  E:   /srv/data/  \r\n"
           "D:\r\n"  // takes the letter away
           "junk line\r\n"
           "1: /one\r\n"
           "F /no/colon\r\n"
           "; another comment\r\n"
           "G: ~/stuff\n");
    // The three maps are built while HOME points into the tree, since the default C: and the ~ in
    // the file depend on it. HOME is put back before the checks.
    Dos::DriveMap map = Dos::read_drives_file(t / "prog/DRIVES", Dos::default_drives());
    Dos::DriveMap missing = Dos::read_drives_file(t / "prog/NOFILE", Dos::default_drives());
    Dos::DriveMap defaults = Dos::default_drives();
    if (home)
        ::setenv("HOME", old_home.c_str(), 1);
    else
        ::unsetenv("HOME");

    // C: stays from the defaults and D: is gone because its line has no path. The relative path of
    // B: is taken from the directory of the drives file, and E: loses its blanks and final slash.
    // Lines without a letter and colon in front are skipped.
    Dos::DriveMap want{{'A', "/media/usb"},
                       {'B', t / "prog/relative"},
                       {'C', t / "home"},
                       {'E', "/srv/data"},
                       {'G', t / "home/stuff"}};
    EXPECT_EQ(map, want);
    EXPECT_EQ(defaults, (Dos::DriveMap{{'C', t / "home"}, {'D', "/"}}));
    EXPECT_EQ(missing, defaults);
}

TEST(DriveMap, StartDriveIsTheLongestRootHoldingTheStartDirectory) {
    zq::testing::TempDir t;
    t.dir("c/Data/Sub");
    t.dir("other");
    fs::create_directory_symlink(t / "c", t / "link");
    struct Case {
        const char* name;
        Dos::DriveMap drives;
        fs::path start;
        char letter;
        std::string cwd;
    };
    // With nested roots both C: and E: hold the start directory, and E: wins with the longer root.
    // A start directory outside the mapped drives gets D: with itself as the root, so its current
    // directory is empty.
    const Case cases[] = {
        {"deepest root wins", {{'C', t / "c"}, {'D', "/"}}, t / "c/Data/Sub", 'C', "Data\\Sub"},
        {"nested roots", {{'C', t / "c"}, {'E', t / "c/Data"}}, t / "c/Data/Sub", 'E', "Sub"},
        {"root itself", {{'C', t / "c"}, {'D', "/"}}, t / "c", 'C', ""},
        {"trailing separator", {{'C', t / "c/"}}, t / "c/Data/", 'C', "Data"},
        {"through a link", {{'C', t / "link"}}, t / "c/Data", 'C', "Data"},
        {"outside every drive", {{'C', t / "c"}}, t / "other", 'D', ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dos dos(c.drives, c.start);
        EXPECT_EQ(dos.current_letter(), c.letter);
        EXPECT_EQ(dos.current_dir(), c.cwd);
        // Compared as directories and not as text, because a path through the link is spelled
        // differently from the start directory.
        EXPECT_TRUE(fs::equivalent(dos.resolve("\\" + c.cwd), c.start));
    }
}

TEST(DriveMap, StartReadsTheDrivesFileOfTheProgramDirectory) {
    zq::testing::TempDir t;
    t.dir("data");
    // The file is named in small letters here and is still found.
    t.file("prog/drives", "X: " + (t / "data").string() + "\nP: " + (t / "prog").string() + "\n");
    Dos dos = Dos::from_start_dir(t / "prog");
    EXPECT_EQ(dos.current_drive(), "P:");
    EXPECT_EQ(dos.drives().at('X'), t / "data");
    EXPECT_EQ(dos.resolve("X:\\NEW"), t / "data/NEW");
}

TEST(FreeSpace, ProductIsTheFreeBytesAndNeverOverflows) {
    const uint64_t cases[] = {0,
                              511,
                              512,
                              40'000'000,
                              32768ull * 512 + 100,  // more than 32767 clusters
                              3'000'000'000'000ull,  // beyond 2^32 sectors
                              std::numeric_limits<uint64_t>::max()};
    for (uint64_t bytes : cases) {
        SCOPED_TRACE(bytes);
        FreeSpace f = FreeSpace::from_bytes(bytes);
        // Widened before multiplying, so that the product is computed in 64 bits.
        uint64_t cluster = uint64_t{f.sectors_per_cluster} * f.bytes_per_sector;
        // Checked before the subtraction below, which would wrap around if the result were larger
        // than the input. Together the two say that the amount is rounded down by less than one
        // cluster.
        EXPECT_LE(f.bytes(), bytes);
        EXPECT_LT(bytes - f.bytes(), cluster);
    }
}

TEST_F(DosTree, FreeSpaceOfARealDrive) {
    Dos dos = make();
    FreeSpace f = dos.free_space('C');
    // The amount depends on the host's disk, so no exact number can be expected.
    EXPECT_GT(f.bytes(), 0u);
    EXPECT_EQ(f.bytes_per_sector, 512u);
    EXPECT_EQ(error_code_of([&] { dos.free_space('Q'); }), err::kDiskNotReady);
}

}  // namespace
}  // namespace zq::platform
