// The native files at their sizes of use: a full 1600-record DOHLCVO/I record file read
// and written, and the headers of a 255-file database read, each next to a plain read or
// write of the same bytes, so the cost of the format itself shows.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/files.h"
#include "shared/market/database.h"
#include "shared/market/dates.h"

namespace {

namespace fs = std::filesystem;
using namespace zq::market;

// Trading days from 2 January 1990 on: Monday to Friday, about 21 to a month.
std::vector<float> trading_days(int count) {
    using namespace std::chrono;
    std::vector<float> dates;
    // The loop counts the dates collected, not the days passed, so it runs on through the calendar
    // until count weekdays are found.
    for (sys_days d = year{1990} / January / 2; static_cast<int>(dates.size()) < count;
         d += days{1}) {
        // The ISO encoding runs from Monday = 1 to Sunday = 7, so 6 and 7 drop out: after Friday 5
        // January 1990 the next date kept is Monday the 8th.
        if (weekday{d}.iso_encoding() > 5) continue;
        const year_month_day ymd{d};
        // Month and day convert explicitly to unsigned only, hence the double casts to int.
        dates.push_back(make_date(static_cast<int>(ymd.year()),
                                  static_cast<int>(static_cast<unsigned>(ymd.month())),
                                  static_cast<int>(static_cast<unsigned>(ymd.day()))));
    }
    return dates;
}

// One scratch database for the whole run: a big record file, the same with the dates of
// real trading days, and 255 data files.
struct Scratch {
    fs::path dir;
    std::unique_ptr<DataFile> big = std::make_unique<DataFile>();
    std::vector<std::string> names;

