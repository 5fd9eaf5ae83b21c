// The contents screen, the free space text and the file pickers.
#include "shared/select/contents.h"

#include <gtest/gtest.h>

#include <cstring>

#include "select_fixture.h"

namespace {

using zq::select::Contents;
using zq::testing::UiRig;

const std::string kEnterGlyph = "\x11\xC4\xD9";

// Names run from F1 to Fm, so the number in a name equals its entry number on the screen. With m =
// 0 the list is empty.
Contents catalogue_of(int m) {
    Contents c{"[ STOCKS/OPTIONS DATABASE CONTENTS]", " Disk Space: 1440 KiloBytes ", {}};
    for (int i = 1; i <= m; ++i) c.names.push_back("F" + std::to_string(i));
    return c;
}

bool has(const std::string& row, const std::string& part) {
    return row.find(part) != std::string::npos;
}

TEST(FreeSpace, KilobytesInTheNumberDisplayForm) {
    struct Case {
        zq::platform::FreeSpace space;
        const char* text;
    };
    // The three numbers are multiplied to bytes and divided by 1000, not 1024: 4 * 999 * 512 =
    // 2045952 gives 2045. The last case comes to 131072000000 kilobytes, which is too long for
    // plain digits and appears in exponent form. Its product also needs more than 32 bits.
    const Case cases[] = {
        {{1, 0, 512}, " Disk Space: 0 KiloBytes "},
        {{4, 999, 512}, " Disk Space: 2045 KiloBytes "},     // 2 045 952 bytes, rounded down
        {{2, 40000, 512}, " Disk Space: 40960 KiloBytes "},  // more than 32767 clusters
        {{64, 65535, 512}, " Disk Space: 2147450 KiloBytes "},
        {{64, 4000000000U, 512}, " Disk Space: 1.31072E+11 KiloBytes "},
    };
    for (const auto& c : cases) EXPECT_EQ(zq::select::free_space_text(c.space), c.text);
}

TEST(ContentsScreen, FourColumnsOfFourteenUnderTitleAndFreeSpace) {
    UiRig rig;
    zq::select::show_contents(rig.ui, catalogue_of(120), 0);
    // The 35 characters of the title are centred on 80 columns, (81 - 35) / 2 = 23, hence 22
    // blanks before it. row() gives the line without trailing blanks, which is why the free space
    // text below lacks its last one.
    EXPECT_EQ(rig.row(1), std::string(22, ' ') + "[ STOCKS/OPTIONS DATABASE CONTENTS]");
    EXPECT_EQ(rig.attr(1, 23), 0x0F);  // highlighted
    EXPECT_EQ(rig.row(2), std::string(26, ' ') + " Disk Space: 1440 KiloBytes");
    EXPECT_EQ(rig.attr(2, 27), 0x70);  // inverse
    struct Place {
        int offset;
        const char* entry;
        int row;
        int col;
    };
    // The offset is the number of entries skipped, 56 to a page. With i = number - offset - 1, the
    // row is 5 + i % 14 and the column 12 + 16 * (i / 14): F43 has i = 42, so row 5 and column 60.
    // The case with offset 112 has to stay last, as the check after the loop reads the screen it
    // leaves.
    const Place places[] = {
        {0, "1>  F1", 5, 12},      {0, "14> F14", 18, 12}, {0, "15> F15", 5, 28},
        {0, "43> F43", 5, 60},     {0, "56> F56", 18, 60}, {56, "57> F57", 5, 12},
        {112, "120>F120", 12, 12},
    };
    for (const auto& p : places) {
        zq::select::show_contents(rig.ui, catalogue_of(120), p.offset);
        EXPECT_EQ(rig.text(p.row, p.col, static_cast<int>(strlen(p.entry))), p.entry)
            << p.entry << "\n"
            << rig.screen();
    }
    // The last page stops after entry M.
    EXPECT_EQ(rig.row(13), "");
}

TEST(ContentsScreen, EmptyCatalogueStillShowsTheFirstNumber) {
    UiRig rig;
    // With no names the number 1 is still drawn, without a name behind it, and the next row stays
    // blank.
    zq::select::show_contents(rig.ui, catalogue_of(0), 0);
    EXPECT_EQ(rig.row(5), std::string(11, ' ') + "1>");
    EXPECT_EQ(rig.row(6), "");
}

TEST(PickOne, DisplayMoreOnlyWhileMoreFilesFollow) {
    struct Case {
        int m;
        bool more_on_first;
    };
    // 56 entries fill one page exactly, so 57 is the smallest catalogue with a second page.
    for (const Case c : {Case{56, false}, Case{57, true}}) {
        UiRig rig;
        // run() gives false when the keys are used up before the function returns. With no keys at
        // all, the screen stays as it was at the first prompt and can be examined.
        EXPECT_FALSE(rig.run([&] { zq::select::pick_one(rig.ui, catalogue_of(c.m), {}); }));
        const std::string first = "Select One File and/or Press <ENTER>";
        EXPECT_EQ(has(rig.row(25), first + " to Display More"), c.more_on_first) << c.m;
        EXPECT_TRUE(has(rig.row(25), first)) << c.m;
        EXPECT_EQ(rig.text(23, 21, 22), "Enter Number of File: ");

        // An empty answer turns the page, or leaves from the last one.
        rig.keys.text("\r");
        // Starts with a value so that the empty result below must have come from pick_one().
        std::optional<int> got = 1;
        // With 56 files Enter leaves the picker. With 57 it shows page two, where the keys run out
        // and run() gives false.
        const bool returned =
            rig.run([&] { got = zq::select::pick_one(rig.ui, catalogue_of(c.m), {}); });
        EXPECT_EQ(returned, !c.more_on_first) << c.m;
        if (returned) {
            EXPECT_FALSE(got.has_value());
        }
        if (!returned) {
            EXPECT_EQ(rig.text(5, 12, 7), "57> F57");
            EXPECT_FALSE(has(rig.row(25), "More"));
        }
    }
}

TEST(PickOne, AcceptsAnyNumberOfTheCatalogueAndBeepsAtOthers) {
    UiRig rig;
    // Five answers are refused with one beep each: zero, one above M = 70, letters, a fraction and
    // a negative number. After each the prompt takes a new answer, until 60 is accepted.
    rig.keys.text("0\r71\rabc\r2.5\r-3\r60\r");
    std::optional<int> got;
    ASSERT_TRUE(rig.run([&] { got = zq::select::pick_one(rig.ui, catalogue_of(70), {}); }));
    EXPECT_EQ(got, 60);  // on page 2, while page 1 is shown
    EXPECT_EQ(rig.console.beeps(), 5);
}

TEST(PickOne, AsksWhereEachProgramAsks) {
    struct Case {
        const zq::select::Texts* texts;
        int row;
        std::string status;
    };
    const Case cases[] = {
        {&zq::select::data_manager_texts(), 23, "Select One File and/or Press <ENTER>"},
        {&zq::select::exporter_texts(), 21, "Then Press <" + kEnterGlyph + ">"},
    };
    for (const auto& c : cases) {
        UiRig rig;
        rig.keys.text("2\r");
        std::optional<int> got;
        // The prompt position and the status wording come from the texts passed in. The first case
        // matches what the tests above get from an empty {} argument.
        ASSERT_TRUE(rig.run(
            [&] { got = zq::select::pick_one(rig.ui, catalogue_of(3), c.texts->pick_one); }));
        EXPECT_EQ(got, 2);
        EXPECT_EQ(rig.text(c.row, 21, 23), "Enter Number of File: 2") << c.row;
        EXPECT_TRUE(has(rig.row(25), c.status)) << c.status;
    }
}

TEST(PickOne, StatusSaysThenPressOnlyWhileANumberIsTyped) {
    const std::string select = "Select One File and/or Press <" + kEnterGlyph + "> to Display More";
    const std::string then = "Then Press <" + kEnterGlyph + ">";
    const std::string prompt = "Enter Number of File: ";
    struct Case {
        const char* name;
        std::vector<zq::platform::PcKey> keys;
        std::string status;
        std::string typed;
    };
    using zq::platform::PcKey;
    // The status depends on whether the entry line is empty, not on whether it holds a valid
    // number: a letter switches it as a digit does, and erasing the last character switches it
    // back. Esc here empties the line and does not leave the picker.
    const Case cases[] = {
        {"nothing typed", {}, select, ""},
        {"first digit", {PcKey::ch('5')}, then, "5"},
        {"more digits", {PcKey::ch('5'), PcKey::ch('7')}, then, "57"},
        {"erased again", {PcKey::ch('5'), PcKey::ch('\b')}, select, ""},
        {"one of two erased", {PcKey::ch('5'), PcKey::ch('7'), PcKey::ch('\b')}, then, "5"},
        {"esc erases the line", {PcKey::ch('5'), PcKey::ch('7'), PcKey::ch(27)}, select, ""},
        {"backspace with nothing typed", {PcKey::ch('\b')}, select, ""},
        {"extended key types nothing", {PcKey::ext(81)}, select, ""},
        {"letters as typed", {PcKey::ch('e')}, then, "e"},
    };
    for (const auto& c : cases) {
        UiRig rig;
        // The keys end without Enter, so the screen is seen as the last keystroke left it.
        for (const auto& k : c.keys) rig.keys.key(k);
        EXPECT_FALSE(rig.run([&] {
            zq::select::pick_one(rig.ui, catalogue_of(57), zq::select::exporter_texts().pick_one);
        })) << c.name;
        // Cuts off the blanks used for centring so that only the wording is compared. A blank
        // status row would make substr() throw.
        EXPECT_EQ(rig.row(25).substr(rig.row(25).find_first_not_of(' ')), c.status) << c.name;
        EXPECT_EQ(rig.text(21, 21, 25), (prompt + c.typed).append(3 - c.typed.size(), ' '))
            << c.name;
        // The status line does not take the cursor away from the entry.
        EXPECT_EQ(rig.mem().cursor_row, 21) << c.name;
        // The prompt is 22 characters long and starts in column 21, so the entry begins in column
        // 43.
        EXPECT_EQ(rig.mem().cursor_col, 43 + static_cast<int>(c.typed.size())) << c.name;
        EXPECT_TRUE(rig.mem().cursor_visible) << c.name;
        // The count is the same in all the cases, so typing and erasing make no sound of their
        // own.
        EXPECT_EQ(rig.console.tones(), 1) << c.name;
    }
}

TEST(PickOne, ErasedNumberLetsEnterShowTheNextPage) {
    UiRig rig;
    // The backspace makes the first answer empty, so Enter turns the page instead of choosing file
    // 5. The second answer is then given on page two.
    rig.keys.text("5\b\r").text("60\r");
    std::optional<int> got;
    ASSERT_TRUE(rig.run([&] {
        got = zq::select::pick_one(rig.ui, catalogue_of(70), zq::select::exporter_texts().pick_one);
    }));
    EXPECT_EQ(got, 60);
    EXPECT_EQ(rig.text(5, 12, 7), "57> F57");
    EXPECT_EQ(rig.console.beeps(), 0);
}

TEST(PickSeveral, ChoicesEndsAndAllFiles) {
    struct Case {
        const char* name;
        const zq::select::Texts* texts;
        int m;
        const char* keys;
        std::vector<int> chosen;
        int beeps;
    };
    const auto* dm = &zq::select::data_manager_texts();
    const auto* perf = &zq::select::perf_texts();
    // Entry M + 1 stands for all files, 11 for ten names. The data manager then returns the plain
    // list 1 to 10, while perf keeps the choices already made and fills only the places after
    // them: 7, 9, then 3 to 10. Zero ends the data manager's list but is refused by perf. Ending
    // with nothing chosen beeps, the same file may be chosen twice, and the M-th choice ends the
    // list without another Enter.
    const Case cases[] = {
        {"all files after two", dm, 10, "3\r5\r11\r", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0},
        {"all files fills the rest", perf, 10, "7\r9\r11\r", {7, 9, 3, 4, 5, 6, 7, 8, 9, 10}, 0},
        {"zero first", dm, 10, "0\r", {}, 1},
        {"zero after one", dm, 10, "4\r0\r", {4}, 0},
        {"zero refused where it does not end", perf, 10, "0\r4\r\r", {4}, 1},
        {"empty on the last page", dm, 10, "3\r\r", {3}, 0},
        {"empty at once", perf, 10, "\r", {}, 1},
        {"outside the list", dm, 10, "12\rx\r2\r\r", {2}, 2},
        {"ends after M choices", dm, 3, "1\r1\r2\r", {1, 1, 2}, 0},
        {"no files", dm, 0, "", {}, 1},
        {"second page", dm, 60, "\r59\r\r", {59}, 0},
    };
    for (const auto& c : cases) {
        UiRig rig;
        rig.keys.text(c.keys);
        // The -1 makes sure that an expected empty list was really returned and is not just the
        // starting value.
        std::vector<int> got{-1};
        ASSERT_TRUE(rig.run([&] {
            got = zq::select::pick_several(rig.ui, catalogue_of(c.m), c.texts->pick_several);
        })) << c.name;
        EXPECT_EQ(got, c.chosen) << c.name;
        EXPECT_EQ(rig.console.beeps(), c.beeps) << c.name;
    }
}

TEST(PickSeveral, StatusPromptAndMarkedChoice) {
    UiRig rig;
    // One choice is made and the keys run out at the second question, so the mark on entry 3 and
    // the prompt for file 2 show together.
    rig.keys.text("3\r");
    EXPECT_FALSE(rig.run([&] {
        zq::select::pick_several(rig.ui, catalogue_of(10),
                                 zq::select::data_manager_texts().pick_several);
    }));
    EXPECT_EQ(rig.row(25), std::string(20, ' ') + "Select up to 10 Files ...<ENTER> to END");
    EXPECT_EQ(rig.text(20, 25, 17), "Enter File No. 2 ");
    EXPECT_EQ(rig.text(15, 12, 13), "11> All Files");
    EXPECT_EQ(rig.text(7, 12, 2), "3>");
    // Only the number is marked; the sign right after it keeps the normal attribute.
    EXPECT_EQ(rig.attr(7, 12), 0x70);  // the chosen number in inverse video
    EXPECT_EQ(rig.attr(7, 13), 0x07);
}

TEST(PickSeveral, DisplayMoreCountsTheAllFilesEntry) {
    struct Case {
        int m;
        bool more;
    };
    // The all-files entry takes a place of its own: 55 names and that entry fill the 56 places,
    // and one name more needs a second page.
    for (const Case c : {Case{55, false}, Case{56, true}}) {
        UiRig rig;
        EXPECT_FALSE(rig.run([&] {
            zq::select::pick_several(rig.ui, catalogue_of(c.m),
                                     zq::select::data_manager_texts().pick_several);
        }));
        EXPECT_EQ(has(rig.row(25), "to Display More ('0' to END)"), c.more) << c.m;
        EXPECT_EQ(has(rig.row(25), "to END"), true) << c.m;
    }
}

TEST(PickSeveral, OtherProgramsWording) {
    struct Case {
        const zq::select::Texts* texts;
        std::string status;
        int row;
        int col;
        std::string prompt;
    };
    const Case cases[] = {
        {&zq::select::downloader_texts(), "Select up to 4 Files... <" + kEnterGlyph + "> to END",
         20, 30, "File No. 1: "},
        {&zq::select::perf_texts(), "Select up to 4 Files ...<" + kEnterGlyph + "> to END", 23, 25,
         "Enter File No. 1 "},
    };
    for (const auto& c : cases) {
        UiRig rig;
        // No keys are given, so the screen is read at the question for the first file.
        EXPECT_FALSE(rig.run(
            [&] { zq::select::pick_several(rig.ui, catalogue_of(4), c.texts->pick_several); }));
        EXPECT_TRUE(has(rig.row(25), c.status)) << rig.row(25);
        EXPECT_EQ(rig.text(c.row, c.col, static_cast<int>(c.prompt.size())), c.prompt);
    }
}

}  // namespace
