/*
 * Checks the step from typed dial settings to the parameters of a session, and the opener that
 * turns a port format into a port. Setting texts pass through unchanged or become numbers and
 * flags, while the serial device comes from the SERIAL file of the installation.
 */
#include "downloader/session/from_settings.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "test_support.h"

namespace zq::downloader::session {
namespace {

TEST(SessionFromSettings, TakesTheItemsAsTyped) {
    DialSettings s;
    s[kWaitLimitItem] = "45";
    s[kPhoneItem] = "9,555-1234";
    s[kUserCodeItem] = "U1";
    s[kChargeCodeItem] = "CH";
    s[kPasswordItem] = "PW";
    s[kCommPortItem] = "2";
    s[kBaudItem] = "1200";
    s[kNetworkItem] = "2";
    const AccessValues a{"C 1234567,ABCDE,FGHIJK", "12345,6", "XYZ", "ABC.DEF.123", "QWERTY"};
    const SessionParams p = params_from_settings(s, a, {"(IBM     D) 01/05/87 01/09/87"}, 2000);
    EXPECT_DOUBLE_EQ(p.wait_limit_s, 45);
    EXPECT_EQ(p.phone, "9,555-1234");
    // Joined in one string, so a swap between any two of the three items shows.
    EXPECT_EQ(p.user_code + p.charge_code + p.password, "U1CHPW");
    EXPECT_EQ(port_parameters(p.comm_port, p.baud), "COM2:1200,E,7,1,RS,CS,DS,CD");
    EXPECT_TRUE(p.telenet);
    // The AutoNet values must arrive too, although Telenet is selected here.
    EXPECT_EQ(p.access.telenet_connect, a.telenet_connect);
    EXPECT_EQ(p.access.autonet_account, a.autonet_account);
    EXPECT_EQ(p.access.autonet_password, a.autonet_password);
    EXPECT_EQ(p.access.host_login, a.host_login);
    EXPECT_EQ(p.access.host_password, a.host_password);
    EXPECT_EQ(p.requests.size(), 1u);
    EXPECT_EQ(p.capacity, 2000);

    // The first-run defaults: wait limit "N" reads as 0, AutoNet.
    const SessionParams d = params_from_settings(DialSettings{}, a, {}, 1000);
    EXPECT_DOUBLE_EQ(d.wait_limit_s, 0);
    EXPECT_FALSE(d.telenet);
}

TEST(SessionFromSettings, ThePortComesFromTheSerialFile) {
    zq::testing::TempDir dir{"zq-session"};
    // COM1 leads to a device that does not exist and COM2 to none at all. Were the file ignored,
    // the default devices would be tried, and the result would depend on the machine.
    zq::testing::put_file(dir / "SERIAL", "COM1: ttyNONE\r\nCOM2:\r\n");
    const PortOpener open = installation_port(dir.root());
    for (const char* format : {"COM1:1200", "COM2:1200"}) {
        EXPECT_EQ(zq::testing::error_code_of([&] { open(platform::parse_port_format(format)); }),
                  err::kDeviceUnavailable)
            << format;
    }
}

}  // namespace
}  // namespace zq::downloader::session
