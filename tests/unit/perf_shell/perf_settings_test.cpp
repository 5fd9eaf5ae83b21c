// The performance analyzer's settings, notes and menu file: the entry rules of each
// letter, the corrections of the apply step, the derived printer values, and the files
// as they are written and read back.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "perf/perf_settings.h"
#include "perf/startup.h"
#include "perf/text_fields.h"
#include "test_support.h"

namespace zq::perf {
namespace {

using zq::testing::slurp;
using zq::testing::TempDir;

// One text for each letter A to O, in the order of the setting indexes. The seven zeros are the
// three prefix codes, the three suffix codes and the left margin.
std::array<std::string, kSettingCount> base_texts() {
    return {"10", "40", "20", "1", "80", "60", "Y", "0", "0", "0", "0", "0", "0", "0", "Y"};
}

// Texts given to the constructor have not passed enter(), so apply() has to correct them and work
// out the derived values.
Settings applied(std::array<std::string, kSettingCount> texts) {
    Settings s(std::move(texts));
    s.apply();
    return s;
}

struct EntryCase {
    char letter;
    std::string entry;
    bool accepted;
};

TEST(PerfSettingsEntry, EachLetterTakesOnlyItsRange) {
    // Ranges are checked at both edges, and B takes its lower limit from the current A, 10 here.
    // Texts of 20 characters still pass for G, and 21 do not.
    const EntryCase cases[] = {
        {'A', "800", true},
        {'A', "900", false},
        {'A', "0", false},
        {'A', "", false},
        {'A', "1", true},
        {'B', "9", false},  // below A = 10
        {'B', "10", true},
        {'B', "801", false},
        {'C', "800", true},
        {'C', "801", false},
        {'C', "0", false},
        {'D', "3", true},  // applied to 2
        {'D', "273", false},
        {'E', "272", true},
        {'E', "273", false},
        {'E', "0", false},
        {'F', "273", false},
        {'F', "66", true},
        {'G', "N", true},
        {'H', "255", true},
        {'H', "256", false},
        {'J', "-1", false},
        {'M', "27", true},
        {'N', "272", true},
        {'N', "300", false},
        {'O', "YES", true},
        {'O', "273", false},
        {'C', std::string(20, '5'), false},  // a number far past 800
        {'G', std::string(20, 'Y'), true},
        {'G', std::string(21, 'Y'), false},
    };
    for (const auto& c : cases) {
        // Fresh settings for each case, or an accepted A of 800 would raise the lower limit of B
        // for the cases after it.
        Settings s = applied(base_texts());
        const int index = c.letter - 'A';
        const std::string before = s.text(index);
        EXPECT_EQ(s.enter(index, c.entry), c.accepted) << c.letter << " := '" << c.entry << "'";
        if (!c.accepted) {
            // A refused entry must leave the old text in place.
            EXPECT_EQ(s.text(index), before) << c.letter;
        }
    }
}

TEST(PerfSettingsEntry, RaisingAAboveBIsAllowedAndLaterChecksUseTheNewA) {
    Settings s = applied(base_texts());
    EXPECT_TRUE(s.enter(kMa1, "50"));  // above B = 40
    EXPECT_EQ(s.text(kMa2), "40");
    // 45 would have passed against the old A of 10 but lies below the new 50. B itself stayed at
    // 40 until a valid entry replaced it, and a B equal to A is valid.
    EXPECT_FALSE(s.enter(kMa2, "45"));
    EXPECT_TRUE(s.enter(kMa2, "50"));
}

TEST(PerfSettingsApply, ImpossibleTextsAreCorrected) {
    struct Case {
        int index;
        std::string text;
        std::string corrected;
    };
    // The three capped numbers are replaced by " 800" with a leading blank, which also reaches the
    // settings file. An average type other than 1 becomes 2, and a margin outside its range
    // becomes 0 and is not capped at 272.
    const Case cases[] = {
        {kMa1, "900", " 800"},     {kMa2, "1000", " 800"},   {kPeriods, "801", " 800"},
        {kLeftMargin, "300", "0"}, {kLeftMargin, "-1", "0"}, {kLeftMargin, "272", "272"},
        {kAverageType, "3", "2"},  {kAverageType, "0", "2"}, {kAverageType, "1", "1"},
        {kAverageType, "2", "2"},
    };
    for (const auto& c : cases) {
        auto texts = base_texts();
        texts[static_cast<size_t>(c.index)] = c.text;
        EXPECT_EQ(applied(texts).text(c.index), c.corrected) << c.index << " '" << c.text << "'";
    }
}

TEST(PerfSettingsApply, DerivedValues) {
    auto texts = base_texts();
    texts[kMa1] = "900";  // corrected before the periods are worked out
    texts[kMa2] = "5";
    texts[kPeriods] = "30";
    texts[kAutoFormFeed] = "n";
    texts[kPrefix1] = "27";
    texts[kPrefix1 + 1] = "64";
    texts[kSuffix1 + 2] = "12";
    texts[kLeftMargin] = "10";
    texts[kFootnotes] = "y";  // only a capital Y turns footnotes on
    const Derived d = applied(texts).derived();
    EXPECT_EQ(d.ma1, 800);
    // The longer average, 800, plus the larger of that average and the 30 periods: 800 + 800.
    EXPECT_EQ(d.periods_required, 1600);
    EXPECT_EQ(d.average_type, 1);
    EXPECT_FALSE(d.auto_form_feed);
    // The length is given because the codes include zero bytes, at which a plain literal would
    // end. The codes 27, 64 and 0 become one byte each.
    EXPECT_EQ(d.prefix, std::string("\x1b@\0", 3));
    EXPECT_EQ(d.suffix, std::string("\0\0\x0c", 3));
    EXPECT_EQ(d.left_margin, 10);
    EXPECT_FALSE(d.footnotes);

    struct Periods {
        std::string a, b, c;
        int required;
    };
    // Each sum is the longer average plus the larger of it and the periods: 40 + 40 = 80, 20 + 50
    // = 70 and 5 + 5 = 10.
    for (const auto& p : {Periods{"10", "40", "20", 80}, Periods{"10", "20", "50", 70},
                          Periods{"5", "5", "5", 10}}) {
        texts = base_texts();
        texts[kMa1] = p.a;
        texts[kMa2] = p.b;
        texts[kPeriods] = p.c;
        EXPECT_EQ(applied(texts).derived().periods_required, p.required) << p.a << p.b << p.c;
    }
    // Form feeds go off for a text starting with N or n and are on for the others here, even "0".
    // Footnotes work the other way round and need a capital Y.
    for (const auto& [g, on] : {std::pair{"N", false}, {"no", false}, {"Y", true}, {"0", true}}) {
        texts = base_texts();
        texts[kAutoFormFeed] = g;
        EXPECT_EQ(applied(texts).derived().auto_form_feed, on) << g;
    }
}

class PerfFiles : public ::testing::Test {
  protected:
    TempDir dir_{"perfshell"};
};

TEST_F(PerfFiles, SettingsFileIsWrittenByteExactAndReadBack) {
    auto texts = base_texts();
    texts[kMa1] = "900";
    Settings s = applied(texts);
    // The corrected texts are written, not the ones first given: the 900 reaches the file as "
    // 800".
    write_settings_file(dir_.root(), "2", s);
    EXPECT_EQ(slurp(dir_ / "ev2SETS"),
              " 800\r\n40\r\n20\r\n1\r\n80\r\n60\r\nY\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\nY\r\n");
    // The file keeps its spelling when it is written again.
    std::filesystem::rename(dir_ / "ev2SETS", dir_ / "EV2SETS");
    // No apply() follows, so the 25 read back below shows that the entered text itself is what
    // gets written.
    ASSERT_TRUE(s.enter(kPeriods, "25"));
    write_settings_file(dir_.root(), "2", s);
    // Where names differ by case, a second file in the standard spelling could appear beside the
    // renamed one.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "ev2SETS"));
    const Settings back = read_settings_file(dir_.root(), "2");
    EXPECT_EQ(back.text(kMa1), "800");  // a field's leading blank is not part of it
    EXPECT_EQ(back.text(kPeriods), "25");
    // Reading applies the settings as well, so the derived values are ready: 800 plus the larger
    // of 800 and 25.
    EXPECT_EQ(back.derived().periods_required, 1600);
}

TEST_F(PerfFiles, SettingsFieldsAndBadFiles) {
    // Each line gives its first field: ",more" is dropped and the blanks around 12 go, while
    // quotes keep the comma in "4,0". The average type 3 and the margin 300 are corrected on
    // reading.
    dir_.file("ev3SETS",
              "  12  ,more\r\n\"4,0\"\r\n20\r\n3\r\n80\r\n60\r\nY\r\n0\r\n0\r\n0\r\n0\r\n"
              "0\r\n0\r\n300\r\nY\r\n");
    const Settings s = read_settings_file(dir_.root(), "3");
    EXPECT_EQ(s.text(kMa1), "12");
    EXPECT_EQ(s.text(kMa2), "4,0");
    EXPECT_EQ(s.text(kAverageType), "2");
    EXPECT_EQ(s.text(kLeftMargin), "0");

    dir_.file("ev4SETS", "10\r\n40\r\n");
    // Code 62 is for a file that ends before its last setting, 53 for one that is not there.
    EXPECT_EQ(zq::testing::error_code_of([&] { read_settings_file(dir_.root(), "4"); }), 62);
    EXPECT_EQ(zq::testing::error_code_of([&] { read_settings_file(dir_.root(), "5"); }), 53);
}

TEST(PerfNotes, PrintedLinesEndBeforeTheLastEmptyLine) {
    struct Case {
        std::vector<int> filled;  // 1-based lines holding text
        int printed;
    };
    const Case cases[] = {
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0},
        {{1, 2, 3}, 9},
        {{}, 9},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, 9},
        {{1, 2, 3, 4, 6, 7, 8, 9, 10}, 4},
        {{2, 3, 4, 5, 6, 7, 8, 9, 10}, 0},
    };
    for (const auto& c : cases) {
        std::array<std::string, kNoteLines> lines{};
        for (int k : c.filled) lines[static_cast<size_t>(k - 1)] = "note";
        EXPECT_EQ(printed_note_count(lines), c.printed) << ::testing::PrintToString(c.filled);
    }
}

