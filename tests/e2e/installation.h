// A program directory for one end-to-end test: the installation's own files chosen by
// name, stand-in programs as shell scripts, all removed with the test.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "test_support.h"

namespace zq::e2e {

class Installation : public testing::TempDir {
  public:
    explicit Installation(std::string_view prefix) : TempDir(prefix) {}

    // Copies the files of the source tree's install/ whose names `keep` accepts.
    void add_install_files(const std::function<bool(const std::string& name)>& keep) const;
    // A stand-in program called `name`: a shell script running `body`.
    void add_script(const std::string& name, const std::string& body) const;
    // A DRIVES file that maps C: to this directory.
    void map_c_drive() const;
};

// The start-up files every program reads: QUORDATA, COLORS and the help pages of data
// type `type` ("QUOR2-..."), or of one page only when `page` is given.
bool is_startup_file(const std::string& name, int type, int page = 0);

}  // namespace zq::e2e
