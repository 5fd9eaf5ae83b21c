/*
 * Turns a typed band value and the chart's last overlay into a list of upper and lower points.
 * band_value checks and scales the entry, band_request joins it to the overlay's periods and first
 * valid record, and compute_bands does the arithmetic. The overlay's values are read from the
 * table's work column, which must still hold that overlay when the bands are computed. Nothing is
 * kept between calls, so equal inputs give equal points.
 */
#include "chart/listing/bands.h"

#include <cmath>

#include "platform/error.h"
#include "shared/number.h"

namespace zq::chart::listing {

namespace {

constexpr float kMaxEntry = 50;

// The sample deviation sqrt(ABS((sum of squares - N x mean^2) / (N - 1))), with the
// cancellation of single precision it has always had. `spread` is N x mean^2, formed by
// the caller in the order its step has always used.
float deviation(float sum_of_squares, float spread, float periods) {
    // Rounding can leave the difference slightly below zero when prices are flat, and the absolute
    // value keeps the root from becoming NaN. The division relies on compute_bands turning down
    // fewer than 2 periods.
    return std::sqrt(std::fabs((sum_of_squares - spread) / (periods - 1)));
}

BandPoint point_at(int r, float overlay, float factor) {
    BandPoint p;
    p.record = r;
    p.upper = overlay * (1 + factor);
    p.lower = overlay * (1 - factor);
    return p;
}

// A factor over a zero price (or one so small that the band leaves the range of a
// single) cannot be drawn; the point is left out rather than put at an infinite distance.
BandPoint bollinger_point(int r, float overlay, float value, float divisor, float sigma,
                          float mean) {
    BandPoint p;
    if (divisor != 0) p = point_at(r, overlay, value / divisor * sigma * 100);
    // A zero divisor is tested again because the default point is finite and would otherwise pass
    // as valid.
    if (divisor == 0 || !std::isfinite(p.upper) || !std::isfinite(p.lower)) {
        p.record = r;
        p.upper = p.lower = overlay;
        p.valid = false;
    }
    p.mean = mean;
    p.sigma = sigma;
    return p;
}

}  // namespace

std::string_view band_words(BandType type) {
    return type == BandType::kBollinger ? "Bollinger Bands" : "Trading Bands";
}

std::string_view band_unit(BandType type) {
    return type == BandType::kBollinger ? " Sigma" : "%";
}

std::string band_prompt(BandType type) {
    return "Enter " + std::string(band_words(type)) + " Value (0-50" +
           std::string(band_unit(type)) + "): ";
}

bool band_key_accepted(BandType type, const studies::OverlayState& overlay) {
    if (overlay.periods == 0) return false;
    return type == BandType::kPercent || overlay.kind == studies::OverlayKind::kAverage;
}

std::optional<float> band_value(double entry) {
    const auto e = static_cast<float>(entry);
    // Written as a negated comparison so that NaN is refused as well; 50 itself is accepted.
    if (!(e > 0) || e > kMaxEntry) return std::nullopt;
    // An entry of 2.557 becomes 255 and then 0.0255, a fraction and not a percentage.
    return std::floor(e * 100.0F) / 10000.0F;
}

BandRequest band_request(const BandState& state, BandType type,
                         const studies::OverlayState& overlay, const RecordTable& table,
                         int source) {
    BandRequest q;
    q.type = type;
    q.value = state.value;
    q.source = source;
    q.first = table.stats[kWorkColumn].first_valid;
    q.periods = overlay.periods;
    return q;
}

BandSeries compute_bands(const RecordTable& table, const BandRequest& q) {
    if (q.source < 0 || q.source >= kColumns || q.periods < 2 || q.first < 1) {
        raise(err::kIllegalFunctionCall, "band source, periods or first record");
    }
    const bool bollinger = q.type == BandType::kBollinger;
    // With 3 periods a first record of 3 is the earliest possible, its window being records 1 to
    // 3.
    if (bollinger && q.first - q.periods + 1 < 1) {
        raise(err::kIllegalFunctionCall, "band window before the first record");
    }
    BandSeries out;
    const int n = table.n;
    if (q.first > n) return out;
    const auto& overlay = table.col[kWorkColumn];
    const auto& source = table.col[static_cast<size_t>(q.source)];
    auto at = [](const auto& column, int r) { return column[static_cast<size_t>(r)]; };
    const int count = n - q.first + 1;
    out.points.reserve(static_cast<size_t>(count));

    if (!bollinger) {
        for (int r = q.first; r <= n; ++r)
            out.points.push_back(point_at(r, at(overlay, r), q.value));
        return out;
    }

    const auto periods = static_cast<float>(q.periods);
    float sum = 0;
    float squares = 0;
    // With 2 periods and source values 10 and 12 the sum is 22, the mean 11 and the squares 244;
    // the deviation is the root of 244 - 242, or 1.414214.
    for (int r = q.first - q.periods + 1; r <= q.first; ++r) {
        sum += at(source, r);
        squares += at(source, r) * at(source, r);
    }
    out.first_mean = sum / periods;
    out.first_sigma = deviation(squares, periods * out.first_mean * out.first_mean, periods);
    // The first point's factor is over the source value at e, not over the average.
    out.points.push_back(bollinger_point(q.first, at(overlay, q.first), q.value,
                                         at(source, q.first), out.first_sigma, out.first_mean));
    for (int r = q.first + 1; r <= n; ++r) {
        // The first window check guarantees that this record is at least 1. If 14 follows 10 and
        // 12, the sum becomes 26, the squares 340 and the mean 13.
        const float leaving = at(source, r - q.periods);
        const float entering = at(source, r);
        sum = sum - leaving + entering;
        squares = squares - leaving * leaving + entering * entering;
        const float mean = sum / periods;
        // Floating-point products depend on their order, so rewriting this to match the first
        // window could change the last bits.
        const float sigma = deviation(squares, mean * mean * periods, periods);
        // Dividing by the overlay makes the entry a number of deviations: value 0.02, overlay 13
        // and sigma 1.414214 give a factor near 0.2176 and an upper band near 15.83, which is 13
        // plus two sigma.
        out.points.push_back(
            bollinger_point(r, at(overlay, r), q.value, at(overlay, r), sigma, mean));
    }
    return out;
}

std::string first_window_text(const BandSeries& series) {
    return "1st Mean: " + num::str(series.first_mean) +
           " 1st Sigma: " + num::str(series.first_sigma);
}

std::string point_text(const BandPoint& point) {
    return num::str(static_cast<float>(point.record)) + "    Mean: " + num::str(point.mean) +
           "   Sigma: " + num::str(point.sigma);
}

}  // namespace zq::chart::listing
