/*
 * Runs HostPrinter against real files, FIFOs and shell commands, mostly in a temporary directory,
 * and compares the bytes that arrive there. Setting text is turned into a PrinterDestination by
 * parse_printer_setting(), and read_printer_setting() does the same for a setting file in a
 * directory. A printer built from a destination or a directory can be asked for its state() at
 * once, while bytes need open(), write() and close() in that order. Failures are compared by error
 * code through error_code_of().
 */
#include "platform/printer/host_printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/error.h"
#include "test_support.h"

namespace zq::platform {
namespace {

namespace fs = std::filesystem;
using Kind = PrinterDestination::Kind;
using zq::testing::error_code_of;
using zq::testing::put_file;
using zq::testing::slurp;

// Every byte value once: control codes and bit-image bytes must pass unchanged.
std::string all_bytes() {
    std::string s;
    // The counter is an int because an unsigned char could never reach 256 and the loop would not
    // end. Appending one char at a time also keeps the zero byte, which a C string would end at.
    for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
    return s;
}

PrinterDestination path_dest(const fs::path& p) {
    return {.kind = Kind::kPath, .path = p};
}
PrinterDestination command_dest(std::string c) {
    return {.kind = Kind::kCommand, .command = std::move(c)};
}

class HostPrinterTest : public ::testing::Test {
  protected:
    zq::testing::TempDir tmp_{"zq-printer"};
    // Must stay below tmp_: members are initialised in declaration order, and this one reads the
    // finished temporary directory.
    const fs::path dir_ = tmp_.root();
};

TEST(PrinterSetting, ReadsTheLpt1Line) {
    const fs::path prog = "/inst";
    struct Case {
        std::string text;
        PrinterDestination want;
    };
    // A relative name is joined to the program directory, so "listing.prn" under /inst becomes
    // /inst/listing.prn, while an absolute name stays as it is. The first LPT1 line wins over a
    // later one. An empty value, or a bar followed by blanks only, gives the default destination,
    // the same as having no line at all.
    const std::vector<Case> cases = {
        {"LPT1: listing.prn\r\n", path_dest("/inst/listing.prn")},
        {"  lpt1:   /var/spool/out  \r\n", path_dest("/var/spool/out")},
        {"; the office printer\nCOM1: /dev/ttyS0\nLPT1: |lpr -P office\n",
         command_dest("lpr -P office")},
        {"LPT1: /dev/lp0\nLPT1: /tmp/second", path_dest("/dev/lp0")},
        {"LPT1:\n", {}},
        {"LPT1: |   \n", {}},
        {"LPT2: /tmp/x\n", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_printer_setting(c.text, prog), c.want) << c.text;
}

TEST_F(HostPrinterTest, SettingFileIsFoundInAnyCaseAndMissingMeansNoCard) {
    // These two checks have to run before the setting file is put into the directory below.
    EXPECT_EQ(read_printer_setting(dir_).kind, Kind::kNone);
    EXPECT_EQ(HostPrinter(dir_).state(), PrinterState::kNoCard);

    put_file(dir_ / "printer", "LPT1: out.prn\r\n");
    EXPECT_EQ(read_printer_setting(dir_), path_dest(dir_ / "out.prn"));
    EXPECT_EQ(HostPrinter(dir_).state(), PrinterState::kReady);
}

TEST_F(HostPrinterTest, StateOfEachKindOfDestination) {
    put_file(dir_ / "existing.prn", "old");
    put_file(dir_ / "plainfile", "x");
    fs::create_directory(dir_ / "adir");
    // A FIFO without a reader exists as a path but cannot take data, so existence alone must not
    // count as ready.
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    struct Case {
        const char* what;
        PrinterDestination dest;
        PrinterState want;
    };
    // A missing file is ready when its directory exists, but a missing name under /dev is not,
    // since a device cannot be made by writing to it. For a command it is the program word that
    // has to be found: in "LANG=C cat" that is cat, not the assignment before it.
    const std::vector<Case> cases = {
        {"none", {}, PrinterState::kNoCard},
        {"new file", path_dest(dir_ / "new.prn"), PrinterState::kReady},
        {"existing file", path_dest(dir_ / "existing.prn"), PrinterState::kReady},
        {"missing directory", path_dest(dir_ / "nodir" / "out.prn"), PrinterState::kNotReady},
        {"parent is a file", path_dest(dir_ / "plainfile" / "out.prn"), PrinterState::kNotReady},
        {"a directory", path_dest(dir_ / "adir"), PrinterState::kNotReady},
        {"device", path_dest("/dev/null"), PrinterState::kReady},
        {"missing device", path_dest("/dev/zq-no-such-printer"), PrinterState::kNotReady},
        {"fifo nobody reads", path_dest(dir_ / "fifo"), PrinterState::kNotReady},
        {"command on PATH", command_dest("cat > /dev/null"), PrinterState::kReady},
        {"command after settings", command_dest("LANG=C cat"), PrinterState::kReady},
        {"missing command", command_dest("zq-no-such-lpr -P x"), PrinterState::kNotReady},
        {"missing command path", command_dest("/no/such/lpr"), PrinterState::kNotReady},
    };
    for (const Case& c : cases) EXPECT_EQ(HostPrinter(c.dest).state(), c.want) << c.what;
    // A state test never creates anything.
    EXPECT_FALSE(fs::exists(dir_ / "new.prn"));
    EXPECT_FALSE(fs::exists("/dev/zq-no-such-printer"));
}

TEST_F(HostPrinterTest, FileDestinationAppendsBytesUnchanged) {
    const fs::path out = dir_ / "out.prn";
    put_file(out, "old");
    HostPrinter printer(path_dest(out));
    // The second pass reopens the same object, which shows that close() leaves it usable and that
    // a new listing does not truncate the file. The result is 3 + 2 * (256 + 3) = 521 bytes.
    for (int listing = 0; listing < 2; ++listing) {
        printer.open();
        printer.write(all_bytes());
        printer.write("\r\n\f");
        printer.close();
        EXPECT_FALSE(printer.is_open());
    }
    EXPECT_EQ(slurp(out), "old" + all_bytes() + "\r\n\f" + all_bytes() + "\r\n\f");
}

TEST_F(HostPrinterTest, OrdinaryFileUnderDevIsAppendedToLikeAnyFile) {
    const fs::path shm = "/dev/shm";
    if (!fs::is_directory(shm)) GTEST_SKIP() << "no /dev/shm here";
    // The process id keeps test runs that go on at the same time from sharing the file.
    const fs::path out = shm / ("zq-printer-" + std::to_string(::getpid()));
    put_file(out, "old");
    HostPrinter printer(path_dest(out));
    printer.open();
    printer.write("new");
    printer.close();
    EXPECT_EQ(slurp(out), "oldnew");
    // This file lies outside the fixture's temporary directory, so it has to be removed by hand.
    fs::remove(out);
}

TEST_F(HostPrinterTest, ListingWithoutBytesReachesNoDestination) {
    // Opening alone must not touch the destination: no file is created and no command is started
    // until there is a byte to send.
    const fs::path out = dir_ / "out.prn";
    const fs::path ran = dir_ / "ran";
    HostPrinter file(path_dest(out));
    file.open();
    file.close();
    EXPECT_FALSE(fs::exists(out));
    // touch would leave the file behind even without input, so its absence proves that the command
    // never ran.
    HostPrinter command(command_dest("touch '" + ran.string() + "'"));
    command.open();
    command.close();
    EXPECT_FALSE(fs::exists(ran));
}

TEST_F(HostPrinterTest, CommandReceivesBytesOnItsInput) {
    const fs::path out = dir_ / "job";
    HostPrinter printer(command_dest("cat > '" + out.string() + "'"));
    printer.open();
    printer.write(all_bytes());
    printer.write(std::string(200000, 'x'));  // more than a pipe holds at once
    // The file is read right after this, so close() has to wait until the command has ended;
    // otherwise the last bytes could still be missing.
    printer.close();
    EXPECT_EQ(slurp(out), all_bytes() + std::string(200000, 'x'));
}

TEST_F(HostPrinterTest, FailedJobsRaiseInsteadOfPassingForPrinted) {
    // A command that fails is a failed listing.
    HostPrinter failing(command_dest("cat > /dev/null; exit 3"));
    failing.open();
    failing.write("text\r\n");
    // The command reads all its input, so write() succeeds and the exit status 3 can only be seen
    // at close(). The printer counts as closed even though close() raised.
    EXPECT_EQ(error_code_of([&] { failing.close(); }), err::kDeviceFault);
    EXPECT_FALSE(failing.is_open());

    // A command that ends without reading must not end the program (no SIGPIPE death).
    HostPrinter deaf(command_dest("exit 0"));
    deaf.open();
    // The first writes may still fit into the pipe before the command is gone. 64 * 65536 bytes is
    // 4 MiB, far more than a pipe buffers, so a later write is bound to meet the closed end.
    EXPECT_EQ(error_code_of([&] {
                  for (int i = 0; i < 64; ++i) deaf.write(std::string(65536, 'x'));
              }),
              err::kDeviceFault);
    deaf.close_quietly();
    EXPECT_FALSE(deaf.is_open());
}

TEST_F(HostPrinterTest, PrinterThatTakesNoDataTimesOut) {
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Someone holds the port open but never takes a byte: a printer that is off line.
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    HostPrinter printer(path_dest(fifo), 50);
    // With a reader attached the FIFO is ready, unlike the one nobody reads in the state test.
    ASSERT_EQ(printer.state(), PrinterState::kReady);
    printer.open();
    // One write of 1 MiB fills the pipe and then stalls, as the reader takes nothing. The reader
    // is closed only after the printer, so the error is the timeout and not a broken pipe.
    EXPECT_EQ(error_code_of([&] { printer.write(std::string(1 << 20, 'x')); }),
              err::kDeviceTimeout);
    printer.close_quietly();
    ::close(reader);
}

TEST_F(HostPrinterTest, PrinterNotReadyIsRefusedBeforeAnyByte) {
    struct Case {
        PrinterDestination dest;
        int code;
    };
    // No destination at all is reported as unavailable, while a destination that is set but cannot
    // be used is a fault.
    const std::vector<Case> cases = {
        {{}, err::kDeviceUnavailable},
        {path_dest(dir_ / "nodir" / "out.prn"), err::kDeviceFault},
        {command_dest("zq-no-such-lpr"), err::kDeviceFault},
    };
    for (const Case& c : cases) {
        HostPrinter printer(c.dest);
        EXPECT_EQ(error_code_of([&] { printer.open(); }), c.code);
        EXPECT_FALSE(printer.is_open());
        // A refused open() leaves nothing open, so a write() after it fails as on a file that was
        // never opened.
        EXPECT_EQ(error_code_of([&] { printer.write("x"); }), err::kBadFileNumber);
    }
    EXPECT_FALSE(fs::exists(dir_ / "nodir"));
}

}  // namespace
}  // namespace zq::platform
