// Real spreadsheet readers open our worksheet and DIF files and see the same numbers.
// Gnumeric's ssconvert (Debian package gnumeric) and SheetJS (the npm package xlsx,
// installed by tests/interop/node/install.sh) are used where they are installed.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "export/formats.h"
#include "platform/dos/files.h"
#include "tempwks.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using Table = std::vector<std::vector<std::string>>;

// Builds one small data file, writes it as a worksheet and as DIF, has outside programs turn both
// into CSV, and compares the CSV with the data in memory. The fixture writes the two files afresh
// for each test; the tests then find the program, run it in a child process and parse its output.
// A test skips itself when its reader is not installed, so a pass without skips is what shows that
// both readers agree.
zq::market::DataFile sample() {
    zq::market::DataFile file;
    file.name = "S&P";
    file.f = 6;
    file.n = 4;
    file.set_names = {"YYMMDD", "HIGH", "LOW", "CLOSE", "VOL", "O/I"};
    // 12345678 has one digit more than the text forms keep, and the last date runs to seven
    // digits.
    const float rows[4][6] = {
        {920313, 2, -2, 0.5F, 12345678, 0},
        {920316, 412.25F, 405.5F, -2, 150000, 3},
        {991231, 0.0625F, -0.25F, 1234567, 99999.5F, 7},
        {1000105, 3.125F, 3, 2, 0.001F, -12345678},
    };
    // Each row here is one record, while v is indexed by set first and its records count from 1:
    // rows[0][3] goes to v[3][1].
    for (int r = 0; r < 4; ++r)
        for (int s = 0; s < 6; ++s)
            file.v[static_cast<size_t>(s)][static_cast<size_t>(r + 1)] = rows[r][s];
    return file;
}

// Gives the full path of the first match in PATH order, or an empty string, which the tests take
// as "not installed". The full path matters because run() uses execv, which does no search of its
// own.
std::string find_on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        fs::path p = fs::path(dir) / program;
        if (::access(p.c_str(), X_OK) == 0) return p.string();
    }
    return {};
}

