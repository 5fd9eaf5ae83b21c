/*
 * Fills a test's temporary directory with copied installation files, shell scripts and a drive
 * map, and tells start-up files by their names.
 */
#include "installation.h"

namespace zq::e2e {

namespace fs = std::filesystem;

void Installation::add_install_files(const std::function<bool(const std::string&)>& keep) const {
    for (const auto& e : fs::directory_iterator(fs::path(ZQ_SOURCE_DIR) / "install")) {
        const std::string name = e.path().filename().string();
        // copy_file throws when the target exists, so one file cannot be added twice.
        if (e.is_regular_file() && keep(name)) fs::copy_file(e.path(), root() / name);
    }
}

void Installation::add_script(const std::string& name, const std::string& body) const {
    const fs::path p = root() / name;
    testing::put_file(p, "#!/bin/sh\n" + body + "\n");
    fs::permissions(p, fs::perms::owner_all);
}

void Installation::map_c_drive() const {
    testing::put_file(root() / "DRIVES", "C: " + root().string() + "\n");
}

// For type 2 the prefix is "QUOR2-": page 0 accepts every name beginning with it, page 1 only
// "QUOR2-1.DOC".
bool is_startup_file(const std::string& name, int type, int page) {
    if (name == "QUORDATA" || name == "COLORS") return true;
    const std::string help = "QUOR" + std::to_string(type) + "-";
    if (!name.starts_with(help)) return false;
    return page == 0 || name == help + std::to_string(page) + ".DOC";
}

}  // namespace zq::e2e
