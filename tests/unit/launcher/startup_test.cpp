/*
 * Checks what read_startup() gathers from the program directory: the installed variants, the
 * edition, the colours, the current data type and the first help page. Each test arranges files on
 * the host, maps their directory to drive C through platform::Dos and examines the LauncherState
 * returned. Missing programs merely leave the list empty, while a missing settings or help file is
 * reported by an exception.
 */
#include "launcher/launcher_state.h"

#include "launcher_fixture.h"

namespace zq::launcher::testing {
namespace {

using Startup = LauncherFixture;

// The zqplot files supply the numbers in installed, and a zqeval file sets plus without adding its
// number: zqeval1 beside variants 2 and 5 leaves {2, 5}.
struct ProbeCase {
    std::vector<const char*> files;
    bool plus;
    std::vector<int> installed;
    const char* type_line;
};

// The numbers come out ascending whatever the order of the files. Type 5 is named in the type line
// when it stands alone, but {2, 5} gives just "STOCKS/OPTIONS".
TEST_F(Startup, ProbesVariantsByNameInAnyCaseWithOrWithoutExe) {
    const ProbeCase cases[] = {
        {{"zqplot2"}, false, {2}, "STOCKS/OPTIONS"},
        {{"ZQPLOT2.EXE", "zqplot5", "zqeval1"}, true, {2, 5}, "STOCKS/OPTIONS"},
        {{"zqPlot5"}, false, {5}, "POINT & FIGURE"},
        {{}, false, {}, ""},
        {{"zqeval4.exe", "zqplot4", "zqplot1"}, true, {1, 4}, "FINANCIAL/MARKET * MUTUAL FUNDS"},
        {{"zqplot5", "zqplot3", "zqplot1", "zqplot2", "zqplot4"},
         false,
         {1, 2, 3, 4, 5},
         "FINANCIAL/MARKET * STOCKS/OPTIONS * FUTURES/COMMODITIES * MUTUAL FUNDS"},
        // Only the names the launcher probes count.
        {{"zqplot6", "zqeval5", "zqplot"}, false, {}, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        const fs::path dir = dir_ / std::to_string(++n);
        fs::create_directory(dir);
        // Needed even where only programs are probed, since read_startup() throws when a startup
        // file is missing.
        write_startup_files(dir);
        for (const char* f : c.files) put_file(dir / f, "");
        platform::Dos dos(platform::Dos::DriveMap{{'C', dir}}, dir);
        const LauncherState s = read_startup(dos);
        const std::string label = ::testing::PrintToString(c.installed);
        EXPECT_EQ(s.plus, c.plus) << label;
        EXPECT_EQ(s.edition(), c.plus ? "QUOR+" : "QUOR") << label;
        EXPECT_EQ(s.installed, c.installed) << label;
        EXPECT_EQ(type_line(s.installed), c.type_line) << label;
    }
}

TEST_F(Startup, DirectoriesAreNotPrograms) {
    fs::create_directory(dir_ / "zqeval2");
    fs::create_directory(dir_ / "ZQPLOT3.EXE");
    platform::Dos dos(platform::Dos::DriveMap{{'C', dir_}}, dir_);
    const LauncherState s = read_startup(dos);
    EXPECT_FALSE(s.plus);
    EXPECT_TRUE(s.installed.empty());
}

TEST_F(Startup, ReadsColoursTypeAndHelpPageOne) {
    put_file(dir_ / "colors", " 3 \r\n 4 \r\n 6 \r\n 9 \r\n");
    // With the upper-case file gone, the colours can come only from the lower-case one, which
    // proves that the name is matched in any case.
    fs::remove(dir_ / "COLORS");
    put_file(dir_ / "QUORDATA", " 5 \r\nPOINT & FIGURE\r\n");
    put_file(dir_ / "quor5-1.doc", "first\r\nsecond\r\n");
    platform::Dos dos(platform::Dos::DriveMap{{'C', dir_}}, dir_);
    const LauncherState s = read_startup(dos);
    EXPECT_EQ(s.colors, (settings::Colors{3, 4, 6, 9}));
    EXPECT_EQ(s.type.digit, "5");
    EXPECT_EQ(s.type.name, "POINT & FIGURE");
    EXPECT_EQ(s.help, (std::vector<std::string>{"first", "second"}));
}

// One file at a time is taken away and put back with its old bytes, so each message can be due
// only to the file named in its case.
TEST_F(Startup, EachMissingFileIsNamed) {
    const std::pair<const char*, const char*> cases[] = {
        {"COLORS", "zqquor: File not found - COLORS"},
        {"QUORDATA", "zqquor: File not found - QUORDATA"},
        {"QUOR2-1.DOC", "zqquor: File not found - QUOR2-1.DOC"},
    };
    platform::Dos dos(platform::Dos::DriveMap{{'C', dir_}}, dir_);
    for (const auto& [file, message] : cases) {
        const std::string saved = file_bytes(dir_ / file);
        fs::remove(dir_ / file);
        try {
            read_startup(dos);
            // ADD_FAILURE lets the loop go on to restore the file; FAIL would leave the test at
            // once.
            ADD_FAILURE() << file << " missing was not noticed";
        } catch (const settings::StartupFileError& e) {
            EXPECT_EQ(e.code(), err::kFileNotFound);
            EXPECT_EQ(e.message("zqquor"), message);
        }
        put_file(dir_ / file, saved);
    }
}

}  // namespace
}  // namespace zq::launcher::testing
