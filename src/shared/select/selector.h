// Database slots and the screens that choose a drive and path for one, recognise or
// create a market database there, and go back to the start directory. Each screen
// draws through Ui, reads keys through it and returns what happened; run-time errors
// (an unmapped drive, a full disk) leave as zq::Error for the program's error trap.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "shared/market/data_file.h"
#include "shared/market/database.h"
#include "shared/select/contents.h"
#include "shared/select/texts.h"
#include "shared/ui/ui.h"

namespace zq::select {

enum SlotId : int {
    kFormattedDisk = 0,
    kProgram = 1,
    kDatabase = 2,
    kSourceDatabase = 3,
    kTargetDatabase = 4,
    kTickerFile = 5,
};
constexpr int kSlotCount = 6;
constexpr int kPathLimit = 30;

struct Slot {
    std::string title;
    std::string drive;  // "X:"
    std::string path;   // below the root, no leading "\"; "" for the root
};

enum class Choice {
    kChosen,        // the slot's drive and path are set and current
    kCancelled,     // Esc at the drive key
    kPathNotFound,  // the box was shown and the slot's path emptied
    kPathMissing,   // creating a database: the path does not exist yet
};

enum class Created { kCreated, kExists, kCancelled };

// Which message a missing catalogue shows.
enum class NoDatabase {
    kDisk,        // "NO DATABASE ON THIS DISK/DIRECTORY!" and the BASENAME line
    kCopyTarget,  // "NO DATABASE ON THIS DRIVE/DIRECTORY" under the program title
};

class Selector {
  public:
    // Slot 1 takes the current drive and directory and is current.
    Selector(ui::Ui& ui, platform::Dos& dos, Texts texts = data_manager_texts());

    // The start state again (after the error trap): slot 1 from the current drive and
    // directory, slot 1 current.
    void reset_start();

    Slot& slot(int id) { return slots_.at(static_cast<size_t>(id)); }
    const Slot& slot(int id) const { return slots_.at(static_cast<size_t>(id)); }
    int current_slot() const { return current_; }
    void make_current(int id);
    const Texts& texts() const { return texts_; }

    // "X:" of the current slot, and a bare file name under its directory as a DOS path.
    const std::string& prefix() const { return slot(current_).drive; }
    std::string dos_path(std::string_view bare_name) const;
    std::string dos_dir() const;  // "X:\" + path of the current slot

    bool program_disk() const { return program_disk_; }
    void set_program_disk(bool on) { program_disk_ = on; }
    bool creating() const { return create_; }

    // Drive key, path entry and change of directory for the slot. `task_title` heads
    // the path-not-found box (the running menu item's title); empty: the program title.
    Choice choose(int id, std::string_view task_title = {});

    // Whether the current directory holds BASENAME; when not, the message is shown and
    // a key awaited.
    bool find_database(NoDatabase screen = NoDatabase::kDisk);
    // Whether a normal file of that bare name is in the current slot's directory.
    bool has_file(std::string_view bare_name) const;
    // The kind whose marker is found first (1-based), 0 for none.
    int recognise(std::span<const std::string_view> markers) const;
    // The native database of the current slot.
    market::Database database() const;

    // When the catalogue is empty: "NO FILES ON THIS DATABASE!" and a key; false.
    bool check_files(int m);

    // Choose a drive and path for slot 2 with the create flag, make a missing
    // sub-directory on request, refuse a directory that holds a database, and write
    // an empty catalogue.
    Created create_database(std::string_view task_title = "Create a Database");

    // Slot 1 current again; with the program-disk flag the user names its drive.
    Choice back_to_start(std::string_view task_title = {});

    // The contents screen of the current drive and the pickers on it. `name` is the
    // data-type or database-kind name of the title.
    Contents contents(std::vector<std::string> names, const std::string& name) const;
    std::optional<int> pick_one(const std::vector<std::string>& names, const std::string& name);
    std::vector<int> pick_several(const std::vector<std::string>& names, const std::string& name);

  private:
    bool choose_drive(int id);
    Choice enter_path(int id, std::string_view task_title);
    void path_not_found_box(const std::string& full_path, std::string_view task_title);

    ui::Ui& ui_;
    platform::Dos& dos_;
    Texts texts_;
    std::array<Slot, kSlotCount> slots_;
    int current_ = kProgram;
    bool program_disk_ = false;
    bool create_ = false;
};

// The slot titles as the screens show them.
const std::array<std::string_view, kSlotCount>& slot_titles();

}  // namespace zq::select
