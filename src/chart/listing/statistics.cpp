/*
 * Condenses the window into one line of figures per data column and shows it on the chosen device.
 * data_statistics settles the device through start_output, lets statistics_page build the rows in
 * memory from the results of column_statistics, and then emits them in order. The two builders
 * only read the table; output and colours are left to data_statistics.
 */
#include "chart/listing/statistics.h"

#include <cmath>

#include "shared/number.h"

namespace zq::chart::listing {

namespace {

constexpr std::string_view kTitle = "List / Print Statistics";
constexpr std::string_view kPrinterTitle = "[ Data Statistics ]";
constexpr int kTextRow = 4;

}  // namespace

std::vector<ColumnStatistics> column_statistics(const RecordTable& table) {
    std::vector<ColumnStatistics> out;
    const int n = table.n;
    if (n < 1) return out;
    const auto count = static_cast<float>(n);
    for (int f = 2; f <= table.nf && f < kColumns; ++f) {
        ColumnStatistics s;
        s.column = f;
        s.name = std::string(table.field_name(f));
        float sum = 0;
        float squares = 0;
        // Seeded from record 1, not from 0, so that a column wholly above or below zero gets its
        // true extremes.
        s.max = s.min = table.at(1, f);
        for (int r = 1; r <= n; ++r) {
            const float v = table.at(r, f);
            sum += v;
            squares += v * v;
            if (v > s.max) s.max = v;
            if (v < s.min) s.min = v;
        }
        // Values 1, 2, 3 give mean 2, sum of squares 14 and sigma sqrt((14 - 12) / 2) = 1.
        // Rounding in single precision can push that difference slightly below zero, where sqrt
        // would give NaN; fabs prevents it.
        s.mean = sum / count;
        // One record has no spread; the divisor n - 1 would be zero.
        s.sigma =
            n == 1 ? 0.0F : std::sqrt(std::fabs((squares - s.mean * s.mean * count) / (count - 1)));
        out.push_back(std::move(s));
    }
    return out;
}

StatisticsPage statistics_page(const RecordTable& table) {
    StatisticsPage page;
    auto blank = [&] { page.rows.emplace_back(); };
    blank();
    blank();
    page.rows.push_back({{30, "Ticker: " + table.ticker}});
    blank();
    page.rows.push_back({{30, "Records:" + num::item(static_cast<float>(table.n))}});
    blank();
    blank();
    page.rows.push_back(
        {{10, "Data"}, {20, "Maximum"}, {35, "Minimum"}, {52, "Mean"}, {67, "Sigma"}});
    blank();
    page.heading_rows = static_cast<int>(page.rows.size());
    for (const ColumnStatistics& s : column_statistics(table)) {
        page.rows.push_back({{10, s.name},
                             {20, num::item(s.max)},
                             {35, num::item(s.min)},
                             {50, num::item(s.mean)},
                             {65, num::item(s.sigma)}});
    }
    return page;
}

void data_statistics(PlotContext& context) {
    ui::Ui& ui = context.ui;
    errtrap::OutputChannel& output = context.output;
    if (!start_output(context, -1)) return;
    ui.title_box(kTitle);
    ui.status(kStopText);
    ui.locate(kTextRow, 1);
    if (output.printing()) {
        emit(output, {{30, std::string(kPrinterTitle)}});
        output.line();
    }
    const StatisticsPage page = statistics_page(*context.state.table);
    ui.highlight();
    for (int i = 0; i < static_cast<int>(page.rows.size()); ++i) {
        if (i == page.heading_rows) ui.reset_color();
        emit(output, page.rows[static_cast<size_t>(i)]);
    }
    // Needed for an empty window: the loop then ends before row heading_rows and the highlight
    // would stay on.
    ui.reset_color();
    // The continue step may send a form feed through the channel, so the close comes after it.
    context.continue_step();
    output.close();
}

}  // namespace zq::chart::listing
