/*
 * Builds invented price histories from a fixed table and saves them as a new market database.
 * write_demo_database takes the recipes in order, and make_file turns each into a DataFile by
 * pairing the dates from dates_for with the bars from walk. One Rng is passed by reference through
 * all of this, so a file's prices depend on how many random numbers the files before it used. A
 * change to the number or order of draws alters the bytes of what follows.
 */
#include "demogen.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <random>
#include <utility>

#include "platform/error.h"
#include "shared/market/database.h"
#include "shared/market/dates.h"

namespace zq::tools {

namespace {

namespace fs = std::filesystem;
namespace chr = std::chrono;
using market::DataFile;

// mt19937 is the same everywhere; the standard distributions are not, so the one we need
// is written out here to keep the demo bytes identical on every system.
class Rng {
  public:
    explicit Rng(uint32_t seed) : gen_(seed) {}
    // Adding 0.5 to the 32-bit draw keeps the result strictly between 0 and 1; the smallest is
    // 0.5/2^32. normal() relies on that, since the logarithm of 0 would be minus infinity.
    double uniform() { return (static_cast<double>(gen_()) + 0.5) / 4294967296.0; }
    // Box-Muller transform: two uniform numbers give one normal number with mean 0 and deviation
    // 1. The sine partner is not kept, so a call uses exactly two draws.
    double normal() {
        const double u1 = uniform();
        const double u2 = uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
    }

