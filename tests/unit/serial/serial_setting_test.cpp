/*
 * Checks how the text of the SERIAL file turns into the destination of one port. The table feeds
 * text straight to parse_serial_setting; the second test goes through read_serial_setting and a
 * real directory, where a missing file must give the same defaults as an empty text.
 */
#include "platform/serial/serial_setting.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace zq::platform {
namespace {

using Kind = SerialDestination::Kind;

SerialDestination device(const char* p) {
    return {.kind = Kind::kDevice, .device = p};
}
SerialDestination tcp(const char* host, const char* port) {
    return {.kind = Kind::kTcp, .host = host, .service = port};
}

struct Case {
    const char* text;
    int port;
    SerialDestination want;
};

TEST(SerialSetting, MapsEachPortByItsLine) {
    // Without a line of its own, port n falls back to /dev/ttyS(n-1). A relative name such as
    // "modem" is joined to the directory passed in, while an absolute path stays as it is.
    // Brackets keep the colons of an IPv6 address apart from the one before the port: "[::1]:23"
    // gives "::1" and "23".
    const Case cases[] = {
        {"", 1, device("/dev/ttyS0")},
        {"", 2, device("/dev/ttyS1")},
        {"COM1: /dev/ttyUSB0\r\n", 1, device("/dev/ttyUSB0")},
        {"COM1: /dev/ttyUSB0\r\n", 2, device("/dev/ttyS1")},
        {"com2:   tcp:localhost:2323  \n", 2, tcp("localhost", "2323")},
        {"COM2: tcp:[::1]:23\n", 2, tcp("::1", "23")},
        {"COM1: modem\n", 1, device("/opt/quor/modem")},
        {"# COM1: /dev/null\n; COM1: /dev/zero\n", 1, device("/dev/ttyS0")},
        // The last line for a port counts; "COMn:" alone takes the port away.
        {"COM1: /dev/a\nCOM1: /dev/b\n", 1, device("/dev/b")},
        {"COM1: /dev/a\nCOM1:\n", 1, {}},
        // A TCP line without a usable port is skipped, not taken as a device path.
        {"COM1: tcp:localhost\n", 1, device("/dev/ttyS0")},
        {"COM1: tcp:localhost:http\n", 1, device("/dev/ttyS0")},
        {"COM12: /dev/x\nCOMX: /dev/y\n", 1, device("/dev/ttyS0")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_serial_setting(c.text, c.port, "/opt/quor"), c.want) << c.text;
    }
}

TEST(SerialSetting, ReadsTheFileOfTheProgramDirectoryInAnyCase) {
    zq::testing::TempDir dir{"zq-serial"};
    // Asked before the file exists; the later calls must see the new file, so an earlier answer
    // may not be kept.
    EXPECT_EQ(read_serial_setting(dir.root(), 2), device("/dev/ttyS1"));
    zq::testing::put_file(dir.root() / "Serial", "COM2: tcp:modem.local:5000\r\n");
    EXPECT_EQ(read_serial_setting(dir.root(), 2), tcp("modem.local", "5000"));
    EXPECT_EQ(read_serial_setting(dir.root(), 1), device("/dev/ttyS0"));
}

}  // namespace
}  // namespace zq::platform
