// The downloader on a scripted console over a temporary drive C: whose directory PROG
// is the program directory with the start-up files of data type 2.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "downloader/downloader.h"
#include "test_support.h"
#include "ui_fixture.h"

namespace zq::downloader::testing {

namespace fs = std::filesystem;

class DownloaderTest : public ::testing::Test, public zq::testing::UiRig {
  protected:
    void SetUp() override {
        fs::create_directory(prog_);
        zq::testing::put_file(prog_ / "COLORS", " 0 \r\n 1 \r\n 7 \r\n 0 \r\n");
        set_type(2, "STOCKS/OPTIONS");
        zq::testing::put_file(prog_ / "cp-0.DOC", "Settings help\r\n");
        zq::testing::put_file(prog_ / "CP-11.DOC", "Menu help\r\n");
    }

    void set_type(int number, const std::string& name) {
        zq::testing::put_file(prog_ / "QUORDATA",
                              " " + std::to_string(number) + " \r\n" + name + "\r\n");
    }

    // A new run of the downloader, as a start of the program does.
    Downloader& start() {
        dos_.emplace(platform::Dos::DriveMap{{'C', dir_.root()}}, prog_);
        ui.style() = downloader_style();
        dl_.emplace(
            ui, *dos_, read_startup(*dos_),
            [this](std::string_view name) { started_.emplace_back(name); },
            [this](Downloader& d, Update u) {
                updates_.push_back(u);
                if (update_body_) update_body_(d);
            });
        return *dl_;
    }

    // A new run on `script`; true when it ended by starting another program.
    bool run(const std::string& script) {
        start();
        keys.text(script);
        return UiRig::run([&] { dl_->run(); });
    }

    bool screen_has(const std::string& text) const {
        return screen().find(text) != std::string::npos;
    }
    std::string settings_file() const { return zq::testing::slurp(prog_ / "hsSETS"); }

    zq::testing::TempDir dir_{"zqdial"};
    fs::path prog_ = dir_ / "PROG";
    std::optional<platform::Dos> dos_;
    std::optional<Downloader> dl_;
    std::vector<std::string> started_;
    std::vector<Update> updates_;
    std::function<void(Downloader&)> update_body_;
};

}  // namespace zq::downloader::testing
