// The exporter zqexport: its menu, and one export per menu key: the source database
// and file, then the output as ASCII text, DIF, a worksheet, or a CompuTrac data file
// added to a CompuTrac database. Every error of a task ends in the exporter's problem
// box and the menu.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/formats.h"
#include "platform/dos/clock.h"
#include "platform/dos/dos.h"
#include "shared/foreign/computrac.h"
#include "shared/foreign/kind.h"
#include "shared/market/data_file.h"
#include "shared/select/selector.h"
#include "shared/settings/settings.h"
#include "shared/ui/ui.h"

namespace zq::exporter {

inline constexpr std::string_view kTemplateFile = "TEMPWKS";
constexpr int kHelpPage = 7;

// What the exporter reads at start and keeps for its run.
struct ExportState {
    settings::Colors colors;
    settings::DataType type;
    std::vector<std::string> help;  // help page 7 of the data type
    std::string tempwks;            // the 1272-byte worksheet template

    // The file of the last export; kept for the next one.
    std::unique_ptr<market::DataFile> file;
    std::vector<foreign::Field> fields;  // its field items (empty texts for a native source)
};

// The colour, settings and help files and TEMPWKS from the program directory
// (StartupFileError when one is missing or TEMPWKS is not 1272 bytes).
ExportState read_startup(const platform::Dos& dos);

// The toolkit's copy for the exporter: its program title.
ui::Style export_style();

// Starts a program by name, replacing this process.
using ProgramStarter = std::function<void(std::string_view name)>;

class Exporter {
  public:
    // `start` defaults to Dos::exec_program.
    Exporter(ui::Ui& ui, platform::Dos& dos, ExportState state, ProgramStarter start = {});

    // The menu loop; returns once the launcher was started (which only returns in tests)
    // with the name of the program started.
    std::string run();

    const ExportState& state() const { return state_; }
    select::Selector& selector() { return selector_; }
    // Free bytes on a drive; the host's free space unless a test sets it.
    void set_free_space(std::function<uint64_t(char drive)> free_bytes) {
        free_bytes_ = std::move(free_bytes);
    }

  private:
    enum class Next { kMenu, kQuit };
    void draw_menu();
    Next menu_key(const ui::KeyResult& key);
    bool quit_question();

    void export_file(Format format);
    // The source: drive and path, the kind, the catalogue, one file, loaded.
    bool choose_source();
    std::optional<foreign::Kind> source_kind();
    bool load(foreign::Kind kind, const std::filesystem::path& dir, int position,
              const std::vector<std::string>& names);
    void export_text(Format format);
    bool space_check(Format format, char drive);
    bool confirm(Format format, const std::string& out_name);
    void done(Format format, const std::string& out_name);
    void export_computrac();
    bool ready_to_write();
    std::optional<std::filesystem::path> computrac_target();
    void unable(std::string_view text);
    // Neither marker file in the directory chosen; a key, then the drive question again.
    void no_database();
    bool are_you_sure();

    ui::Ui& ui_;
    platform::Dos& dos_;
    ExportState state_;
    ProgramStarter start_;
    select::Selector selector_;
    std::function<uint64_t(char drive)> free_bytes_;
    std::string started_;
};

// The output file's name: the data file's name, each character that is not allowed in
// a data file name made "_" (names of a CompuTrac source are symbols, which may hold
// anything), then "." and the format's extension. Worksheets take the range name.
std::string output_name(std::string_view name, Format format);

}  // namespace zq::exporter
