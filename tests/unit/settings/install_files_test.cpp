// The installation's own files must be usable by every program as they ship.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/dos/files.h"
#include "shared/settings/settings.h"

namespace zq::settings {
namespace {

// Built from the source directory given at compile time, so the tests find the files from any
// working directory.
const std::filesystem::path kInstall = std::filesystem::path(ZQ_SOURCE_DIR) / "install";

TEST(InstalledFiles, SettingsAndColoursStartEveryProgram) {
    const DataType t = read_settings(kInstall);
    // The reader would accept a name of the user's own on line two; the shipped file must carry
    // the built-in name for its number.
    EXPECT_EQ(t.name, data_type_name(t.number));
    const Colors c = read_colors(kInstall);
    // Equal colours would pass the reader but leave the text invisible.
    EXPECT_NE(c.foreground, c.background);
}

TEST(InstalledFiles, HelpPagesFitTheHelpScreen) {
    for (int type = 1; type <= kDataTypeCount; ++type) {
        // Page 4 is not among the pages checked.
        for (int page : {1, 2, 3, 5, 6, 7, 8, 9, 10, 11}) {
            const std::string name = help_page_name(std::to_string(type), page);
            SCOPED_TRACE(name);
            const auto path = find_file(kInstall, name);
            // The path is dereferenced below. A missing page therefore ends the whole test, not
            // just this round.
            ASSERT_TRUE(path.has_value());
            const std::string bytes = platform::read_file(*path);
            ASSERT_FALSE(bytes.empty());
            EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
            const auto lines = platform::split_lines(bytes);
            EXPECT_LE(lines.size(), 23u);
            for (const auto& line : lines) {
                EXPECT_LE(line.size(), 74u) << line;
                // Printable ASCII only: tabs fail too, and so do bytes above 127, whether char is
                // signed or not.
                for (char ch : line) EXPECT_TRUE(ch >= 32 && ch < 127) << line;
            }
            // Every line ends CR LF: no bare LF inside.
            size_t lf = 0, crlf = 0;
            // Compares all line feeds with those that follow a carriage return: "a\r\nb\n" would
            // give 2 and 1.
            for (size_t i = 0; i < bytes.size(); ++i) {
                if (bytes[i] != '\n') continue;
                ++lf;
                if (i > 0 && bytes[i - 1] == '\r') ++crlf;
            }
            EXPECT_EQ(lf, crlf);
        }
    }
}

}  // namespace
}  // namespace zq::settings
