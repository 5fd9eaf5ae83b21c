// The menu tests: a data manager started for a data type, in the plus edition or not,
// whose program starts are recorded instead of carried out.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "dm_fixture.h"
#include "shared/settings/settings.h"

namespace zq::testing {

class MenusTest : public ::testing::Test, public DmRig {
  protected:
    MenusTest() { begin(2, false); }

    void begin(int type, bool plus) {
        if (plus) tree.file("ZQEVAL1.EXE");
        datamgr::Startup s;
        s.type = {std::to_string(type), type, std::string(settings::data_type_name(type))};
        s.colors.foreground = 7;
        s.colors.background = 1;
        s.help_main = {"HELP FOR THE ACCESS MENU"};
        s.help_edit = {"HELP FOR THE EDIT MENU"};
        datamgr::start(dm, s);
        dm.start_program = [this](std::string_view name) { started.emplace_back(name); };
    }

    int beeps() const { return console.beeps(); }
    // Whether the text is on any row of the screen.
    bool shows(std::string_view text) const { return screen().find(text) != std::string::npos; }
    static uint8_t attr_of(int c) { return ui::Ui::attr_of(c, 1); }

    std::vector<std::string> started;
};

// Names a parameterised case after its `what`, letters and digits only.
struct CaseName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& param_info) const {
        std::string name;
        for (char c : std::string(param_info.param.what))
            if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        return name;
    }
};

}  // namespace zq::testing
