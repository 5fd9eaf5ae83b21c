#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/printer/printer.h"

namespace zq::platform {
namespace {

int error_code(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.code();
    }
    return 0;
}

TEST(MemoryPrinter, TakesBytesOnlyWhileReadyAndOpen) {
    MemoryPrinter printer(PrinterState::kNoCard);
    EXPECT_EQ(error_code([&] { printer.open(); }), err::kDeviceUnavailable);
    printer.set_state(PrinterState::kNotReady);
    EXPECT_EQ(error_code([&] { printer.open(); }), err::kDeviceFault);
    printer.set_state(PrinterState::kReady);
    EXPECT_EQ(error_code([&] { printer.write("x"); }), err::kBadFileNumber);

    printer.open();
    printer.write(std::string("\x1b@\0", 3));
    printer.set_state(PrinterState::kNotReady);  // switched off in mid-listing
    EXPECT_EQ(error_code([&] { printer.write("lost"); }), err::kDeviceFault);
    printer.close();
    EXPECT_EQ(printer.bytes(), std::string("\x1b@\0", 3));
    EXPECT_EQ(printer.opens(), 1);
    EXPECT_EQ(printer.closes(), 1);
}

TEST(MemoryPrinter, FailsAfterTheGivenBytes) {
    MemoryPrinter printer;
    printer.open();
    printer.fail_after(5, err::kDeviceTimeout);
    printer.write("abc");
    EXPECT_EQ(error_code([&] { printer.write("defg"); }), err::kDeviceTimeout);
    EXPECT_EQ(printer.bytes(), "abcde");
}

}  // namespace
}  // namespace zq::platform
