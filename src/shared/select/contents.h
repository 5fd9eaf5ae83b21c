// The database contents screen (56 names a page, 4 columns of 14, under a title and the
// free disk space) and the pickers that ask for one or several files on it. The pickers
// only draw and ask; leaving to a menu is the caller's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "shared/select/texts.h"
#include "shared/ui/ui.h"

namespace zq::select {

constexpr int kPageRows = 14;
constexpr int kPageColumns = 4;
constexpr int kPageSize = kPageRows * kPageColumns;

// " Disk Space:" + INT(free bytes / 1000) in the number display form + " KiloBytes ".
std::string free_space_text(const platform::FreeSpace& space);

// "[ " + name + suffix: the title of the contents screen.
std::string contents_title(const std::string& name, const Texts& texts);

struct Contents {
    std::string title;               // row 1, highlighted
    std::string free_space;          // row 2, inverse
    std::vector<std::string> names;  // entries 1..M in catalogue order
};

// Clears the screen and shows the page that starts after entry `offset`.
void show_contents(ui::Ui& ui, const Contents& contents, int offset);

// The catalogue number chosen (1..M, on any page), or nothing when the user left with
// an empty answer on the last page.
std::optional<int> pick_one(ui::Ui& ui, const Contents& contents, const PickOneTexts& texts);

// The catalogue numbers chosen, in order (a number may come more than once); empty when
// nothing was chosen (the beep has then sounded if the texts ask for it).
std::vector<int> pick_several(ui::Ui& ui, const Contents& contents, const PickSeveralTexts& texts);

}  // namespace zq::select
