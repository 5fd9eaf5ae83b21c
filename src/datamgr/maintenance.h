// Screens and file steps the file-maintenance tasks (delete, modify, copy, truncate,
// sort) share: the text prompt screen, the set list, the writing box, the file limits
// of a database, and the ordered rename of a data file's two files.
#pragma once

#include <string>
#include <string_view>

#include "datamgr/datamgr.h"
#include "shared/market/data_file.h"
#include "shared/market/database.h"

namespace zq::datamgr::maint {

// Row 4 the heading, row 7 the column heads, then "<k>", the set name and (plus edition)
// the set label of every set of dm.file from row 9 on.
void set_list(DataManager& dm, std::string_view heading);

// Program title box, "[ NOW WRITING FILE ]" in inverse video on row 10, "working".
void writing_box(DataManager& dm);
// Program title box, "[ NOW READING FILE ]" in inverse video on row 10, "working".
void reading_box(DataManager& dm);

// Whether a database of `m` files can take one more (55 in a drive's root directory,
// else 255); when not, the "UNABLE--" screen has been shown and a key read.
bool room_for_file(DataManager& dm, int m, bool root_dir);

// Every character of `name` is one of the data-file name characters, as typed (a
// lower-case letter is not).
bool dos_symbols(std::string_view name);

// A name from another database made fit for this one: letters raised to upper case,
// every other character outside the name characters replaced by "_".
std::string fit_name(std::string_view name);

// Gives the data file at catalogue index `index` (0-based) the name `new_name` and
// writes the catalogue. The files are copied to the new name first, then the catalogue
// is written, and only then are the old files removed, so that whenever the work stops
// the catalogue's name has its files. A file of the new name that is already there is
// never replaced (58).
void rename_data_file(const market::Database& db, market::Catalogue& cat, int index,
                      const std::string& new_name);

}  // namespace zq::datamgr::maint
