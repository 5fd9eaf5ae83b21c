/*
 * Checks that MemoryPrinter follows its set state on open() and write(), keeps the accepted bytes,
 * and can be told to fail after a given number of them.
 */
#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/printer/printer.h"
#include "test_support.h"

namespace zq::platform {
namespace {

using zq::testing::error_code_of;

TEST(MemoryPrinter, TakesBytesOnlyWhileReadyAndOpen) {
    MemoryPrinter printer(PrinterState::kNoCard);
    EXPECT_EQ(error_code_of([&] { printer.open(); }), err::kDeviceUnavailable);
    printer.set_state(PrinterState::kNotReady);
    EXPECT_EQ(error_code_of([&] { printer.open(); }), err::kDeviceFault);
    printer.set_state(PrinterState::kReady);
    EXPECT_EQ(error_code_of([&] { printer.write("x"); }), err::kBadFileNumber);

    printer.open();
    // The length is passed because the text holds a zero byte.
    printer.write(std::string("\x1b@\0", 3));
    printer.set_state(PrinterState::kNotReady);  // switched off in mid-listing
    EXPECT_EQ(error_code_of([&] { printer.write("lost"); }), err::kDeviceFault);
    printer.close();
    EXPECT_EQ(printer.bytes(), std::string("\x1b@\0", 3));
    // The two refused open() calls above are not counted.
    EXPECT_EQ(printer.opens(), 1);
    EXPECT_EQ(printer.closes(), 1);
}

TEST(MemoryPrinter, FailsAfterTheGivenBytes) {
    MemoryPrinter printer;
    printer.open();
    // "abc" uses three of the five bytes, so "defg" still stores "de" before it raises.
    printer.fail_after(5, err::kDeviceTimeout);
    printer.write("abc");
    EXPECT_EQ(error_code_of([&] { printer.write("defg"); }), err::kDeviceTimeout);
    EXPECT_EQ(printer.bytes(), "abcde");
}

}  // namespace
}  // namespace zq::platform
