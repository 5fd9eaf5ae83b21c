/*
 * Checks how the screen options are put together from defaults, the lines of the SCREEN file and
 * the environment, where a later source wins over an earlier one. The tests write the file into a
 * temporary directory and compare what read_screen_settings returns.
 */
#include "platform/console/screen_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "test_support.h"

namespace zq::platform {
namespace {

class ScreenSettings : public ::testing::Test {
  protected:
    void SetUp() override {
        // A variable set in the shell that runs the tests would override the file and spoil the
        // expected values.
        for (const char* v : {"ZQ_BLINK", "ZQ_SOUND", "ZQ_MONO"}) unsetenv(v);
    }
    void TearDown() override {
        // The override test sets these for the whole process, so they must not reach a later test.
        for (const char* v : {"ZQ_BLINK", "ZQ_SOUND", "ZQ_MONO"}) unsetenv(v);
    }
    void write(const std::string& text) { zq::testing::put_file(dir_ / "SCREEN", text); }

    // Must stay above dir_: members are initialised in the order of declaration, and dir_ takes
    // its path from this one.
    zq::testing::TempDir tmp_{"zq_screen"};
    const std::filesystem::path dir_ = tmp_.root();
};

TEST_F(ScreenSettings, FileLinesChooseTheOptions) {
    struct Case {
        const char* what;
        const char* file;
        TerminalOptions want;
    };
    // The wanted values are sound, blink, mono and graphics in that order. {} stands for the
    // defaults, so a case that expects it shows that its lines had no effect.
    const Case cases[] = {
        {"empty file", "", {}},
        {"all three", "blink=terminal\nsound=off\nmono=on\n", {false, BlinkMode::terminal, true}},
        {"spaces, case and CR",
         "  Blink = Program \r\nSOUND=Off\r\n",
         {false, BlinkMode::program, false}},
        {"bright background", "blink=bright\n", {true, BlinkMode::bright_background, false}},
        {"unknown lines and values ignored",
         "colour=red\nblink=fast\n# note\nsound=maybe\nmono",
         {}},
        {"the last line wins", "sound=off\nsound=on\n", {true, BlinkMode::program, false}},
        {"a graphics presenter",
         "Graphics = Sixel\r\n",
         {true, BlinkMode::program, false, "sixel"}},
        {"an unknown presenter ignored", "graphics=sdl\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.file);
        EXPECT_EQ(read_screen_settings(dir_), c.want);
    }
}

TEST_F(ScreenSettings, FileNameIsCaseInsensitive) {
    zq::testing::put_file(dir_ / "Screen", "sound=off\n");
    EXPECT_FALSE(read_screen_settings(dir_).sound);
}

TEST_F(ScreenSettings, MissingFileGivesDefaults) {
    EXPECT_EQ(read_screen_settings(dir_ / "nowhere"), TerminalOptions{});
    const TerminalOptions defaults;
    EXPECT_TRUE(defaults.sound);
    EXPECT_EQ(defaults.blink, BlinkMode::program);
    EXPECT_FALSE(defaults.mono);
}

TEST_F(ScreenSettings, EnvironmentOverridesTheFile) {
    write("blink=terminal\nsound=on\n");
    setenv("ZQ_BLINK", "bright", 1);
    setenv("ZQ_SOUND", "off", 1);
    setenv("ZQ_MONO", "yes", 1);
    EXPECT_EQ(read_screen_settings(dir_),
              (TerminalOptions{false, BlinkMode::bright_background, true}));
    setenv("ZQ_BLINK", "nonsense", 1);  // a value that means nothing changes nothing
    // The file's value comes back here, not the default, which would be program.
    EXPECT_EQ(read_screen_settings(dir_).blink, BlinkMode::terminal);
}

}  // namespace
}  // namespace zq::platform