    Scratch() {
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // string. The finished path is then in tmpl.
        std::string tmpl = (fs::temp_directory_path() / "zq-market-bench-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
        dir = tmpl;
        const Database db(dir);
        big->name = "GC15992";
        big->f = 7;
        big->n = kMaxRecords;
        big->set_names = {"YYMMDD", "OPEN", "HIGH", "LOW", "CLOSE", "VOL", "O/I"};
        big->set_labels = big->set_names;
        big->items.fill("0");
        // Records count from 1 and sets from 0, so slot 0 of each set is left alone here.
        for (int r = 1; r <= kMaxRecords; ++r) {
            for (int s = 0; s < 7; ++s) {
                // Set 0 holds 950101 + r, a running number that soon stops being a calendar date:
                // r = 31 gives 950132. The other sets follow a sawtooth of 97 records: r = 100, s
                // = 4 gives 340 + 0.1 * 7 = 340.7.
                big->v[static_cast<size_t>(s)][static_cast<size_t>(r)] =
                    s == 0 ? 950101.0F + static_cast<float>(r)
                           : 340.0F + 0.1F * static_cast<float>(r % 97 + s);
            }
        }
        db.write_header(*big);
        db.write_records(*big);
        {
            // The copy keeps the prices, set names and items, so the two record files differ in
            // just their name and their date column, and their read times can be compared.
            auto trading = std::make_unique<DataFile>(*big);
            trading->name = "TRADING2";
            const std::vector<float> dates = trading_days(kMaxRecords);
            for (int r = 1; r <= kMaxRecords; ++r) {
                // The dates vector counts from 0 and the records from 1, hence r - 1.
                trading->v[0][static_cast<size_t>(r)] = dates[static_cast<size_t>(r - 1)];
            }
            db.write_header(*trading);
            db.write_records(*trading);
        }
        Catalogue cat;
        // These entries get a header each but no records. The big file is renamed for each one,
        // giving F02, F12 and so on up to F2542, and the catalogue's names and labels grow in
        // step.
        for (int i = 0; i < kMaxFiles; ++i) {
            DataFile& f = *big;
            f.name = "F" + std::to_string(i) + "2";
            db.write_header(f);
            names.push_back(f.name);
            cat.names.push_back(f.name);
            cat.labels.push_back(f.name);
        }
        // The loop left the last catalogue name in the shared object. Later benchmarks write and
        // format through it, so it must carry its own name again, or the timed writes would go to
        // another file.
        big->name = "GC15992";
        cat.portfolio_labels = default_portfolio_labels();
        db.write_catalogue(cat);
    }
    ~Scratch() {
        // The error_code overload reports a failed removal without throwing, which matters in a
        // destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Scratch& scratch() {
    // Built on the first call and shared by the benchmarks after that. The directory is removed
    // when the program's static objects are destroyed.
    static Scratch s;
    return s;
}

void BM_ReadRecords1600(benchmark::State& state) {
    const Database db(scratch().dir);
    auto file = std::make_unique<DataFile>();
    file->name = "GC15992";
    // The header is not read here, so the number of sets must be given by hand and match the 7
    // that were written.
    file->f = 7;
    for (auto _ : state) {
        db.read_records(*file);
        benchmark::DoNotOptimize(file->v[4][kMaxRecords]);
    }
}
BENCHMARK(BM_ReadRecords1600);

void BM_ReadRecords1600TradingDays(benchmark::State& state) {
    const Database db(scratch().dir);
    auto file = std::make_unique<DataFile>();
    file->name = "TRADING2";
    file->f = 7;
    for (auto _ : state) {
        db.read_records(*file);
        benchmark::DoNotOptimize(file->weekday[kMaxRecords]);
    }
}
BENCHMARK(BM_ReadRecords1600TradingDays);

void BM_PlainReadOfTheSameBytes(benchmark::State& state) {
    // The same file that BM_ReadRecords1600 loads, so the difference between the two times is the
    // work of turning bytes into records.
    const fs::path path = scratch().dir / "GC15992.NDX";
    for (auto _ : state) benchmark::DoNotOptimize(zq::platform::read_file(path));
}
BENCHMARK(BM_PlainReadOfTheSameBytes);

void BM_ParseRecords1600InMemory(benchmark::State& state) {
    // Formatted once before the loop, so no disk access enters the timing and parsing stands
    // alone.
    const std::string bytes = format_records(*scratch().big);
    auto file = std::make_unique<DataFile>();
    file->f = 7;
    for (auto _ : state) {
        parse_records(bytes, *file);
        benchmark::DoNotOptimize(file->v[4][kMaxRecords]);
    }
}
BENCHMARK(BM_ParseRecords1600InMemory);

void BM_WriteRecords1600(benchmark::State& state) {
    const Database db(scratch().dir);
    for (auto _ : state) db.write_records(*scratch().big);
}
BENCHMARK(BM_WriteRecords1600)->Unit(benchmark::kMicrosecond);

void BM_PlainAtomicWriteOfTheSameBytes(benchmark::State& state) {
    // The bytes are prepared beforehand, so the loop times the atomic write without the formatting
    // that write_records needs.
    const std::string bytes = format_records(*scratch().big);
    const fs::path path = scratch().dir / "PLAIN.NDX";
    for (auto _ : state) zq::platform::write_file_atomic(path, bytes);
}
BENCHMARK(BM_PlainAtomicWriteOfTheSameBytes)->Unit(benchmark::kMicrosecond);

void BM_FormatRecords1600InMemory(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(format_records(*scratch().big));
}
BENCHMARK(BM_FormatRecords1600InMemory);

void BM_ReadHeadersOf255Files(benchmark::State& state) {
    const Database db(scratch().dir);
    auto file = std::make_unique<DataFile>();
    for (auto _ : state) {
        // The catalogue is read again in each iteration, so one iteration covers the catalogue and
        // all its headers.
        for (const auto& name : db.read_catalogue().names) {
            db.read_header(name, *file);
            benchmark::DoNotOptimize(file->f);
        }
    }
}
BENCHMARK(BM_ReadHeadersOf255Files)->Unit(benchmark::kMicrosecond);

void BM_PlainReadOf255HeaderFiles(benchmark::State& state) {
    // BASENAME goes first to match the catalogue read in the benchmark above: 1 + 255 = 256 files
    // per iteration.
    std::vector<fs::path> paths{scratch().dir / "BASENAME"};
    for (const auto& name : scratch().names) paths.push_back(scratch().dir / (name + ".HDR"));
    for (auto _ : state) {
        for (const auto& p : paths) benchmark::DoNotOptimize(zq::platform::read_file(p));
    }
}
BENCHMARK(BM_PlainReadOf255HeaderFiles)->Unit(benchmark::kMicrosecond);

}  // namespace
