/*
 * Drives transfer_files with scripted keys and compares the source and target directories before
 * and after. to_target answers the dialogue up to the target's path; a test then adds the answers
 * of its own case, and back_home adds the last ones where a copy is made. The keys are queued
 * before run starts the task, so they must stand in the order of the prompts. What was written is
 * read back from disk, and refusals are read from the screen.
 */
#include "datamgr/maintenance.h"
#include "maint_fixture.h"

namespace zq::testing {
namespace {

using datamgr::transfer_files;

// After the copy slot 1 is current again; the program's disk is asked for when a
// database slot was chosen on its drive and directory.
void back_home(MaintRig& rig) {
    // The space answers a prompt, then C gives the drive and a bare Enter the directory. Scripts
    // whose task ends before a copy leave these keys out.
    rig.keys.text(" ").text("C").text("\r");
}

// The keys from the introduction to the target's path: C:\DB as the source, file 1.
void to_target(MaintRig& rig, const std::string& target_path) {
    // The space leaves the introduction, C and DB name the source, and 1 picks its first catalogue
    // entry. Y confirms the copy and the second C is the target's drive. Single-key answers go in
    // through keys.text, entries that end with Enter through type.
    rig.keys.text(" ").text("C");
    rig.type("DB");
    rig.type("1");
    rig.keys.text("Y").text("C");
    rig.type(target_path);
}

TEST(MaintCopy, AddsTheFileToTheTargetWithItsLabel) {
    struct Case {
        std::string label;
        std::string target_label;
    };
    // Without a label at the source the target's entry takes the file name, so the empty label
    // arrives as IBM2.
    const Case cases[] = {{"BIG BLUE", "BIG BLUE"}, {"", "IBM2"}};
    for (const auto& c : cases) {
        MaintRig rig;
        market::DataFile file = dhlcv_file("IBM2", 30);
        file.items[3] = "12.5";
        rig.add(file);
        // add() turns an empty label into "IBM2 LABEL", so an empty one has to be written into the
        // catalogue afterwards.
        if (c.label.empty()) {
            auto cat = rig.db().read_catalogue();
            cat.labels[0] = "";
            rig.db().write_catalogue(cat);
        } else {
            auto cat = rig.db().read_catalogue();
            cat.labels[0] = c.label;
            rig.db().write_catalogue(cat);
        }
        rig.add_database("DB2");
        // An entry that is already there shows that the copy is appended behind it and leaves its
        // label alone.
        rig.add(dhlcv_file("OTHER2", 2), "OTHER", "DB2");
        rig.ready();
        const auto source_before = rig.files();
        to_target(rig, "DB2");
        back_home(rig);
        ASSERT_TRUE(rig.run([&] { transfer_files(rig.dm); })) << rig.screen();
        EXPECT_EQ(rig.names("DB2"), (std::vector<std::string>{"OTHER2", "IBM2"}));
        EXPECT_EQ(rig.labels("DB2"), (std::vector<std::string>{"OTHER", c.target_label}));
        const auto target = rig.files("DB2");
        EXPECT_EQ(target.at("IBM2.HDR"), source_before.at("IBM2.HDR"));
        EXPECT_EQ(target.at("IBM2.NDX"), source_before.at("IBM2.NDX"));
        EXPECT_EQ(rig.files(), source_before);  // the original stays
        EXPECT_EQ(rig.dm.selector.current_slot(), select::kProgram);
    }
}

TEST(MaintCopy, OverwritingKeepsTheTargetsLabelAndReplacesItsFiles) {
    struct Case {
        const char* answer;
        bool replaced;
    };
    for (const Case c : {Case{"Y", true}, Case{"n", false}}) {
        MaintRig rig;
        rig.add(dhlcv_file("IBM2", 30));
        rig.add_database("DB2");
        // Three sets of two records against the source's 30 records: the files share a name but
        // not their bytes, so the comparisons below can tell a replaced file from a kept one.
        rig.add(closes_file("IBM2", 3, 2), "OLD ONE", "DB2");
        rig.ready();
        const auto source = rig.files();
        const auto target_before = rig.files("DB2");
        to_target(rig, "DB2");
        rig.keys.text(c.answer);
        // After "n" the task ends at the question and does not ask for the program's disk, so
        // there are no further keys to queue.
        if (c.replaced) back_home(rig);
        ASSERT_TRUE(rig.run([&] { transfer_files(rig.dm); })) << c.answer;
        EXPECT_EQ(rig.names("DB2"), std::vector<std::string>{"IBM2"});
        EXPECT_EQ(rig.labels("DB2"), std::vector<std::string>{"OLD ONE"});
        if (c.replaced) {
            EXPECT_EQ(rig.files("DB2").at("IBM2.NDX"), source.at("IBM2.NDX"));
            EXPECT_EQ(rig.files("DB2").at("IBM2.HDR"), source.at("IBM2.HDR"));
        } else {
            EXPECT_EQ(rig.files("DB2"), target_before);
            EXPECT_TRUE(rig.screen_has("IBM2 ALREADY EXISTS!"));
            // The 36th column is the answer itself, echoed in the case it was typed.
            EXPECT_EQ(rig.text(18, 25, 36), "Do You Want to OVERWRITE it?(Y/N): n");
        }
    }
}

TEST(MaintCopy, AsksForTheTargetAgainWhereThereIsNoDatabase) {
    MaintRig rig;
    rig.add(dhlcv_file("IBM2", 3));
    rig.add_database("DB2");
    // A directory without a catalogue, which is what makes it no database.
    rig.tree.dir("EMPTY");
    rig.ready();
    to_target(rig, "EMPTY");
    // The script ends at the refusal while the task still waits for a key, so run gives false.
    EXPECT_FALSE(rig.run([&] { transfer_files(rig.dm); }));
    EXPECT_TRUE(rig.screen_has("NO DATABASE ON THIS DRIVE/DIRECTORY")) << rig.screen();
    EXPECT_EQ(rig.files("EMPTY").size(), 0U);

    MaintRig again;
    again.add(dhlcv_file("IBM2", 3));
    again.add_database("DB2");
    again.tree.dir("EMPTY");
    again.ready();
    to_target(again, "EMPTY");
    // The space leaves the message, then the target's drive and path are asked for again; source
    // and file stay chosen.
    again.keys.text(" ").text("C");
    again.type("DB2");
    back_home(again);
    ASSERT_TRUE(again.run([&] { transfer_files(again.dm); })) << again.screen();
    EXPECT_EQ(again.names("DB2"), std::vector<std::string>{"IBM2"});
    EXPECT_EQ(again.files("EMPTY").size(), 0U);
}

TEST(MaintCopy, TheDialogueEndsWithoutWritingUnlessConfirmed) {
    struct Case {
        const char* name;
        std::string keys;
        std::string shown;
    };
    // Each script stops one stage later than the one before: at the introduction, at the source
    // drive, and at the question after C, DB and file 1 were given.
    const Case cases[] = {
        {"not space", "x", "You may COPY a File from One Database Disk to another Disk."},
        {"esc at the drive", " \x1b", "SOURCE DATABASE"},
        {"no to copy", " CDB\r1\rN", "OK to Copy? (Y/N):"},
    };
    for (const auto& c : cases) {
        MaintRig rig;
        rig.add(dhlcv_file("IBM2", 3));
        rig.add_database("DB2");
        rig.ready();
        const auto before = rig.files();
        const auto target = rig.files("DB2");
        rig.keys.text(c.keys);
        ASSERT_TRUE(rig.run([&] { transfer_files(rig.dm); })) << c.name;
        EXPECT_TRUE(rig.screen_has(c.shown)) << c.name << "\n" << rig.screen();
        EXPECT_EQ(rig.files(), before);
        EXPECT_EQ(rig.files("DB2"), target);
    }
}

TEST(MaintCopy, AFullRootDatabaseTakesNoMoreFiles) {
    MaintRig rig;
    rig.add(dhlcv_file("IBM2", 3));
    // F1 to F55 are entries without files on disk. That is enough, since the limit goes by the
    // catalogue's count.
    market::Catalogue full{{}, {}, market::default_portfolio_labels()};
    for (int i = 1; i <= market::kMaxFilesInRoot; ++i) {
        full.names.push_back("F" + std::to_string(i));
        full.labels.push_back("F");
    }
    market::Database(rig.tree.root()).write_catalogue(full);
    rig.ready();
    to_target(rig, " ");  // the root of C:
    // The space leaves the message and the task ends, so back_home is not needed.
    rig.keys.text(" ");
    ASSERT_TRUE(rig.run([&] { transfer_files(rig.dm); }));
    EXPECT_TRUE(rig.screen_has("UNABLE--55 FILES MAXIMUM")) << rig.screen();
    EXPECT_EQ(market::Database(rig.tree.root()).read_catalogue().m(), market::kMaxFilesInRoot);
    EXPECT_FALSE(std::filesystem::exists(rig.tree / "IBM2.HDR"));
}

TEST(MaintCopy, NamesFromOtherProgramsAreMadeFitForTheTarget) {
    // Lower case becomes upper case, a space or a dot becomes an underscore, and a hyphen is kept.
    const struct {
        const char* from;
        const char* to;
    } cases[] = {{"IBM2", "IBM2"}, {"ibm2", "IBM2"}, {"A B.C", "A_B_C"}, {"S1600-3", "S1600-3"}};
    for (const auto& c : cases) EXPECT_EQ(datamgr::maint::fit_name(c.from), c.to) << c.from;
}

}  // namespace
}  // namespace zq::testing
