#include "chart/listing/data_listing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "chart/studies/strategy.h"
#include "shared/number.h"

namespace zq::chart::listing {

namespace {

constexpr std::string_view kTitle = "List / Print Data";
constexpr std::string_view kFirstRecordPrompt = "Enter Number or Date of First Record: ";
constexpr int kBrightWhite = 15;
constexpr int kPromptRow = 21;
constexpr int kPromptCol = 10;
constexpr int kTextRow = 4;
constexpr int kPictureWidth = 6;

constexpr std::string_view kWithOpen[] = {" Open", " High", " Low", "Close", "Volume", "Open/Int"};
constexpr std::string_view kWithoutOpen[] = {" High", " Low", "Close", "Volume", "Open/Int"};

std::string text(float v) {
    return num::text(v);
}

std::string text(int v) {
    return num::text(static_cast<float>(v));
}

// Where the layout's "column" k (2 .. nf for the fields, then nf + 1 and nf + 2 for the
// averages) starts: headings one column right of their values.
int value_col(int k, int m) {
    return k == 2 ? m + 11 : 9 * (k - 1) + 2 + m;
}
int heading_col(int k, int m) {
    return value_col(k, m) + 1;
}

int shown_averages(const ListingAverages& averages) {
    return std::clamp(averages.count, 0, 2);
}

// Where a strategy average begins: its first valid record while the table knows it;
// once the strategy menu has started every first valid record at 1 again, the first
// record that is not 0 (an average carries 0 before its first full window). 0 when the
// column holds no average at all.
int average_start(const RecordTable& t, int column) {
    const int known = t.stats[static_cast<size_t>(column)].first_valid;
    if (known > 1) return known;
    for (int r = 1; r <= t.n; ++r) {
        if (t.at(r, column) != 0) return r;
    }
    return 0;
}

}  // namespace

ListingAverages listing_averages(const PlotState& state) {
    ListingAverages out;
    const RecordTable& t = *state.table;
    out.count = std::clamp(state.strategy_type, 0, 2);
    const int s = std::max(1, t.stats[static_cast<size_t>(t.roles.close)].first_valid);
    for (int i = 0; i < out.count; ++i) {
        const int e = average_start(t, studies::kFirstAverageColumn + i);
        out.periods[static_cast<size_t>(i)] = e == 0 ? 0 : std::max(0, e - s + 1);
    }
    return out;
}

int first_listed_record(const RecordTable& table, double entry) {
    // Truncated as a real: an entry of any length stays a number to compare.
    const double value = std::floor(entry);
    if (value >= 1 && value <= table.n) return static_cast<int>(value);
    if (value > table.n) {
        const auto date = static_cast<float>(value);
        for (int r = 1; r <= table.n; ++r) {
            if (table.date(r) >= date) return r;
        }
    }
    return 1;
}

int listing_margin(int nf, int averages) {
    return (11 - 5 * averages) + 5 * (7 - nf);
}

std::string column_heading(int nf, int f) {
    if (nf == kMaxFields) {
        if (f >= 2 && f <= 7) return std::string(kWithOpen[f - 2]);
    } else if (f >= 2 && f <= 6) {
        return std::string(kWithoutOpen[f - 2]);
    }
    return {};
}

Row listing_heading(const RecordTable& table, const ListingAverages& averages) {
    const int k = shown_averages(averages);
    const int m = listing_margin(table.nf, k);
    Row row{{m, "No."}, {m + 5, "Date"}};
    for (int f = 2; f <= table.nf; ++f)
        row.push_back({heading_col(f, m), column_heading(table.nf, f)});
    for (int i = 0; i < k; ++i) {
        row.push_back({heading_col(table.nf + 1 + i, m),
                       "MA-" + text(averages.periods[static_cast<size_t>(i)])});
    }
    return row;
}

Row listing_row(const RecordTable& table, int r, const ListingAverages& averages) {
    const int k = shown_averages(averages);
    const int m = listing_margin(table.nf, k);
    Row row{{m, text(r)}, {m + 4, text(table.date(r))}};
    for (int f = 2; f <= table.nf; ++f) row.push_back({value_col(f, m), text(table.at(r, f))});
    for (int i = 0; i < k; ++i) {
        const int c = studies::kFirstAverageColumn + i;
        const float v = r < table.stats[static_cast<size_t>(c)].first_valid ? 0.0F : table.at(r, c);
        row.push_back({value_col(table.nf + 1 + i, m), average_picture(v)});
    }
    return row;
}

std::string average_picture(float v) {
    // The 7 significant digits a single shows, rounded to hundredths in decimal, so that
    // a value printed as 1.005 becomes 1.01 as it reads.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6e", std::fabs(static_cast<double>(v)));
    long long digits = buf[0] - '0';
    for (int i = 2; i < 8; ++i) digits = digits * 10 + (buf[i] - '0');
    const int exponent = std::atoi(buf + 9);
    long long cents = 0;
    const int shift = 4 - exponent;  // digits x 10^(exponent - 6) x 100
    if (shift <= 0) {
        // At least 10^4 already: far wider than the picture, shown whole.
        return "%" + num::text(v);
    }
    if (shift <= 7) {
        long long scale = 1;
        for (int i = 0; i < shift; ++i) scale *= 10;
        cents = (digits + scale / 2) / scale;
    }
    std::string out = (v < 0 && cents > 0 ? "-" : "") + std::to_string(cents / 100) + "." +
                      std::to_string(cents % 100 / 10) + std::to_string(cents % 10);
    if (static_cast<int>(out.size()) > kPictureWidth) return "%" + out;
    return std::string(static_cast<size_t>(kPictureWidth) - out.size(), ' ') + out;
}

void data_listing(PlotContext& context) {
    ui::Ui& ui = context.ui;
    errtrap::OutputChannel& output = context.output;
    const RecordTable& table = *context.state.table;

    ui.title_box(kTitle);
    ui.centre("Current Ticker: " + table.ticker, 7);
    ui.centre(num::str(static_cast<float>(table.n)) + " Records", 12);
    ui.centre("Start:" + num::str(table.date(1)) + std::string(10, ' ') +
                  "End:" + num::str(table.date(std::max(table.n, 1))),
              14);
    ui.status("Then Press <" + ui::glyph::kEnterKey + ">");
    ui.color(kBrightWhite);
    ui.write(kFirstRecordPrompt, kPromptRow, kPromptCol);
    ui.locate(kPromptRow, kPromptCol + static_cast<int>(kFirstRecordPrompt.size()));
    ui.color(kBrightWhite);
    const ui::LineResult entry = ui.line_entry();
    ui.reset_color();
    const int first = first_listed_record(table, entry.value);

    if (!start_output(context, kBrightWhite)) return;
    const ListingAverages averages = listing_averages(context.state);
    ui.title_box(kTitle);
    ui.status(kStopText);
    ui.locate(kTextRow, 1);
    ui.highlight();
    emit(output, listing_heading(table, averages));
    ui.reset_color();
    for (int r = first; r <= table.n; ++r) {
        emit(output, listing_row(table, r, averages));
        if (ui.pause_check()) {
            output.close();
            return;
        }
    }
    output.line();
    context.continue_step();
    output.close();
}

}  // namespace zq::chart::listing
