/*
 * Checks that the chart's settings, palette, menu, help and strategy files survive a trip from
 * disk to memory and back, and that an adapter type is worked out from text or the environment.
 * The reading tests lay out a program directory, call read_chart_files on it and look at the
 * result or at the error raised. The writing tests change what was read, write it, then read it
 * again and also look at the raw lines. The adapter test needs no files, but it does change the
 * ZQ_ADAPTER variable of the whole process.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "chart/adapter.h"
#include "chart/chart_files.h"
#include "chart_fixture.h"
#include "platform/dos/files.h"

namespace zq::chart::testing {
namespace {

class ChartFilesTest : public ChartFrameTest {};

// Every data type's installed files are complete and say what the screens need.
TEST_F(ChartFilesTest, InstalledFilesOfEveryDataTypeRead) {
    const fs::path install = fs::path(ZQ_SOURCE_DIR) / "install";
    // Each type gets a directory of its own, so nothing written for one type can be read for the
    // next.
    for (int t = 1; t <= 5; ++t) {
        SCOPED_TRACE(t);
        zq::testing::TempDir dir;
        for (const auto& e : fs::directory_iterator(install)) {
            if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename());
        }
        // This must follow the copy, which would otherwise put an installed QUORDATA over it. The
        // number on the first line is the data type under test.
        zq::testing::put_file(dir / "QUORDATA", " " + std::to_string(t) + " \r\nX\r\n");
        const ChartFiles f = read_chart_files(dir.root());
        EXPECT_EQ(f.chart.graphics_mode, 0);
        EXPECT_EQ(f.chart.setting('A'), 2);
        EXPECT_EQ(f.chart.setting('B'), 70);
        EXPECT_FALSE(f.names.mode(9).empty());
        EXPECT_FALSE(f.names.colour_item(10).empty());
        EXPECT_FALSE(f.names.setting(6).empty());
        // Numbers outside each group name nothing, not a line of the next group.
        EXPECT_EQ(f.names.mode(0), "");
        EXPECT_EQ(f.names.colour_item(0), "");
        EXPECT_EQ(f.names.setting(11), "");
        EXPECT_EQ(f.names.mode(11), "");
        EXPECT_EQ(f.names.mode(1), "CGA 320x200 4-Color, Palette 0");
        // Item names count from 1 but palette rows from 0, so colour_item(1) belongs to
        // palettes[0].
        EXPECT_EQ(f.names.colour_item(1), "Background");
        EXPECT_FALSE(f.chart_help.empty());
        EXPECT_GE(f.strategy_parameters.size(), 7u);
        EXPECT_GE(f.strategy_ranges.size(), 9u);
        // Background and text differ in every mode, so no chart starts invisible.
        for (int m = 0; m < kPaletteModes; ++m) EXPECT_NE(f.palettes[0][m], f.palettes[1][m]) << m;
    }
}

TEST_F(ChartFilesTest, AMissingOrShortFileIsNamed) {
    struct Case {
        const char* file;
        const char* replacement;  // nullptr: removed
        int code;
    };
    // The longer a2SETS text has all eleven lines, so it does not run out. Its last line is the
    // graphics mode, and 11 is refused there as a type mismatch.
    const Case cases[] = {
        {"a2SETS", nullptr, err::kFileNotFound},
        {"a2KOLORS", nullptr, err::kFileNotFound},
        {"a2MENUS", nullptr, err::kFileNotFound},
        {"a2help", nullptr, err::kFileNotFound},
        {"QUOR2-5.DOC", nullptr, err::kFileNotFound},
        {"QUOR2-9.DOC", nullptr, err::kFileNotFound},
        {"op2SETS", nullptr, err::kFileNotFound},
        {"ov2SETS", nullptr, err::kFileNotFound},
        {"a2SETS", " 2 \r\n 70 \r\n", err::kInputPastEnd},
        {"a2SETS",
         " 2 \r\n 70 \r\n 2 \r\n 2 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 11 \r\n",
         err::kTypeMismatch},
        {"a2KOLORS", " 0 \r\n 15 \r\n", err::kInputPastEnd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.replacement ? " short" : " missing"));
        // All cases share one directory, so the old text is kept and put back after each.
        // Otherwise the next read could stop at the file spoiled here and name the wrong one.
        const std::string before = zq::testing::slurp(prog_ / c.file);
        if (c.replacement) {
            zq::testing::put_file(prog_ / c.file, c.replacement);
        } else {
            fs::remove(prog_ / c.file);
        }
        try {
            read_chart_files(prog_);
            // ADD_FAILURE lets the test go on, so the file is still restored when nothing was
            // thrown.
            ADD_FAILURE() << "read without the file";
        } catch (const settings::StartupFileError& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_EQ(e.file(), c.file);
        }
        zq::testing::put_file(prog_ / c.file, before);
    }
}

TEST_F(ChartFilesTest, WritingReplacesTheFilesWhateverTheirCase) {
    ChartFiles f = read_chart_files(prog_);
    f.chart.setting('B') = 55;
    f.chart.values[8] = 1.5F;  // spares go back as read
    f.chart.graphics_mode = 6;
    f.palettes[2][6] = 9;
    // The palette file is installed upper case, the program names a new one lower case.
    write_chart_files(prog_, "2", f.chart, f.palettes);
    // Both spellings present would mean that a second file was made beside the installed one,
    // leaving two palettes to choose from.
    EXPECT_FALSE(fs::exists(prog_ / "a2kolors") && fs::exists(prog_ / "a2KOLORS"));
    const ChartFiles back = read_chart_files(prog_);
    EXPECT_EQ(back.chart, f.chart);
    EXPECT_EQ(back.palettes, f.palettes);
    const auto lines = platform::split_lines(zq::testing::slurp(prog_ / "a2SETS"));
    // Ten values and the graphics mode make eleven lines. Setting B is the second value, so 55 is
    // found at index 1, and the mode comes last at index 10.
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[1], " 55 ");
    EXPECT_EQ(lines[8], " 1.5 ");
    EXPECT_EQ(lines[10], " 6 ");

    // With no file left to match, the writer has to choose the spelling itself.
    fs::remove(prog_ / "a2KOLORS");
    write_chart_files(prog_, "2", f.chart, f.palettes);
    EXPECT_TRUE(fs::exists(prog_ / "a2kolors"));
}

TEST_F(ChartFilesTest, StrategyFilesGoBackAsReadWithTheirChanges) {
    ChartFiles f = read_chart_files(prog_);
    // Stops the test before index 2 is used on a list that is too short. That entry is the third
    // line of op2SETS.
    ASSERT_EQ(f.strategy_parameters.size(), 10u);
    f.strategy_parameters[2] = 3;
    f.strategy_ranges.back() = 0.25F;
    write_strategy_files(prog_, "2", f.strategy_parameters, f.strategy_ranges);
    const ChartFiles back = read_chart_files(prog_);
    EXPECT_EQ(back.strategy_parameters, f.strategy_parameters);
    EXPECT_EQ(back.strategy_ranges, f.strategy_ranges);
    EXPECT_EQ(platform::split_lines(zq::testing::slurp(prog_ / "op2SETS"))[2], " 3 ");
}

TEST(ChartAdapter, TypesFromTheSettingAndTheirDefaultModes) {
    struct Case {
        const char* text;
        std::optional<Adapter> adapter;
        int mode;
        bool keeps_colours;
    };
    const Case cases[] = {
        {"1", Adapter::kEgaMono, 6, false},    {"2", Adapter::kHercules, 9, false},
        {"3", Adapter::kMonochrome, 0, false}, {" 4 ", Adapter::kCga, 3, false},
        {"5", Adapter::kEgaColour, 6, true},   {"7", Adapter::kVgaMono, 8, false},
        {"8", Adapter::kVgaColour, 8, true},   {"6", std::nullopt, 0, false},
        {"", std::nullopt, 0, false},          {"VGA", std::nullopt, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(adapter_from_text(c.text), c.adapter);
        // A text that names no adapter has no value to dereference below, so its mode and colour
        // columns are only fillers.
        if (!c.adapter) continue;
        EXPECT_EQ(default_graphics_mode(*c.adapter), c.mode);
        EXPECT_EQ(keeps_text_colours(*c.adapter), c.keeps_colours);
    }
    // The setting comes from the environment; anything else is the VGA colour default.
    struct EnvCase {
        const char* value;  // nullptr: not set
        Adapter adapter;
    };
    // 9 is a number but no known type, so it ends at the same default as an unset variable.
    const EnvCase env[] = {
        {"2", Adapter::kHercules},
        {"3", Adapter::kMonochrome},
        {"9", Adapter::kVgaColour},
        {nullptr, Adapter::kVgaColour},
    };
    // Every pass sets or clears the variable, so no case sees the value of the one before.
    for (const auto& e : env) {
        if (e.value) {
            ::setenv("ZQ_ADAPTER", e.value, 1);
        } else {
            ::unsetenv("ZQ_ADAPTER");
        }
        EXPECT_EQ(detect_adapter(), e.adapter) << (e.value ? e.value : "unset");
    }
    ::unsetenv("ZQ_ADAPTER");
}

}  // namespace
}  // namespace zq::chart::testing
