/*
 * Checks how a program name is looked up in the program directory and how a found program takes
 * over the process. The fixture lays out programs and decoys in a temporary tree, and make()
 * builds a Dos on it with that tree as drive C. Failed starts are tried in this process, because
 * they raise and come back. The successful start runs in a forked child, since it replaces the
 * process that asks for it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos/dos.h"
#include "platform/dos/files.h"
#include "platform/error.h"
#include "platform/exec_hooks.h"
#include "test_support.h"

namespace zq::platform {
namespace {

namespace fs = std::filesystem;
using zq::testing::error_code_of;
using zq::testing::slurp;
using zq::testing::TempDir;

class ProgramDir : public ::testing::Test {
  protected:
    ProgramDir() {
        for (const char* name : {"zqeval2", "ZQPLOT1.EXE", "zqaccess", "zqdial.exe"})
            executable(name, "#!/bin/sh\nexit 0\n");
        // Decoys: a directory with a plausible name, a file one level below the program directory
        // and one a level above. Finding one of them would mean that the lookup accepts
        // directories or leaves its own directory.
        t.dir("prog/zqdir");
        t.file("prog/sub/zqother");
        t.file("zqoutside");
        fs::create_symlink("ZQPLOT1.EXE", t / "prog/zqplot2");
    }
    fs::path executable(const std::string& name, const std::string& script) {
        fs::path p = t.file("prog/" + name, script);
        ::chmod(p.c_str(), 0755);
        return p;
    }
    Dos make() { return Dos({{'C', t.root()}}, t / "prog"); }
    TempDir t;
};

TEST_F(ProgramDir, FindsProgramsByAnySpellingWithOrWithoutExe) {
    struct Case {
        std::string name;
        std::string file;  // in the program directory; empty: not found
    };
    const Case cases[] = {
        {"zqEVAL2", "zqeval2"},
        {"ZQEVAL2.EXE", "zqeval2"},
        {"zqplot1", "ZQPLOT1.EXE"},
        {"ZQPLOT1.exe", "ZQPLOT1.EXE"},
        {"zqplot2", "zqplot2"},  // a link to another program
        {"zqDial", "zqdial.exe"},
        {"zqaccess", "zqaccess"},
        {"zqeval3", ""},
        {"zqdir", ""},  // a directory is no program
        {"zqother", ""},
        {"sub/zqother", ""},
        {"sub\\zqother", ""},
        {"../zqoutside", ""},
        {"..", ""},
        {"C:zqaccess", ""},
        {"", ""},
        {".EXE", ""},
    };
    Dos dos = make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto found = dos.find_program(c.name);
        if (c.file.empty())
            EXPECT_FALSE(found) << *found;
        else
            EXPECT_EQ(found, t / "prog" / c.file);
    }
}

TEST_F(ProgramDir, StartingAMissingOrBadProgramRaises) {
    Dos dos = make();
    bool hooked = false;
    add_exec_hook([&] { hooked = true; });
    for (const char* name : {"zqeval3", "../zqoutside", "sub\\zqother"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(error_code_of([&] { dos.exec_program(name); }), err::kFileNotFound);
        EXPECT_FALSE(hooked);  // nothing was handed over
    }
    // The file exists under another case but lacks the execute bit, so the lookup succeeds and the
    // start fails later, with a different error. The working directory must then be as before.
    t.file("prog/noexec", "not a program");
    ::chmod((t / "prog/noexec").c_str(), 0644);
    fs::path cwd = fs::current_path();
    EXPECT_EQ(error_code_of([&] { dos.exec_program("NOEXEC"); }), err::kPermissionDenied);
    EXPECT_EQ(fs::current_path(), cwd);
}

TEST_F(ProgramDir, StartReplacesTheProcessInTheProgramDirectory) {
    fs::create_symlink(DOS_EXEC_PROBE, t / "prog/zqquor");
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child leaves only through _exit. A normal return would run the remaining tests a second
    // time and let the fixture delete the tree that the parent still reads.
    if (pid == 0) {
        Dos dos = make();
        fs::path prog = t / "prog";
        add_exec_hook([prog] { write_file_atomic(prog / "hooked", "yes"); });
        // Starting from the root directory makes sure that the directory reported by the probe was
        // set by exec_program and not inherited.
        if (::chdir("/") != 0) ::_exit(2);
        try {
            dos.exec_program("ZQquor");
        } catch (...) {
        }
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The temporary path may contain links, while a process sees its working directory resolved,
    // so the expected path is resolved too.
    fs::path prog = fs::canonical(t / "prog");
    EXPECT_EQ(slurp(t / "prog/started"), "ZQquor " + prog.string() + " yes\n");
}

}  // namespace
}  // namespace zq::platform
