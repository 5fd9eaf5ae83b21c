// Small record tables drawn into the graphics kit, and a chart context over a scripted
// console, for the chart engine's tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "chart/engine/engine.h"
#include "platform/printer/printer.h"
#include "shared/errtrap/printer_output.h"
#include "shared/market/dates.h"
#include "ui_fixture.h"

namespace zq::chart::engine::testing {

// Consecutive calendar days from 1 March 1992.
inline std::vector<float> days_from_march_1992(int count) {
    std::vector<float> dates;
    int y = 1992, m = 3, d = 1;
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int i = 0; i < count; ++i) {
        dates.push_back(market::make_date(y, m, d));
        if (++d > kDays[m - 1]) {
            d = 1;
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
    }
    return dates;
}

// A DHLCV window (nf 5) or DOHLCVO/I (nf 7) of n records: close 100 + (r mod 20), high
// close + 3, low close - 3, open close - 1, volume 1000 r, open interest 500 + r.
inline void fill_table(RecordTable& t, int n, int periods, int nf = 5) {
    t = RecordTable{};
    t.ticker = "TEST";
    t.nf = nf;
    t.periods = periods;
    t.n = n;
    t.roles = *roles_for(nf);
    t.field_names = {"YYMMDD", "HIGH", "LOW", "CLOSE", "VOLUME"};
    if (nf == 7) t.field_names = {"YYMMDD", "OPEN", "HIGH", "LOW", "CLOSE", "VOLUME", "OI"};
    const auto dates = days_from_march_1992(n);
    for (int r = 1; r <= n; ++r) {
        const float close = 100.0f + static_cast<float>(r % 20);
        t.at(r, kDateColumn) = dates[static_cast<size_t>(r - 1)];
        t.at(r, t.roles.high) = close + 3;
        t.at(r, t.roles.low) = close - 3;
        t.at(r, t.roles.close) = close;
        t.at(r, t.roles.volume) = 1000.0f * static_cast<float>(r);
        if (t.roles.open) t.at(r, t.roles.open) = close - 1;
        if (t.roles.open_interest) t.at(r, t.roles.open_interest) = 500.0f + static_cast<float>(r);
    }
    t.compute_stats();
    t.periodicity = compute_periodicity(t.date(1), t.date(n), periods);
}

// Palette entry k of every mode is colour k, so that a pixel's value names its item.
inline Palettes identity_palettes() {
    Palettes p{};
    for (size_t k = 0; k < p.size(); ++k)
        for (auto& v : p[k]) v = static_cast<int>(k % 16);
    return p;
}

inline ChartRequest request(int mode, float a, float b, float c, float d = 2, float e = 0,
                            float f = 0) {
    ChartRequest r;
    r.settings.values = {a, b, c, d, e, f, 0, 0, 0, 0};
    r.settings.graphics_mode = mode;
    return r;
}

// The text the kit holds in a text row of the chart, by its glyphs (blanks between).
inline std::string row_text(const platform::gfx::Kit& kit, const ModeGeometry& g, int row) {
    std::map<int, char> cells;
    const int y = text_y(g, row);
    for (const auto& m : kit.text_marks()) {
        if (m.y != y || m.ch == 0) continue;
        cells[(m.x - 1) / 8] = static_cast<char>(m.ch);
    }
    std::string s;
    int next = -1;
    for (const auto& [col, ch] : cells) {
        if (next >= 0 && col > next) s += std::string(static_cast<size_t>(col - next), ' ');
        s += ch;
        next = col + 1;
    }
    return s;
}

// Pixels of a colour in a rectangle (inclusive).
inline int count_colour(const platform::gfx::Kit& kit, int x1, int y1, int x2, int y2, int c) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += kit.pixel(x, y) == c;
    return n;
}

}  // namespace zq::chart::engine::testing
