#include "downloader/session/monitor.h"

#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace zq::testing {
namespace {

using downloader::session::Monitor;

TEST(SessionMonitor, ShowsTheLineButNeverASecret) {
    struct Case {
        const char* received;
        const char* shown;  // row 1 after a flush
    };
    const Case cases[] = {
        {"USERCODE PLEASE", "USERCODE PLEASE"},
        {"U1 Secret9 CH", "U1 ******* CH"},
        {"u1 SECRET9", "u1 *******"},  // echoed in another case
        {"SSSecret9!", "SS*******!"},  // a false start right before it
        {"Secre", "Secre"},            // only the beginning: shown in the end
        {"PW QWERTY XYZ.", "PW ****** ***."},
        {"A\nB\x01"
         "C",
         "ABC"},  // LF and control characters are not shown
    };
    for (const auto& c : cases) {
        UiRig rig;
        Monitor m(rig.ui, {"Secret9", "QWERTY", "XYZ", ""});
        for (const char* p = c.received; *p; ++p) m.show(*p);
        m.flush();
        EXPECT_EQ(rig.row(1), c.shown) << c.received;
    }
}

TEST(SessionMonitor, CarriageReturnStartsANewLineAndTheScreenScrolls) {
    UiRig rig;
    rig.ui.status("STATUS");
    Monitor m(rig.ui, {});
    for (int i = 0; i < 30; ++i) {
        for (char c : "LINE " + std::to_string(i) + "\r") m.show(c);
    }
    EXPECT_EQ(rig.row(23), "LINE 29");
    EXPECT_EQ(rig.row(1), "LINE 7");
    EXPECT_NE(rig.row(25).find("STATUS"), std::string::npos);
}

}  // namespace
}  // namespace zq::testing
