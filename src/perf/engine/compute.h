// The arithmetic of a performance run over one file's price window: the moving averages,
// the price and volume items, the percentage change, and the periodicity of the
// reference file. Single precision throughout, in the order the items are defined, so
// sums and averages come out as the stored numbers give them.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "perf/engine/result_table.h"
#include "shared/market/data_file.h"

namespace zq::perf {

// Closes, volumes and dates at positions 1..p (position 0 unused); reused for every file.
struct PriceWindow {
    int p = 0;
    std::array<float, kMaxWindow + 1> close{};
    std::array<float, kMaxWindow + 1> volume{};
    std::array<float, kMaxWindow + 1> date{};
};

using Series = std::array<float, kMaxWindow + 1>;

// The data set (1-based field number) that holds the close, and the volume's (0: none),
// for a record of f fields (2..7).
int close_field(int f);
int volume_field(int f);

// The p records of `file` that end at record `end` into positions 1..p of the window.
// The caller makes sure that p <= end <= file.n.
void load_window(const market::DataFile& file, int end, int p, PriceWindow& window);

// The moving average of period n over positions 1..p of the closes (positions below n of
// the arithmetic one hold 0).
void moving_average(const PriceWindow& window, int n, AverageType type, Series& out);

// INT((now / then - 1) x 1000 + 0.5) / 10, or 0 when `then` is not above 0.
float percent_change(float now, float then);

// Items 0..9 of a file from its window (window.p = params.periods_required()).
void price_items(const PriceWindow& window, const RunParams& params, ResultRow& row,
                 Series& scratch);

// A value that left the range of a single (a quotient by a tiny divisor, a huge
// portfolio text) is kept at the largest single of its sign, as the old arithmetic's
// overflow did, so no infinity or NaN ever reaches a table or a listing.
float finite(double v);

// Periodicity from the reference file's first and latest dates and its record count.
Periodicity periodicity_of(float first_date, float latest_date, int record_count);

// The numeric value of a portfolio text (0 when it holds no number).
float portfolio_value(const std::string& text);

}  // namespace zq::perf