TEST_F(PerfFiles, NotesFileRoundTripAndShortFile) {
    // Notes are whole lines, not fields, so commas and leading blanks survive. Lines the file
    // lacks are read as empty, and no error is raised as it is for short settings.
    dir_.file("EV1NOTES", "first, with a comma\r\n  indented\r\n");
    Notes notes = read_notes_file(dir_.root(), "1");
    EXPECT_EQ(notes.lines[0], "first, with a comma");
    EXPECT_EQ(notes.lines[1], "  indented");
    EXPECT_EQ(notes.lines[9], "");
    EXPECT_EQ(notes.printed, 9);
    notes.lines[9] = "ten";
    write_notes_file(dir_.root(), "1", notes);
    EXPECT_EQ(slurp(dir_ / "EV1NOTES"),
              "first, with a comma\r\n  indented\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nten\r\n");
    EXPECT_EQ(zq::testing::error_code_of([&] { read_notes_file(dir_.root(), "2"); }), 53);
}

TEST(PerfMenuFile, FortyTwoFieldsAcrossLinesAndCommas) {
    // Six groups of six items and then six titles make 42 fields. They are counted across the
    // whole file, however the lines divide them.
    std::vector<std::string> lines;
    for (int g = 1; g <= 6; ++g) {
        // Group 1 on one line, split by commas; the others one field a line.
        if (g == 1) {
            lines.push_back("Sort A, Sort B,Sort C,\"Order, reversed\",E item,F item");
            continue;
        }
        for (int r = 1; r <= 6; ++r)
            lines.push_back("G" + std::to_string(g) + "I" + std::to_string(r));
        lines.emplace_back("");  // blank lines hold no field
    }
    for (int g = 1; g <= 6; ++g) lines.push_back("TITLE " + std::to_string(g));
    // Letters run through the groups six at a time: A to F are group 1, G starts group 2 and V is
    // the fourth item of group 4. W has no text although the file holds a fifth item there.
    const MenuTexts menus = parse_menu_file(lines);
    EXPECT_EQ(menus.of('A'), "Sort A");
    EXPECT_EQ(menus.of('D'), "Order, reversed");
    EXPECT_EQ(menus.of('G'), "G2I1");
    EXPECT_EQ(menus.of('L'), "G2I6");
    EXPECT_EQ(menus.of('M'), "G3I1");
    EXPECT_EQ(menus.of('V'), "G4I4");
    EXPECT_EQ(menus.of('W'), "");
    EXPECT_EQ(menus.titles[0], "TITLE 1");
    EXPECT_EQ(menus.titles[5], "TITLE 6");

    // With the last title gone 41 fields are left, and the file counts as ended too soon.
    lines.pop_back();
    EXPECT_EQ(zq::testing::error_code_of([&] { parse_menu_file(lines); }), 62);
}

