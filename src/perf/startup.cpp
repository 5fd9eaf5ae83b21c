/*
 * Gathers what the analyzer needs before its first screen into one Startup value, and looks up the
 * menu text of a key. The data type is read early because its digit goes to the help, notes and
 * settings readers. Menu lines are split by line_fields into one flat list, which parse_menu_file
 * deals out to groups and titles.
 */
#include "perf/startup.h"

#include "perf/text_fields.h"
#include "platform/dos/files.h"
#include "platform/error.h"

namespace zq::perf {

namespace {

// The groups' first keys: A-F, G-L, M-R, S-V.
constexpr int kGroupOf[] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3};

}  // namespace

// 'H' is k = 7, so group 1, item 7 % 6 = 1. A key outside 'A' to 'V' gets a static empty string,
// so the returned reference stays valid.
const std::string& MenuTexts::of(char key) const {
    static const std::string kNone;
    const int k = key - 'A';
    if (k < 0 || k >= static_cast<int>(std::size(kGroupOf))) return kNone;
    return items[static_cast<size_t>(kGroupOf[k])][static_cast<size_t>(k % kItemsPerGroup)];
}

MenuTexts parse_menu_file(const std::vector<std::string>& lines) {
    std::vector<std::string> fields;
    for (const auto& line : lines) {
        for (auto& f : line_fields(line)) fields.push_back(std::move(f));
    }
    constexpr size_t kFields = kMenuGroups * kItemsPerGroup + kMenuGroups;
    // Fields are counted, not lines, so their spread over lines is free; fields beyond the last
    // title are ignored.
    if (fields.size() < kFields) {
        throw settings::StartupFileError(err::kInputPastEnd, std::string(kMenuFile),
                                         "Input past end");
    }
    MenuTexts menus;
    size_t at = 0;
    for (auto& group : menus.items) {
        for (auto& item : group) item = fields[at++];
    }
    for (auto& title : menus.titles) title = fields[at++];
    return menus;
}

MenuTexts read_menu_file(const std::filesystem::path& dir) {
    return parse_menu_file(settings::read_startup_lines(dir, kMenuFile));
}

Startup read_startup(const std::filesystem::path& dir) {
    Startup s;
    s.colors = settings::read_colors(dir);
    s.type = settings::read_settings(dir);
    s.help1 = settings::read_help_page(dir, s.type.digit, kHelpPage1);
    s.help2 = settings::read_help_page(dir, s.type.digit, kHelpPage2);
    s.notes = read_notes_file(dir, s.type.digit);
    s.menus = read_menu_file(dir);
    s.settings = read_settings_file(dir, s.type.digit);
    return s;
}

}  // namespace zq::perf