  private:
    std::mt19937 gen_;
};

enum class Kind { kCloses, kDhlcv, kDhlcvOi, kDohlcvOi };
enum class Period { kDaily, kWeekly, kMonthly };

struct Ticker {
    const char* symbol;
    const char* label;
    double start;
};

// The table in recipes() fills these fields by position, so moving a field means reordering the
// entries too. tickers and items have defaults, which lets short entries stop after oi.
struct Recipe {
    const char* name;
    const char* label;
    Kind kind;
    Period period;
    int records;
    float last_date;
    double start;   // first price (closes-only files: per ticker)
    double sigma;   // daily volatility of the log price
    double tick;    // prices are multiples of it
    double volume;  // typical volume
    double oi;      // typical open interest; 0 writes a dummy column of zeros
    std::vector<Ticker> tickers = {};
    std::vector<const char*> items = {};  // portfolio items 0..18; empty: all "0"
};

// --- calendar -----------------------------------------------------------------------

chr::sys_days day_of(float date) {
    const auto ymd = market::split_date(date).value();
    return chr::year{ymd.year} / ymd.month / ymd.day;
}

float date_of(chr::sys_days d) {
    const chr::year_month_day ymd{d};
    return market::make_date(static_cast<int>(ymd.year()),
                             static_cast<int>(static_cast<unsigned>(ymd.month())),
                             static_cast<int>(static_cast<unsigned>(ymd.day())));
}

// Weekdays less New Year, Independence Day, Christmas and the closing of September 2001.
bool trading_day(chr::sys_days d) {
    const chr::weekday wd{d};
    if (wd == chr::Saturday || wd == chr::Sunday) return false;
    const chr::year_month_day ymd{d};
    const auto m = static_cast<unsigned>(ymd.month());
    const auto dd = static_cast<unsigned>(ymd.day());
    // Holidays count on their calendar date, with no substitute day: 4 July 1998 was a Saturday,
    // and Friday 3 July still passes as a trading day.
    if ((m == 1 && dd == 1) || (m == 7 && dd == 4) || (m == 12 && dd == 25)) return false;
    return !(ymd.year() == chr::year{2001} && m == 9 && dd >= 11 && dd <= 14);
}

// Returns d itself if it is a trading day. The loop is short: the longest closed run under these
// rules is six days, 11 to 16 September 2001.
chr::sys_days trading_on_or_before(chr::sys_days d) {
    while (!trading_day(d)) d -= chr::days{1};
    return d;
}

// `count` dates ending on or before `last`, oldest first.
std::vector<float> dates_for(Period period, int count, float last) {
    // Collected from the newest date backwards, since the end date is the fixed point, and
    // reversed at the end. Each step moves d to an earlier trading day, so no date comes twice; a
    // count of 0 gives an empty list.
    std::vector<float> out;
    chr::sys_days d = trading_on_or_before(day_of(last));
    while (static_cast<int>(out.size()) < count) {
        out.push_back(date_of(d));
        switch (period) {
            case Period::kDaily:
                d = trading_on_or_before(d - chr::days{1});
                break;
            case Period::kWeekly: {
                // The last trading day of the week before.
                chr::sys_days friday = d - chr::days{(chr::weekday{d} - chr::Friday).count()};
                // Weekday subtraction gives 0 to 6 days, so friday is d or earlier. From Monday 31
                // December 2001 it is 3 days back, the 28th. When d is itself a Friday the
                // difference is 0, and without the extra week the same date would repeat.
                if (friday >= d) friday -= chr::weeks{1};
                d = trading_on_or_before(friday);
                break;
            }
            case Period::kMonthly: {
                const chr::year_month_day ymd{d};
                const chr::sys_days month_start = ymd.year() / ymd.month() / 1;
                d = trading_on_or_before(month_start - chr::days{1});
                break;
            }
        }
    }
    std::reverse(out.begin(), out.end());
    return out;
}

// --- prices -------------------------------------------------------------------------

struct Bar {
    double open, high, low, close, volume, oi;
};

double to_tick(double v, double tick) {
    return std::round(v / tick) * tick;
}

// Simulates count bars, oldest first, each starting from the close before it. A bar takes five
// normal numbers, or six with open interest, in the order of the statements below, so swapping two
// of them changes the data. start and tick must be above 0, as both are divisors.
std::vector<Bar> walk(Rng& rng, int count, double start, double sigma, double tick, double volume,
                      double oi) {
    std::vector<Bar> bars;
    double close = start;
    double interest = oi;
    for (int i = 0; i < count; ++i) {
        const double open = close * std::exp(0.3 * sigma * rng.normal());
        // A slight pull back towards the first price keeps the walk in a believable range.
        const double pull = -0.004 * std::log(close / start);
        // The upward drift is 0.0002 a bar. At twice the first price the pull is -0.004 * ln 2,
        // about -0.0028, and outweighs it; the two balance roughly 5% above start.
        double next = close * std::exp(0.0002 + pull + sigma * rng.normal());
        // Under a tenth of the first price the drawn step is dropped and the close rises by sigma
        // instead. The random number is already used, so the sequence stays in step.
        if (next < start * 0.1) next = close * (1.0 + sigma);
        Bar b{};
        b.open = std::max(tick, to_tick(open, tick));
        // At least one tick, so the close cannot become 0 and the logarithm of close / start stays
        // finite on the next bar.
        b.close = std::max(tick, to_tick(next, tick));
        const double top =
            std::max(b.open, b.close) * std::exp(0.5 * sigma * std::fabs(rng.normal()));
        const double bottom =
            std::min(b.open, b.close) * std::exp(-0.5 * sigma * std::fabs(rng.normal()));
        // High is rounded up and low down, away from the body: 62.55 at a tick of 0.125 is 500.4
        // ticks and becomes 501, or 62.625. The comparison with open and close keeps them inside
        // the range even if the division loses a little precision.
        b.high = std::max(std::max(b.open, b.close), std::ceil(top / tick) * tick);
        b.low =
            std::max(tick, std::min(std::min(b.open, b.close), std::floor(bottom / tick) * tick));
        b.volume = std::round(volume * std::exp(0.35 * rng.normal()));
        if (oi > 0) {
            // interest carries on unrounded from bar to bar, within 0.3 to 3 times the typical
            // value: 33000 to 330000 for 110000. With oi 0 this block is skipped, takes no draw,
            // and b.oi keeps its 0.
            interest = std::clamp(interest * std::exp(0.03 * rng.normal()), oi * 0.3, oi * 3);
            b.oi = std::round(interest);
        }
        bars.push_back(b);
        close = b.close;
    }
    return bars;
}

// Independent daily moves add up in variance, so the deviation grows with the square root of the
// number of days, taken as 5 a week and 21 a month. A daily 0.019 becomes about 0.042 weekly and
// 0.087 monthly.
double period_sigma(double daily, Period p) {
    switch (p) {
        case Period::kWeekly:
            return daily * std::sqrt(5.0);
        case Period::kMonthly:
            return daily * std::sqrt(21.0);
        default:
            return daily;
    }
}

// --- data files ---------------------------------------------------------------------

std::vector<std::string> set_names_of(const Recipe& s) {
    switch (s.kind) {
        case Kind::kCloses: {
            std::vector<std::string> names{"YYMMDD"};
            for (const auto& t : s.tickers) names.emplace_back(t.symbol);
            return names;
        }
        case Kind::kDhlcv:
            return {"YYMMDD", "HIGH", "LOW", "CLOSE", "VOL"};
        case Kind::kDhlcvOi:
            return {"YYMMDD", "HIGH", "LOW", "CLOSE", "VOL", "O/I"};
        case Kind::kDohlcvOi:
            return {"YYMMDD", "OPEN", "HIGH", "LOW", "CLOSE", "VOL", "O/I"};
    }
    return {};
}

// Builds one file in memory: names and labels, items, then the values. Records are numbered from 1
// in file->v, while dates and bars count from 0, hence the r - 1 below.
std::unique_ptr<DataFile> make_file(const Recipe& s, Rng& rng) {
    auto file = std::make_unique<DataFile>();
    file->name = s.name;
    file->set_names = set_names_of(s);
    file->f = static_cast<int>(file->set_names.size());
    for (size_t i = 0; i < file->set_names.size(); ++i) {
        if (s.kind == Kind::kCloses && i > 0) {
            file->set_labels.emplace_back(s.tickers[i - 1].label);
        } else {
            file->set_labels.push_back(market::default_set_label(s.name, file->set_names[i]));
        }
    }
    for (size_t i = 0; i < file->items.size(); ++i) {
        file->items[i] = i < s.items.size() ? s.items[i] : "0";
    }

    const std::vector<float> dates = dates_for(s.period, s.records, s.last_date);
    file->n = s.records;
    const double sigma = period_sigma(s.sigma, s.period);
    const auto put = [&](int set, int r, double v) {
        file->v[static_cast<size_t>(set)][static_cast<size_t>(r)] = static_cast<float>(v);
    };
    for (int r = 1; r <= s.records; ++r) put(0, r, dates[static_cast<size_t>(r - 1)]);
    if (s.kind == Kind::kCloses) {
        for (size_t t = 0; t < s.tickers.size(); ++t) {
            const auto bars = walk(rng, s.records, s.tickers[t].start, sigma, s.tick, 0, 0);
            for (int r = 1; r <= s.records; ++r) {
                put(static_cast<int>(t) + 1, r, bars[static_cast<size_t>(r - 1)].close);
            }
        }
    } else {
        const auto bars = walk(rng, s.records, s.start, sigma, s.tick, s.volume, s.oi);
        // Shifts the columns by one when there is an open: high to volume go to 2 to 5 with it,
        // and to 1 to 4 without.
        const int first = s.kind == Kind::kDohlcvOi ? 1 : 0;  // the open column, if any
        for (int r = 1; r <= s.records; ++r) {
            const Bar& b = bars[static_cast<size_t>(r - 1)];
            if (first == 1) put(1, r, b.open);
            put(first + 1, r, b.high);
            put(first + 2, r, b.low);
            put(first + 3, r, b.close);
            put(first + 4, r, b.volume);
            // f counts the date column. DHLCV has f 5, which is not above 0 + 5, so nothing is
            // written; with open interest it is 6 > 5 and column 5, with an open as well 7 > 6 and
            // column 6.
            if (file->f > first + 5) put(first + 5, r, b.oi);
        }
    }
    file->compute_weekdays();
    return file;
}

// The order here is both the catalogue order and the order of the random draws. An entry added at
// the end leaves the files before it unchanged; one with records inserted higher up changes the
// prices of those after it.
const std::vector<Recipe>& recipes() {
    constexpr float kEnd = kDemoLastDate;
    using K = Kind;
    using P = Period;
    static const std::vector<Recipe> kRecipes = {
        // Stocks and indexes: DHLCV.
        {"IBM2",
         "INTL BUSINESS MACHINE",
         K::kDhlcv,
         P::kDaily,
         1600,
         kEnd,
         62.5,
         0.019,
         0.125,
         52000,
         0,
         {},
         {"12-31-2001", "42461", "35119", "6330", "15963", "85866", ".56", "4.35", "1723", "13.7",
          "200", "990104", "87.125", "45", "1020628", "140", "27", "SCHWAB", "0"}},
        {"AAPL2",
         "APPLE COMPUTER",
         K::kDhlcv,
         P::kDaily,
         1600,
         kEnd,
         34.25,
         0.032,
         0.125,
         38000,
         0,
         {},
         {"12-31-2001", "5143", "1518", "4336", "317", "5363", "0", "-.11", "351", "11.1", "500",
          "1000417", "25.5", "60", "0", "0", "0", "ETRADE", "0"}},
        {"GM2",
         "GENERAL MOTORS",
         K::kDhlcv,
         P::kDaily,
         1600,
         kEnd,
         47.0,
         0.018,
         0.125,
         41000,
         0,
         {},
         {"12-31-2001", "84432", "73208", "20000", "166000", "177260", "2", "1.77", "555", "35.44",
          "100", "960312", "52.25", "35", "1010615", "57.5", "0", "0", "0"}},
        {"KO2", "COCA-COLA", K::kDhlcv, P::kDaily, 1200, kEnd, 48.0, 0.016, 0.125, 30000, 0},
        // Merged away in 1999: its file ends before the others.
        {"XON2", "EXXON CORP", K::kDhlcv, P::kDaily, 700, 991130, 60.0, 0.014, 0.125, 25000, 0},
        {"SPX2", "S&P 500 INDEX", K::kDhlcv, P::kDaily, 1600, kEnd, 560.0, 0.011, 0.01, 900000, 0},
        {"WMT2", "WAL-MART STORES", K::kDhlcv, P::kDaily, 0, kEnd, 0, 0, 0.125, 0, 0},
        // Stocks with an open: DOHLCVO/I with a dummy open interest.
        {"MSFT2",
         "MICROSOFT",
         K::kDohlcvOi,
         P::kDaily,
         1600,
         kEnd,
         45.0,
         0.026,
         0.125,
         61000,
         0,
         {},
         {"12-31-2001", "39637", "9755", "36161", "0", "25296", "0", "1.32", "5383", "9.3", "300",
          "1000103", "116.5", "50", "0", "0", "48", "0", "0"}},
        {"INTC2", "INTEL CORP", K::kDohlcvOi, P::kDaily, 1600, kEnd, 28.0, 0.029, 0.125, 72000, 0},
        // Options: DHLCVO/I.
        {"IBMC1002", "IBM JAN 100 CALL", K::kDhlcvOi, P::kDaily, 250, kEnd, 14.5, 0.05, 0.0625, 800,
         12000},
        {"IBMP902", "IBM JAN 90 PUT", K::kDhlcvOi, P::kDaily, 250, kEnd, 4.25, 0.06, 0.0625, 600,
         9000},
        // Futures and commodities: DOHLCVO/I; the name ends in the quote's price factor.
        {"GC15992", "GOLD COMEX", K::kDohlcvOi, P::kDaily, 1600, kEnd, 385.0, 0.009, 0.1, 21000,
         110000},
        {"S1600-3", "SOYBEANS CBOT", K::kDohlcvOi, P::kDaily, 1600, kEnd, 610.0, 0.012, 0.25, 34000,
         140000},
        {"US1592", "T-BONDS CBOT", K::kDohlcvOi, P::kDaily, 1000, kEnd, 104.0, 0.006, 0.03125,
         280000, 420000},
        {"CL1692", "CRUDE OIL NYMEX", K::kDohlcvOi, P::kDaily, 800, 1011130, 18.5, 0.021, 0.01,
         62000, 380000},
        // Closes only: a group of nine indexes, one rate, fund families, industry groups.
        {"MKTIDX2",
         "MARKET INDEXES",
         K::kCloses,
         P::kDaily,
         1600,
         kEnd,
         0,
         0.011,
         0.01,
         0,
         0,
         {{"DJIA", "DOW JONES INDUSTRIALS", 4700},
          {"SPX", "S&P 500", 560},
          {"NYSE", "NYSE COMPOSITE", 310},
          {"NASDAQ", "NASDAQ COMPOSITE", 1000},
          {"AMEX", "AMEX MARKET VALUE", 520},
          {"DJT", "DOW JONES TRANSPORTS", 1900},
          {"DJU", "DOW JONES UTILITIES", 210},
          {"VLU", "VALUE LINE COMPOSITE", 300},
          {"OEX", "S&P 100", 270}}},
        {"TBILL2",
         "90-DAY T-BILL YIELD",
         K::kCloses,
         P::kDaily,
         1600,
         kEnd,
         0,
         0.006,
         0.01,
         0,
         0,
         {{"TBILL", "T-BILL YIELD", 5.4}}},
        {"FMAGX2",
         "MAGELLAN FUND",
         K::kCloses,
         P::kWeekly,
         520,
         kEnd,
         0,
         0.01,
         0.01,
         0,
         0,
         {{"FMAGX", "FIDELITY MAGELLAN", 52.0}}},
        {"FIDFAM2",
         "FIDELITY FUNDS",
         K::kCloses,
         P::kWeekly,
         520,
         kEnd,
         0,
         0.009,
         0.01,
         0,
         0,
         {{"FCNTX", "CONTRAFUND", 21.5},
          {"FGRIX", "GROWTH & INCOME", 14.2},
          {"FDEQX", "DISCIPLINED EQUITY", 12.8},
          {"FBNDX", "INVESTMENT GRADE BOND", 7.1},
          {"FLPSX", "LOW-PRICED STOCK", 10.4}}},
        {"INDGRP2",
         "INDUSTRY GROUPS",
         K::kCloses,
         P::kWeekly,
         260,
         kEnd,
         0,
         0.012,
         0.01,
         0,
         0,
         {{"AUTO", "AUTOMOBILES", 100},
          {"BANK", "MAJOR BANKS", 100},
          {"CHEM", "CHEMICALS", 100},
          {"DRUG", "PHARMACEUTICALS", 100},
          {"ENRG", "OIL & GAS", 100},
          {"RETL", "RETAIL STORES", 100},
          {"SEMI", "SEMICONDUCTORS", 100},
          {"TELE", "TELEPHONE", 100},
          {"UTIL", "ELECTRIC UTILITIES", 100}}},
        // Weekly and monthly views of the same markets.
        {"IBMW2", "IBM WEEKLY", K::kDhlcv, P::kWeekly, 520, kEnd, 24.0, 0.019, 0.125, 260000, 0},
        {"GCW2", "GOLD WEEKLY", K::kDohlcvOi, P::kWeekly, 400, kEnd, 360.0, 0.009, 0.1, 105000,
         110000},
        {"IBMM2", "IBM MONTHLY", K::kDhlcv, P::kMonthly, 240, kEnd, 31.0, 0.019, 0.125, 1100000, 0},
        {"SPXM2", "S&P 500 MONTHLY", K::kDhlcv, P::kMonthly, 360, kEnd, 103.0, 0.01, 0.01, 9000000,
         0},
    };
    return kRecipes;
}

}  // namespace

std::vector<std::string> write_demo_database(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) raise(code_for_errno(ec.value()), dir.string());
    const market::Database db(dir);
    // Checked before the first write, so the files of a database already there are not touched.
    if (db.exists()) raise(err::kFileAlreadyExists, "a database is already there");

    // One generator serves all recipes and must not be restarted between them, or files with the
    // same settings would get the same random moves.
    Rng rng(19920315);
    market::Catalogue cat;
    for (const Recipe& s : recipes()) {
        const auto file = make_file(s, rng);
        db.write_header(*file);
        db.write_records(*file);
        cat.names.emplace_back(s.name);
        cat.labels.emplace_back(s.label);
    }
    cat.portfolio_labels = market::default_portfolio_labels();
    // Label i describes item i of the recipes: item 0 of the filled ones holds this same date,
    // item 16 a number and item 17 a broker or "0".
    cat.portfolio_labels[0] = "12-31-2001";
    cat.portfolio_labels[16] = "P/E TARGET";
    cat.portfolio_labels[17] = "BROKER";
    db.write_catalogue(cat);
    return cat.names;
}

}  // namespace zq::tools
