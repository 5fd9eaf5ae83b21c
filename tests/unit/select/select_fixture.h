// A temporary directory tree mapped as drives, under the screen-test rig:
//   C: -> <tmp>/c   holding ZQ (the program directory, where the run starts),
//                   DATA (a database of two files, with a sub-directory SUB) and EMPTY
//   A: -> <tmp>/a   an empty diskette
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/dos/dos.h"
#include "shared/select/selector.h"
#include "test_support.h"
#include "ui_fixture.h"

namespace zq::testing {

namespace fs = std::filesystem;

inline const std::string kTwoFileCatalogue = " 2 \r\nIBM2\r\nGM2\r\n";

// One run of the selection screens over a fresh drive tree.
struct SelectRig : UiRig {
    explicit SelectRig(const select::Texts& texts = select::data_manager_texts(),
                       const std::string& start = "c/ZQ") {
        tree.dir("c/ZQ");
        tree.dir("c/DATA/SUB");
        tree.dir("c/EMPTY");
        tree.dir("a");
        tree.file("c/DATA/BASENAME", kTwoFileCatalogue);
        ui.style().program_title = "QUOR+ Access Program";
        dos = std::make_unique<platform::Dos>(
            platform::Dos::DriveMap{{'A', tree.root() / "a"}, {'C', tree.root() / "c"}},
            tree.root() / start);
        sel = std::make_unique<select::Selector>(ui, *dos, texts);
    }

    TempDir tree{"zq_select"};
    std::unique_ptr<platform::Dos> dos;
    std::unique_ptr<select::Selector> sel;
};

}  // namespace zq::testing
