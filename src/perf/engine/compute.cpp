// Moving averages, price and volume items, percentage change and periodicity.
#include "perf/engine/compute.h"

#include <cmath>
#include <limits>

#include "shared/market/dates.h"
#include "shared/number.h"

namespace zq::perf {

// Computes the price and volume items of a result row from a data file. load_window copies the p
// records up to end into arrays counted from 1, and price_items takes averages, sums and the
// percentage change from them, with moving_average filling a scratch series. Field numbers also
// count from 1, with 0 for no volume, while file.v counts from 0, hence the "- 1" at each access.
// finite keeps results within the range of a float.
int close_field(int f) {
    if (f <= 3) return 2;
    // Records of 6 fields are DHLCV plus open interest: the close is the fourth field,
    // as in the 5-field DHLCV files (the fifth is the volume). Only 7-field records carry
    // an open before the high.
    if (f <= 6) return 4;
    return 5;
}

// The volume is the field after the close, if the record reaches that far. With 5 fields the close
// is 4 and the volume 5; with 4 fields the volume would be past the end, so the result is 0.
int volume_field(int f) {
    const int v = close_field(f) + 1;
    return v <= f ? v : 0;
}

void load_window(const market::DataFile& file, int end, int p, PriceWindow& window) {
    const auto& dates = file.v[0];
    const auto& closes = file.v[static_cast<size_t>(close_field(file.f) - 1)];
    const int vf = volume_field(file.f);
    window.p = p;
    // This is the record just before the window: end 100 and p 20 load records 81 to 100. first +
    // j must not be negative, as size_t would wrap.
    const int first = end - p;
    for (int j = 1; j <= p; ++j) {
        const auto r = static_cast<size_t>(first + j);
        const auto k = static_cast<size_t>(j);
        window.date[k] = dates[r];
        window.close[k] = closes[r];
        // Files without volume get zeros, so the volume items come out as 0.
        window.volume[k] = vf > 0 ? file.v[static_cast<size_t>(vf - 1)][r] : 0.0F;
    }
}

void moving_average(const PriceWindow& window, int n, AverageType type, Series& out) {
    const int p = window.p;
    const auto& c = window.close;
    if (type == AverageType::kExponential) {
        // The series starts from the first close, so every position has a value. With n = 3 alpha
        // is 0.5, and closes 10 and 12 give 10 and 11.
        const float alpha = 2.0F / static_cast<float>(n + 1);
        const float rest = 1.0F - alpha;
        out[1] = c[1];
        for (int j = 2; j <= p; ++j) {
            const auto k = static_cast<size_t>(j);
            out[k] = alpha * c[k] + rest * out[k - 1];
        }
        return;
    }
    const auto fn = static_cast<float>(n);
    float sum = 0;
    // Positions before n stay 0 because no full span exists there yet: closes 1, 2, 3, 4 with n =
    // 3 give 0, 0, 2, 3.
    for (int j = 1; j <= p && j <= n; ++j) {
        const auto k = static_cast<size_t>(j);
        sum += c[k];
        out[k] = 0;
    }
    // A span longer than the window leaves the whole series at 0.
    if (n > p) return;
    out[static_cast<size_t>(n)] = sum / fn;
    // One running sum over the window instead of a new sum per position.
    for (int j = n + 1; j <= p; ++j) {
        const auto k = static_cast<size_t>(j);
        sum = sum - c[k - static_cast<size_t>(n)] + c[k];
        out[k] = sum / fn;
    }
}

float finite(double v) {
    constexpr double kMax = std::numeric_limits<float>::max();
    // NaN needs its own test, since both comparisons below are false for it. Infinities end at the
    // float limits.
    if (std::isnan(v)) return 0;
    if (v > kMax) return std::numeric_limits<float>::max();
    if (v < -kMax) return std::numeric_limits<float>::lowest();
    return static_cast<float>(v);
}

float percent_change(float now, float then) {
    // Written as a negation so that NaN is caught together with zero and negative bases.
    if (!(then > 0)) return 0;
    const float q = finite(static_cast<double>(now) / static_cast<double>(then));
    const float scaled = finite(static_cast<double>((q - 1.0F) * 1000.0F));
    // Adding 0.5 before the floor rounds to one decimal: 33 against 32 gives 31.25, then 31 and
    // finally 3.1.
    return finite(std::floor(static_cast<double>(scaled + 0.5F))) / 10.0F;
}

void price_items(const PriceWindow& window, const RunParams& params, ResultRow& row,
                 Series& scratch) {
    const int p = window.p;
    const int c = params.periods;
    const auto now = static_cast<size_t>(p);
    // periods must be less than p to land on a loaded entry, and above 0 because it divides the
    // sums below.
    const auto then = static_cast<size_t>(p - c);
    auto& item = row.item;
    item[kValueNow] = window.close[now];
    item[kValueThen] = window.close[then];

    moving_average(window, params.ma1, params.average, scratch);
    item[kMa1Now] = scratch[now];
    item[kMa1Then] = scratch[then];
    // This call overwrites scratch, so the values of the first average have to be taken out before
    // it.
    moving_average(window, params.ma2, params.average, scratch);
    item[kMa2Now] = scratch[now];
    item[kMa2Then] = scratch[then];

    float closes = 0;
    float volumes = 0;
    float obv = 0;
    for (size_t j = then + 1; j <= now; ++j) {
        closes += window.close[j];
        volumes += window.volume[j];
        // Volume is added on a rise, subtracted on a fall and ignored on an unchanged close.
        // Closes 10, 11, 11, 9 with volumes 5, 6, 7 on the last three give 5 - 7 = -2.
        const float move = window.close[j] - window.close[j - 1];
        if (move > 0)
            obv += window.volume[j];
        else if (move < 0)
            obv -= window.volume[j];
    }
    const auto fc = static_cast<float>(c);
    item[kAvgValue] = closes / fc;
    item[kAvgVolume] = volumes / fc;
    item[kObVolume] = obv;
    item[kRankValue] = percent_change(item[kValueNow], item[kValueThen]);
}

Periodicity periodicity_of(float first_date, float latest_date, int record_count) {
    Periodicity result;
    const auto first = market::day_number(first_date);
    const auto latest = market::day_number(latest_date);
    // A date without a day number, or a file without records, yields the default Periodicity and
    // avoids a division by zero.
    if (!first || !latest || record_count <= 0) return result;
    const float s = static_cast<float>(*latest - *first) / static_cast<float>(record_count);
    // s is the mean number of days per record, tested from the widest spacing down. 365 days over
    // 52 records is about 7, so Weekly; exactly 3 is still Daily.
    if (s > 50)
        result = {"Yearly", "YEAR", "YR"};
    else if (s > 10)
        result = {"Monthly", "MONTH", "MO"};
    else if (s > 3)
        result = {"Weekly", "WEEK", "WK"};
    else
        result = {"Daily", "DAY", "DA"};
    return result;
}

float portfolio_value(const std::string& text) {
    return finite(num::val(text));
}

}  // namespace zq::perf
