#include "platform/serial/port_format.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/error.h"
#include "test_support.h"

namespace zq::platform {
namespace {

using zq::testing::error_code_of;

struct GoodCase {
    const char* text;
    PortFormat want;
};

TEST(PortFormat, ReadsSpeedParityBitsAndOptions) {
    const GoodCase cases[] = {
        {"COM1:1200,E,7,1,RS,CS,DS,CD",
         {.port = 1,
          .speed = 1200,
          .rts_off = true,
          .ignore_cts = true,
          .ignore_dsr = true,
          .ignore_cd = true}},
        {"com2:300,e,7,1,rs,cs,ds,cd",
         {.port = 2,
          .speed = 300,
          .rts_off = true,
          .ignore_cts = true,
          .ignore_dsr = true,
          .ignore_cd = true}},
        // Missing values take the classic defaults; slow lines get two stop bits.
        {"COM1:", {.port = 1}},
        {"COM2:2400", {.port = 2, .speed = 2400}},
        {"COM1:110", {.port = 1, .speed = 110, .stop_bits = 2}},
        {"COM1:9600,N,8,2",
         {.port = 1, .speed = 9600, .parity = 'N', .data_bits = 8, .stop_bits = 2}},
        {"COM1:1200,,,,CS1000,DS0,CD0,LF",
         {.port = 1, .speed = 1200, .ignore_cts = true, .ignore_dsr = true, .ignore_cd = true}},
        {" COM1:1200 , O , 8 ", {.port = 1, .speed = 1200, .parity = 'O', .data_bits = 8}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_port_format(c.text), c.want) << c.text;
    }
}

TEST(PortFormat, RefusesWhatNoPortTakes) {
    // The downloader builds the string from settings typed as the user likes, so the
    // settings screen's own default texts must be refused, not read as 0.
    const char* bad[] = {
        "COM3:1200",
        "LPT1:",
        "COM1",
        "COM1:300 OR 1200,E,7,1",
        "COMM PORT (1 OR 2):1200",
        "COM1:1201",
        "COM1:1200,X",
        "COM1:1200,E,9",
        "COM1:1200,E,7,3",
        "COM1:1200,E,7,1,XX",
        "COM1:-300",
        "",
    };
    for (const char* text : bad) {
        EXPECT_EQ(error_code_of([&] { parse_port_format(text); }), err::kBadFileName) << text;
    }
}

}  // namespace
}  // namespace zq::platform
