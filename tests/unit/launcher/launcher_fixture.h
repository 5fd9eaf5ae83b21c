// A temporary installation and a scripted console for the launcher's screens.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "launcher/launcher.h"
#include "platform/console/console.h"
#include "platform/dos/clock.h"
#include "platform/dos/dos.h"
#include "shared/ui/ui.h"

namespace zq::launcher::testing {

namespace fs = std::filesystem;

inline void put_file(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The start-up files of a fresh installation: colours 7 on 1, type 2, a 30-line help page.
inline void write_startup_files(const fs::path& dir) {
    put_file(dir / "COLORS", " 0 \r\n 1 \r\n 7 \r\n 0 \r\n");
    put_file(dir / "QUORDATA", " 2 \r\nSTOCKS/OPTIONS\r\n");
    std::string help;
    for (int i = 1; i <= 30; ++i) help += "help line " + std::to_string(i) + "\r\n";
    put_file(dir / "QUOR2-1.DOC", help);
}

// Keeps every screen the launcher presents, with what `watch` returned at that moment.
class RecordingDisplay : public platform::Display {
  public:
    struct Frame {
        platform::TextMemory mem;
        std::string watched;
    };
    void present(const platform::TextMemory& mem) override {
        frames.push_back({mem, watch ? watch() : std::string()});
    }
    void bell() override {}

    std::function<std::string()> watch;
    std::vector<Frame> frames;
};

class LauncherFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "zqlaunch-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        write_startup_files(dir_);
        ui_.set_user_colors(7, 1);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Program files of the installation (empty stand-ins: only their names count).
    void install(const std::vector<const char*>& names) {
        for (const char* n : names) put_file(dir_ / n, "");
    }

    // Reads the start-up files and probes, as the program does.
    void start() {
        dos_.emplace(platform::Dos::DriveMap{{'C', dir_}}, dir_);
        launcher_.emplace(ui_, clock_, *dos_, read_startup(*dos_), [this](std::string_view file) {
            started_.emplace_back(file);
            start_screen_ = con_.mem();
        });
    }
    // Like start(), but programs really start: only a missing one is safe to try.
    void start_with_exec() {
        dos_.emplace(platform::Dos::DriveMap{{'C', dir_}}, dir_);
        launcher_.emplace(ui_, clock_, *dos_, read_startup(*dos_));
    }

    // Runs the launcher from its main menu on `keys`. Returns true when it ended by itself (quit or
    // a program start); false when the script ran out while it waited for a key.
    bool run(const std::string& keys) {
        keys_.text(keys);
        try {
            result_ = launcher_->run();
            return true;
        } catch (const platform::ScriptedKeys::ScriptEnded&) {
            return false;
        }
    }

    std::string text(int row, int col, int len) const { return con_.mem().text(row, col, len); }
    // The text stands at row/col, every cell of it in `attribute`.
    void expect_text(int row, int col, std::string_view want, uint8_t attribute) const {
        const auto& m = con_.mem();
        EXPECT_EQ(m.text(row, col, static_cast<int>(want.size())), want)
            << "at " << row << "," << col;
        for (int i = 0; i < static_cast<int>(want.size()); ++i) {
            EXPECT_EQ(m.at(row, col + i).attr, attribute)
                << "attribute at " << row << "," << col + i << " of \"" << want << "\"";
        }
    }
    uint8_t attr(int row, int col) const { return con_.mem().at(row, col).attr; }

    fs::path dir_;
    platform::ScriptedKeys keys_;
    RecordingDisplay display_;
    platform::Console con_{keys_, &display_};
    platform::FixedClock clock_{platform::DateTime{1992, 3, 15, 9, 30, 0}};
    ui::Ui ui_{con_, clock_, launcher_style()};
    std::optional<platform::Dos> dos_;
    std::optional<Launcher> launcher_;
    std::optional<std::optional<std::string>> result_;
    std::vector<std::string> started_;
    platform::TextMemory start_screen_;
};

// Where a centred row starts.
inline int centred_col(std::string_view text) {
    return static_cast<int>((81 - static_cast<int>(text.size()) + 1) / 2);
}

// Attributes on the default colours (foreground 7 on background 1).
constexpr uint8_t kNormal = 0x17;
constexpr uint8_t kBright = 0x1F;

}  // namespace zq::launcher::testing