TEST(PerfMenuFile, InstalledFilesAreComplete) {
    const std::filesystem::path install = std::filesystem::path(ZQ_SOURCE_DIR) / "install";
    const MenuTexts menus = read_menu_file(install);
    for (char key = 'A'; key <= 'V'; ++key) {
        EXPECT_FALSE(menus.of(key).empty()) << key;
        EXPECT_LE(menus.of(key).size(), 29U) << key;  // fits its column of the menu
    }
    for (const char* digit : {"1", "2", "3", "4", "5"}) {
        const Settings s = read_settings_file(install, digit);
        for (int k = 0; k < kSettingCount; ++k) {
            // A copy, so that an entry accepted for one letter cannot change the limits for the
            // next.
            Settings check = s;
            EXPECT_TRUE(check.enter(k, s.text(k))) << digit << " " << static_cast<char>('A' + k);
        }
        EXPECT_GT(read_notes_file(install, digit).printed, 0) << digit;
    }
}

TEST(PerfTextFields, Fields) {
    EXPECT_EQ(line_fields("a, b ,c"), (std::vector<std::string>{"a", "b", "c"}));
    // A comma at the end opens one more, empty field, while a line of blanks has no field at all.
    EXPECT_EQ(line_fields("a,"), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(line_fields("   "), std::vector<std::string>{});
    // After the closing quote the text up to the next comma is dropped. A quote left open runs to
    // the end of the line.
    EXPECT_EQ(line_fields("\"x,y\" tail,z"), (std::vector<std::string>{"x,y", "z"}));
    EXPECT_EQ(line_fields("\"open"), std::vector<std::string>{"open"});
    EXPECT_EQ(first_field("  12 ,3"), "12");
}

}  // namespace
}  // namespace zq::perf
