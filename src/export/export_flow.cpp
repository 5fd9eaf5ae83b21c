// One export: the source database and file, then for the text, DIF and worksheet
// formats the output disk, the space check, the confirmation and the write.
#include <array>

#include "export/exporter.h"
#include "platform/dos/files.h"
#include "shared/foreign/computrac_db.h"
#include "shared/market/database.h"
#include "shared/market/formats.h"
#include "shared/number.h"
#include "shared/select/contents.h"

namespace zq::exporter {

namespace {

// The order follows the values of foreign::Kind: the selector's recognise gives the place of the
// marker it found, counted from 1, source_kind casts that to a Kind, and choose_source subtracts 1
// to get back to the marker. A new kind must keep both in step.
constexpr std::array<std::string_view, 2> kMarkers = {foreign::kNativeMarker,
                                                      foreign::kCompuTracMarker};
constexpr std::string_view kWriteOrEnd = "Press <SPACEBAR> to WRITE to Disk  or <Esc> to END";

// Numbers are narrowed to single precision first, so the screens show a value as
// signed_number_text writes it, with a blank before it unless it is negative.
std::string str(double v) {
    return num::str(static_cast<float>(v));
}

}  // namespace

// The key that ends the wait is not looked at. Callers give up the export afterwards.
void Exporter::unable(std::string_view text) {
    ui_.clear();
    ui_.beep();
    ui_.inverse();
    ui_.centre(text, 10);
    ui_.status("Press <SPACEBAR> to Continue");
    ui_.key_tone();
}

void Exporter::no_database() {
    ui_.program_title_box();
    ui_.beep();
    ui_.inverse();
    ui_.centre("NO DATABASE ON THIS DISKETTE.", 10);
    ui_.status("Press <SPACEBAR> to Continue");
    ui_.key_tone();
}

// Both branches work on state_.file, so neither may run until choose_source has returned true.
// When the user backs out, state_ still holds the file of the last successful load.
void Exporter::export_file(Format format) {
    if (!choose_source()) return;
    if (format == Format::kCompuTrac) {
        export_computrac();
    } else {
        export_text(format);
    }
}

// Asks until the chosen directory holds one of the two markers. A directory without one shows the
// message and asks again; leaving the drive question is the way out and gives nullopt.
std::optional<foreign::Kind> Exporter::source_kind() {
    for (;;) {
        if (selector_.choose(select::kDatabase) != select::Choice::kChosen) return std::nullopt;
        ui_.clear();
        ui_.centre("[ LOADING FILE CONTENTS ]", 10);
        ui_.working();
        const int kind = selector_.recognise(kMarkers);
        if (kind != 0) return static_cast<foreign::Kind>(kind);
        no_database();
    }
}

bool Exporter::choose_source() {
    std::optional<foreign::Kind> kind = source_kind();
    if (!kind) return false;
    // The marker's name is used to form a full path in the chosen directory; parent_path then
    // takes the name off again and leaves the directory itself.
    const std::string_view marker = kMarkers[static_cast<size_t>(*kind) - 1];
    const std::filesystem::path dir = dos_.resolve(selector_.dos_path(marker)).parent_path();

    std::vector<std::string> names;
    std::vector<bool> directories;
    if (*kind == foreign::Kind::kNative) {
        names = market::Database(dir).read_catalogue().names;
        // Flags that are all false keep this list as long as names, so the pick below can look up
        // either kind of source by the same index.
        directories.assign(names.size(), false);
    } else {
        foreign::Master master =
            foreign::CompuTracDb(dir, {.rename_short_q = true}).read_catalogue();
        for (const auto& e : master.entries) {
            names.push_back(e.name);
            directories.push_back(e.directory);
        }
    }
    if (!selector_.check_files(static_cast<int>(names.size()))) return false;
    for (;;) {
        // The pick counts from 1, so 3 means names[2]. Picking a directory entry only beeps and
        // offers the same list again.
        std::optional<int> picked =
            selector_.pick_one(names, std::string(foreign::exporter_kind_name(*kind)));
        if (!picked) return false;
        // A directory entry of a CompuTrac catalogue holds no data to export.
        if (!directories[static_cast<size_t>(*picked - 1)]) return load(*kind, dir, *picked, names);
        ui_.beep();
    }
}

// Reads into local objects and moves them into state_ only at the end, so a failed read leaves the
// earlier file and its field items together. A native file is found by its name, a CompuTrac file
// by its position in the catalogue.
bool Exporter::load(foreign::Kind kind, const std::filesystem::path& dir, int position,
                    const std::vector<std::string>& names) {
    const std::string& name = names[static_cast<size_t>(position - 1)];
    ui_.clear();
    ui_.centre("[ NOW READING FILE ]", 10);
    ui_.centre("  " + name + "  ", 13);
    ui_.working();
    auto file = std::make_unique<market::DataFile>();
    // The native branch does not fill this, so a native source hands an empty list on to
    // export_computrac.
    std::vector<foreign::Field> fields;
    try {
        if (kind == foreign::Kind::kNative) {
            *file = market::Database(dir).load(name);
        } else {
            foreign::CompuTracDb db(dir, {.rename_short_q = true});
            // The catalogue is read afresh here. If it has become shorter since the list was
            // shown, at() throws instead of reading past the end.
            foreign::Master master = db.read_catalogue();
            *file = db.load(master, master.entries.at(static_cast<size_t>(position - 1)), &fields);
        }
    } catch (const market::TooManyRecords&) {
        // Only the record limit is handled here; other errors leave load and reach the trap around
        // the menu in Exporter::run.
        unable("UNABLE--" + num::item(market::kMaxRecords) + "--RECORDS MAXIMUM");
        return false;
    }
    state_.file = std::move(file);
    state_.fields = std::move(fields);
    return true;
}

void Exporter::export_text(Format format) {
    const FormatInfo& fmt = info(format);
    market::DataFile& file = *state_.file;
    // The title belongs to the selector's slot and stays there, so it has to be set for this
    // format before the question is asked.
    selector_.slot(select::kTargetDatabase).title = std::string(fmt.disk_title);
    if (selector_.choose(select::kTargetDatabase) != select::Choice::kChosen) return;
    const std::string out_name = output_name(file.name, format);
    if (!space_check(format, selector_.prefix()[0])) return;
    if (!confirm(format, out_name)) return;

    ui_.working();
    std::string bytes;
    switch (format) {
        case Format::kComma:
            bytes = comma_text(file);
            break;
        case Format::kSpace:
            // This changes the field names in state_.file itself, not in a copy.
            underscore_blanks(file);
            bytes = space_text(file);
            break;
        case Format::kDif:
            bytes = dif_text(file);
            break;
        case Format::kWks:
            // The last four characters are the ".WKS" that output_name added, so "GOLD.WKS" gives
            // the range name "GOLD".
            bytes = wks_bytes(file, out_name.substr(0, out_name.size() - 4), state_.tempwks);
            break;
        case Format::kCompuTrac:
            return;
    }
    // All the bytes exist before the write starts, so an error while building them leaves the
    // target untouched.
    platform::write_file_atomic(dos_.resolve(selector_.dos_path(out_name)), bytes);
    done(format, out_name);
}

bool Exporter::space_check(Format format, char drive) {
    const market::DataFile& file = *state_.file;
    // An estimate: 1000 records of 6 fields need 60000 bytes at 10 per value and 120000 at 20.
    // Widening each factor first keeps the product from overflowing an int.
    const uint64_t need = static_cast<uint64_t>(file.n) * static_cast<uint64_t>(file.f) *
                          static_cast<uint64_t>(info(format).space_factor);
    for (;;) {
        if (free_bytes_(drive) >= need) return true;
        ui_.program_title_box();
        ui_.beep();
        ui_.centre("INSUFFICIENT DISK SPACE?", 10);
        ui_.status("Press <SPACEBAR> to CONTINUE  or <Esc> to END");
        // The space bar goes on in spite of the shortage and Esc gives up. Any other key measures
        // the drive again, so a changed disk is noticed.
        const ui::KeyResult key = ui_.key_tone();
        if (key.is('\x1b')) return false;
        if (key.is(' ')) return true;
    }
}

bool Exporter::are_you_sure() {
    ui_.status("");
    return ui_.yes_no_at("Are you sure (Y/N): ", 25, 30);
}

bool Exporter::confirm(Format format, const std::string& out_name) {
    const market::DataFile& file = *state_.file;
    // Records count from 1, so the last one is at index n, not n - 1.
    const auto last = static_cast<size_t>(file.n);
    for (;;) {
        ui_.title_box(info(format).name);
        ui_.centre(out_name, 5);
        ui_.write("Last Record No:" + str(file.n), 7, 20);
        ui_.write("Dated:" + str(file.v[0][last]), 7, 45);
        for (int f = 1; f <= file.f; ++f) {
            const auto s = static_cast<size_t>(f - 1);
            // There may be fewer names than fields; such a field is shown with an empty name.
            const std::string name = s < file.set_names.size() ? file.set_names[s] : "";
            ui_.write("<" + std::to_string(f) + ">", f + 8, 23);
            ui_.write(name + ":", f + 8, 27);
            ui_.write(str(file.v[s][last]), f + 8, 48);
        }
        ui_.status(kWriteOrEnd);
        const ui::KeyResult key = ui_.key_tone();
        if (key.is(' ')) return true;
        // Esc ends a worksheet export at once. Every other key but the space bar asks first, and a
        // "no" draws the screen again.
        if (format == Format::kWks && key.is('\x1b')) return false;
        if (are_you_sure()) return false;
        ui_.beep();
    }
}

void Exporter::done(Format format, const std::string& out_name) {
    ui_.title_box(info(format).name);
    ui_.centre(out_name + " FILE WRITTEN TO DISK", 10);
    ui_.status("Press <SPACEBAR> to CONTINUE");
    ui_.key_tone();
}

bool Exporter::ready_to_write() {
    for (;;) {
        ui_.program_title_box();
        ui_.centre("Ready to WRITE " + state_.file->name + " to Disk", 10);
        ui_.status(kWriteOrEnd);
        if (ui_.key_tone().is(' ')) return true;
        if (are_you_sure()) return false;
        ui_.beep();
    }
}

std::optional<std::filesystem::path> Exporter::computrac_target() {
    for (;;) {
        selector_.slot(select::kTargetDatabase).title =
            std::string(info(Format::kCompuTrac).disk_title);
        if (selector_.choose(select::kTargetDatabase) != select::Choice::kChosen)
            return std::nullopt;
        // The marker must already be there: the export adds to an existing CompuTrac database and
        // does not create one.
        if (selector_.has_file(foreign::kCompuTracMarker))
            return dos_.resolve(selector_.dos_path(foreign::kCompuTracMarker)).parent_path();
        no_database();
    }
}

void Exporter::export_computrac() {
    const market::DataFile& file = *state_.file;
    // Refusing to overwrite comes back here, so the user may choose another database, whose
    // catalogue is then read anew.
    for (;;) {
        if (!ready_to_write()) return;
        std::optional<std::filesystem::path> dir = computrac_target();
        if (!dir) return;
        foreign::CompuTracDb db(*dir, {.rename_short_q = true});
        foreign::Master master = db.read_catalogue();
        std::vector<std::string> names;
        for (const auto& e : master.entries) names.push_back(e.name);
        const std::string kind_name(foreign::exporter_kind_name(foreign::Kind::kCompuTrac));
        select::show_contents(ui_, selector_.contents(names, kind_name), 0);

        // Position 0 means the name is not in the catalogue yet. Only then is a free file number
        // needed, so a full database can still have an existing file overwritten.
        const int position = master.find(file.name);
        if (position != 0) {
            ui_.beep();
            ui_.clear_row(12);
            ui_.centre(file.name + " ALREADY EXISTS", 12);
            ui_.clear_row(21);
            if (!ui_.yes_no_at("Do You Want to OVERWRITE It? (Y/N): ", 21, 20)) {
                ui_.beep();
                continue;
            }
        } else if (master.new_file_number() == 0) {
            unable("UNABLE--" + num::item(foreign::kMaxFileNumber) + "--FILES MAXIMUM");
            return;
        }
        ui_.working();
        db.write_file(file, state_.fields, position, ui_.clock().now());
        done(Format::kCompuTrac, file.name);
        return;
    }
}

}  // namespace zq::exporter
