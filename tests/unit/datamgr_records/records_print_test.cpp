/*
 * Runs datamgr::print_records with scripted keys and checks what reaches the memory printer, the
 * screen and the beeper. A test loads a data file, then queues the first and last record number
 * and the key that answers the printer prompt, all before the call that reads them. A space starts
 * the printout, while Esc or Enter refuses it. The printed bytes are split at their line ends, so
 * a layout is compared line by line.
 */
#include <string>
#include <vector>

#include "records_fixture.h"

namespace zq::testing {
namespace {

using platform::PrinterState;

// A data file of f sets (the date and closes 1, 2, ...) and n records.
market::DataFile sets_file(int f, int n) {
    // Starting from zero records keeps the name and items of the common data file while the sets
    // and records are replaced below.
    market::DataFile file = dhlcv_file("WIDE", 0);
    file.f = f;
    file.set_names = {"YYMMDD"};
    for (int k = 2; k <= f; ++k) file.set_names.push_back("S" + std::to_string(k));
    file.set_labels = file.set_names;
    file.n = n;
    for (int r = 1; r <= n; ++r) {
        file.v[0][static_cast<size_t>(r)] = static_cast<float>(920101 + r);
        for (int k = 1; k < f; ++k)
            file.v[static_cast<size_t>(k)][static_cast<size_t>(r)] = static_cast<float>(k);
    }
    // Computed again because dhlcv_file did it while the file had no records.
    file.compute_weekdays();
    return file;
}

std::vector<std::string> printed_lines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(bytes.substr(at, end - at));
    // Here `at` stands just past the last CR LF, so trailing text without a line end is reported
    // instead of being dropped. No bytes at all give an empty list and no failure.
    EXPECT_EQ(at, bytes.size()) << "bytes after the last line end";
    return lines;
}

TEST_F(RecordsTest, PrintsTheRangeInColumns) {
    load_file(dhlcv_file("IBM2", 5));
    // Record 3 would otherwise hold a volume of 3000; the new value shows that the fraction is
    // printed too.
    dm.file.v[4][3] = 12345.5F;
    type("2");
    type("3");
    keys.text(" ");
    EXPECT_TRUE(run([&] { datamgr::print_records(dm); })) << screen();
    const std::vector<std::string> expected = {
        //        1         2         3         4         5         6
        // 23456789012345678901234567890123456789012345678901234567890123456
        "    NO.     DATE     HIGH        LOW         CLOSE       VOL",
        "",
        "     2     920103     12.5        11.5        12          2000 ",
        "     3     920104     13.5        12.5        13          12345.5 ",
        "",
    };
    EXPECT_EQ(printed_lines(printer.bytes()), expected);
    EXPECT_FALSE(printer.is_open());
    EXPECT_EQ(printer.closes(), 1);
    EXPECT_FALSE(dm.any_changed());
}

struct WidthCase {
    int sets;
    std::string message;
};

class PrintWidthTest : public RecordsTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(PrintWidthTest, AsksForTwelveColumnsASetAndSetsThePrinterWidth) {
    const WidthCase& c = GetParam();
    load_file(sets_file(c.sets, 1));
    dm.file.v[static_cast<size_t>(c.sets - 1)][1] = 12345678.0F;  // the widest number form
    type("1");
    type("1");
    // The range is queued without the space that starts printing, so run is expected to return
    // false, with the width message still on row 19.
    EXPECT_FALSE(run([&] { datamgr::print_records(dm); }));
    EXPECT_NE(row(19).find(c.message), std::string::npos) << screen();

    type("1");
    type("1");
    keys.text(" ");
    EXPECT_TRUE(run([&] { datamgr::print_records(dm); }));
    const int width = 12 * c.sets + 10;
    std::vector<std::string> lines = printed_lines(printer.bytes());
    // The four lines are heading, empty line, record and closing empty line, so the first call
    // must have printed nothing. It has to be an assertion because lines[2] is read below.
    ASSERT_EQ(lines.size(), 4u);
    for (const auto& line : lines) EXPECT_LE(static_cast<int>(line.size()), width) << line;
    // Zero-based start of the last column. With 2 sets it is 12 + 10 - 1 = 21, and the 13
    // characters from there end at 34, exactly the width asked for.
    const auto last_at = static_cast<size_t>(12 * (c.sets - 1) + 10 - 1);
    EXPECT_EQ(lines[2].substr(last_at, 13), " 1.234568E+07");
}

INSTANTIATE_TEST_SUITE_P(
    Widths, PrintWidthTest,
    ::testing::Values(WidthCase{2, "This Data File Requires at Least 34 Columns for PRINTING."},
                      WidthCase{6, "This Data File Requires at Least 82 Columns for PRINTING."},
                      WidthCase{10, "This Data File Requires at Least 130 Columns for PRINTING."}));

struct RefusalCase {
    const char* what;
    PrinterState state;
    std::string key;
    std::string status;  // on row 25 afterwards; empty: not looked at
};

class PrintRefusalTest : public RecordsTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PrintRefusalTest, PrintsNothing) {
    const RefusalCase& c = GetParam();
    load_file(dhlcv_file("IBM2", 3));
    printer.set_state(c.state);
    type("1");
    type("3");
    keys.text(c.key);
    // A printer that is not ready puts up a second message, and this space answers it.
    if (c.state != PrinterState::kReady) keys.text(" ");
    EXPECT_TRUE(run([&] { datamgr::print_records(dm); })) << screen();
    EXPECT_EQ(printer.bytes(), "");
    EXPECT_EQ(printer.opens(), 0);
    EXPECT_EQ(console.beeps(), 1);
    if (!c.status.empty()) {
        EXPECT_NE(row(25).find(c.status), std::string::npos) << row(25);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, PrintRefusalTest,
    ::testing::Values(RefusalCase{"Esc", PrinterState::kReady, "\x1b", ""},
                      RefusalCase{"Enter", PrinterState::kReady, "\r", ""},
                      RefusalCase{"not ready", PrinterState::kNotReady, " ",
                                  "Printer NOT Ready - Press <SPACEBAR> to Continue"},
                      RefusalCase{"no printer", PrinterState::kNoCard, " ",
                                  "No Printer Card - Press <SPACEBAR> to Continue"}),
    CaseName{});

TEST_F(RecordsTest, PrinterFailureGoesToTheTrapWithThePrinterClosed) {
    load_file(dhlcv_file("IBM2", 30));
    printer.fail_after(200, 24);
    type("1");
    type("30");
    keys.text(" ");
    // Called without run, so that the error raised inside print_records reaches error_code_of with
    // the code 24 set above.
    EXPECT_EQ(error_code_of([&] { datamgr::print_records(dm); }), 24);
    EXPECT_FALSE(printer.is_open());
}

TEST_F(RecordsTest, EscStopsThePrintout) {
    load_file(dhlcv_file("IBM2", 30));
    type("1");
    type("30");
    keys.text(" ");
    keys.ahead(platform::PcKey::ch(' ')).text("\x1b");
    EXPECT_TRUE(run([&] { datamgr::print_records(dm); }));
    // Heading, empty line, record 1, then the closing empty line.
    EXPECT_EQ(printed_lines(printer.bytes()).size(), 4u);
    EXPECT_FALSE(printer.is_open());
}

}  // namespace
}  // namespace zq::testing