// Runs a program with its output into `out_file`; true when it exited 0.
bool run(const std::vector<std::string>& argv, const fs::path& out_file) {
    pid_t pid = ::fork();
    if (pid == 0) {
        // The redirection is done in the child, so the test's own output stays where it was, and
        // the new program inherits it.
        std::FILE* out = std::freopen(out_file.c_str(), "w", stdout);
        std::FILE* err = std::freopen("/dev/null", "w", stderr);
        (void)out;
        (void)err;
        std::vector<char*> args;
        // The pointers borrow from argv, which outlives the call. No shell is involved, so the &
        // in "S&P.DIF" needs no quoting.
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A program killed by a signal counts as failed, and so does one that could not be started,
    // since the child then exits with 127.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Splits at commas outside quotes. Quote marks only switch the state and are not kept, so "1,5" in
// quotes is the single cell 1,5.
Table parse_csv(const std::string& text) {
    Table rows;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Tested after the CR is removed, so a line holding only CR LF is skipped too and does not
        // upset the row count.
        if (line.empty()) continue;
        std::vector<std::string> cells;
        std::string cell;
        bool quoted = false;
        for (char c : line) {
            if (c == '"') {
                quoted = !quoted;
            } else if (c == ',' && !quoted) {
                cells.push_back(cell);
                cell.clear();
            } else {
                cell += c;
            }
        }
        // No comma ends the last cell, so it is added here; "a," therefore gives two cells, the
        // second empty.
        cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// The table a reader saw must hold the names in row 1 and every value, within the
// 7 digits of the text forms.
void expect_same_table(const Table& seen, const zq::market::DataFile& file, const char* reader) {
    // The size checks are ASSERTs because the indexing below relies on them. They leave only this
    // function, so the caller goes on to its next file.
    ASSERT_EQ(seen.size(), static_cast<size_t>(file.n + 1)) << reader;
    for (int s = 0; s < file.f; ++s) {
        ASSERT_GT(seen[0].size(), static_cast<size_t>(s)) << reader;
        EXPECT_EQ(seen[0][static_cast<size_t>(s)], file.set_names[static_cast<size_t>(s)])
            << reader << " name " << s;
    }
    for (int r = 1; r <= file.n; ++r) {
        const auto& row = seen[static_cast<size_t>(r)];
        ASSERT_EQ(row.size(), static_cast<size_t>(file.f)) << reader << " row " << r;
        for (int s = 0; s < file.f; ++s) {
            double want = file.v[static_cast<size_t>(s)][static_cast<size_t>(r)];
            double got = std::strtod(row[static_cast<size_t>(s)].c_str(), nullptr);
            // The margin is relative: 12345678 cut to seven digits is 12345680, off by 2 where
            // about 12.3 is allowed. The small constant leaves room when the expected value is 0.
            EXPECT_NEAR(got, want, std::fabs(want) * 1e-6 + 1e-9)
                << reader << " row " << r << " field " << s << ": " << row[static_cast<size_t>(s)];
        }
    }
}

class ExportInterop : public testing::Test {
  protected:
    void SetUp() override {
        file_ = sample();
        zq::platform::write_file_atomic(
            dir_ / "S_P.WKS", zq::exporter::wks_bytes(file_, "S_P", zq::tools::make_tempwks()));
        zq::platform::write_file_atomic(dir_ / "S&P.DIF", zq::exporter::dif_text(file_));
    }

    // The CSV goes to a file named on the command line, and the program's own messages go to the
    // log. On failure the empty table makes the row count check fail as well, and no missing CSV
    // is read.
    Table ssconvert(const std::string& program, const std::string& input) {
        fs::path csv = dir_ / (input + ".csv");
        bool ok = run(
            {program, "--export-type=Gnumeric_stf:stf_csv", (dir_ / input).string(), csv.string()},
            dir_ / "ssconvert.log");
        EXPECT_TRUE(ok) << "ssconvert could not read " << input;
        return ok ? parse_csv(zq::platform::read_file(csv)) : Table{};
    }

    // Must stay above dir_, which is initialised from it; members are built in the order they are
    // declared.
    zq::testing::TempDir tmp_{"zqinterop"};
    const fs::path dir_ = tmp_.root();
    zq::market::DataFile file_;
};

TEST_F(ExportInterop, GnumericReadsWorksheetAndDif) {
    std::string program = find_on_path("ssconvert");
    if (program.empty()) GTEST_SKIP() << "ssconvert not installed (Debian package gnumeric)";
    expect_same_table(ssconvert(program, "S_P.WKS"), file_, "ssconvert WKS");
    expect_same_table(ssconvert(program, "S&P.DIF"), file_, "ssconvert DIF");
}

TEST_F(ExportInterop, SheetJsReadsWorksheetAndDif) {
    std::string node = find_on_path("node");
    fs::path script = fs::path(ZQ_SOURCE_DIR) / "tests/interop/node/to_csv.js";
    fs::path module = fs::path(ZQ_SOURCE_DIR) / "tests/interop/node/node_modules/xlsx";
    // The script needs the package as well as node, so both are looked for before anything is run.
    if (node.empty() || !fs::exists(module))
        GTEST_SKIP() << "node with the npm package xlsx not installed "
                        "(run tests/interop/node/install.sh)";
    for (const char* input : {"S_P.WKS", "S&P.DIF"}) {
        fs::path csv = dir_ / (std::string(input) + ".sheetjs.csv");
        // Here the script's standard output is the CSV itself, unlike ssconvert. A failure ends
        // the test, so the DIF file is not tried after a worksheet that could not be read.
        ASSERT_TRUE(run({node, script.string(), (dir_ / input).string()}, csv))
            << "SheetJS could not read " << input;
        expect_same_table(parse_csv(zq::platform::read_file(csv)), file_, input);
    }
}

}  // namespace
