/*
 * Checks how a directory is classified by the marker files in it: each case fills a new temporary
 * directory with the listed files and subdirectories, asks recognise for the kind and removes the
 * directory again.
 */
#include "shared/foreign/kind.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

namespace fs = std::filesystem;
using zq::foreign::Kind;

namespace {

struct KindCase {
    const char* what;
    std::initializer_list<const char*> files;
    std::initializer_list<const char*> dirs;
    Kind expected;
};

TEST(Recognise, MarkerFilesDecideTheKind) {
    const KindCase cases[] = {
        {"both markers: the suite's own wins", {"BASENAME", "MASTER"}, {}, Kind::kNative},
        {"only MASTER", {"MASTER", "F1.DAT"}, {}, Kind::kCompuTrac},
        {"markers in lower case", {"master"}, {}, Kind::kCompuTrac},
        {"only the chart analyzer's kinds", {"QMASTER", "PARM.DAT"}, {}, Kind::kNone},
        {"empty directory", {}, {}, Kind::kNone},
        {"a directory called MASTER is no marker", {}, {"MASTER"}, Kind::kNone},
    };
    for (const auto& c : cases) {
        std::string tmpl = (fs::temp_directory_path() / "zqkind-XXXXXX").string();
        // mkdtemp replaces the X's in tmpl with a unique name, so dir must be taken from it
        // afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        const fs::path dir = tmpl;
        for (const char* f : c.files) std::ofstream(dir / f) << "x";
        for (const char* d : c.dirs) fs::create_directory(dir / d);
        // EXPECT lets a failed case go on to remove_all.
        EXPECT_EQ(zq::foreign::recognise(dir), c.expected) << c.what;
        fs::remove_all(dir);
    }
}

}  // namespace
