/*
 * Holds the steps the file tasks share: listing the sets of the loaded file, the reading and
 * writing boxes, the checks on file count and names, and the renaming of a data file. The rename
 * is the step that changes the disk. It plans its copies first, writes them, then writes the
 * catalogue, and takes finished copies back if an Error comes before the catalogue is written.
 */
#include <filesystem>
#include <vector>

#include "datamgr/maintenance.h"
#include "platform/dos/files.h"
#include "platform/error.h"
#include "shared/number.h"

namespace zq::datamgr::maint {

namespace fs = std::filesystem;

void set_list(DataManager& dm, std::string_view heading) {
    ui::Ui& ui = dm.ui;
    ui.centre(heading, 4);
    ui.write(dm.plus ? "NO.       NAME           LABEL" : "NO.       NAME", 7, 23);
    for (int k = 1; k <= dm.file.f; ++k) {
        const auto i = static_cast<size_t>(k - 1);
        ui.write("<" + num::text(static_cast<float>(k)) + ">", k + 8, 23);
        // Either list may be shorter than f; a missing name or label just leaves its place on the
        // row blank.
        if (i < dm.file.set_names.size()) ui.write(dm.file.set_names[i], k + 8, 30);
        if (dm.plus && i < dm.file.set_labels.size()) ui.write(dm.file.set_labels[i], k + 8, 45);
    }
}

namespace {

void boxed(DataManager& dm, std::string_view what) {
    dm.ui.program_title_box();
    dm.ui.inverse();
    dm.ui.centre(what, 10);
    dm.ui.working();
}

}  // namespace

void writing_box(DataManager& dm) {
    boxed(dm, "[ NOW WRITING FILE ]");
}

void reading_box(DataManager& dm) {
    boxed(dm, "[ NOW READING FILE ]");
}

bool room_for_file(DataManager& dm, int m, bool root_dir) {
    int limit = 0;
    // m is the count before the new file: a root directory holding 54 files still takes one, and
    // one holding 55 does not.
    if (root_dir && m >= market::kMaxFilesInRoot) {
        limit = market::kMaxFilesInRoot;
    } else if (m >= market::kMaxFiles) {
        limit = market::kMaxFiles;
    } else {
        return true;
    }
    ui::Ui& ui = dm.ui;
    ui.clear();
    ui.beep();
    ui.title_bar("UNABLE--" + num::text(static_cast<float>(limit)) + " FILES MAXIMUM", 10);
    ui.status("Press <SPACEBAR> to Continue");
    ui.key_tone();
    return false;
}

bool dos_symbols(std::string_view name) {
    for (char c : name) {
        if (market::kNameChars.find(c) == std::string_view::npos) return false;
    }
    return true;
}

std::string fit_name(std::string_view name) {
    // Raising comes first, or lower-case letters would turn into underscores. Different names can
    // come out alike, so a caller has to look for duplicates afterwards.
    std::string out = market::upper_name(name);
    for (char& c : out) {
        if (market::kNameChars.find(c) == std::string_view::npos) c = '_';
    }
    return out;
}

namespace {

constexpr std::string_view kExtensions[] = {".HDR", ".NDX"};

bool present(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace

void rename_data_file(const market::Database& db, market::Catalogue& cat, int index,
                      const std::string& new_name) {
    const std::string old_name = cat.names.at(static_cast<size_t>(index));
    if (!market::valid_name(old_name) || !market::valid_name(new_name)) {
        raise(err::kBadFileName, "not a data file name");
    }
    struct Copy {
        fs::path from;
        fs::path to;
    };
    std::vector<Copy> copies;
    for (std::string_view ext : kExtensions) {
        const fs::path from = db.path_of(old_name + std::string(ext));
        if (!present(from)) continue;
        const fs::path to = db.path_of(new_name + std::string(ext));
        // The targets are tested before the first copy is written, so a refusal leaves the disk
        // untouched. A new name equal to the old one is refused here too.
        if (present(to)) raise(err::kFileAlreadyExists, to.string());
        copies.push_back({from, to});
    }
    if (copies.empty()) raise(err::kFileNotFound, old_name);

    // The new files first: until the catalogue names them, the old ones stay in use.
    size_t done = 0;
    try {
        for (; done < copies.size(); ++done) {
            platform::write_file_atomic(copies[done].to, platform::read_file(copies[done].from));
        }
        market::Catalogue renamed = cat;
        renamed.names[static_cast<size_t>(index)] = new_name;
        db.write_catalogue(renamed);
        cat = std::move(renamed);
    } catch (const Error&) {
        // done counts finished copies: if the second write fails it is 1 and just the first copy
        // is removed. The error code keeps a failed removal from replacing the error being passed
        // on.
        for (size_t i = 0; i < done; ++i) {
            std::error_code ec;
            fs::remove(copies[i].to, ec);
        }
        throw;
    }
    for (const Copy& c : copies) platform::remove_file(c.from);
}

}  // namespace zq::datamgr::maint
