// The performance listing (menu key G): the ranked result with two detail items, on the
// screen or the printer, then on request the detailed technical data.
#include "perf/listing.h"

#include "perf/analyzer.h"
#include "perf/listing_format.h"
#include "shared/number.h"

namespace zq::perf {

namespace {

// The columns join up: 36 + 14 = 50 and 50 + 14 = 64. A change to one start or to the width has to
// be carried through to the others.
constexpr int kColA = 36;
constexpr int kColB = 50;
constexpr int kColRank = 64;
constexpr int kDetailWidth = 14;
constexpr int kTechItems = 6;

// Columns 16, 27, 38 and so on up to 71 for k = 5.
int heading_col(int k) {
    return 16 + 11 * k;
}

}  // namespace

std::vector<std::string> listing_heading(const ResultTable& t, const std::string& issues) {
    Line title;
    // Centres the line in 80 columns: 41 characters give (81 - 41) / 2 = 20, so the text fills
    // columns 20 to 60.
    title.at(static_cast<int>(num::round((81.0 - static_cast<double>(issues.size())) / 2)), issues);
    Line h;
    h.at(1, "NO.").at(5, "RANK").at(11, "    LABEL");
    h.centred(kColA, kDetailWidth, t.headings[static_cast<size_t>(t.detail_a)]);
    // A detail_b of 0 means there is no second detail item, and the rank value moves into its
    // column. place_values makes the same test, and the two must agree or the values end up under
    // the wrong heading.
    if (t.detail_b != 0) {
        h.centred(kColB, kDetailWidth, t.headings[static_cast<size_t>(t.detail_b)]);
        h.at(kColRank, "RANK VALUE");
    } else {
        h.centred(kColB, kDetailWidth, "RANK VALUE");
    }
    return {title.str(), "", h.str(), ""};
}

namespace {

// The three printed columns of a row (or of the averages).
void place_values(Line& l, const ResultTable& t, float a, float b, float rank_value) {
    l.at(kColA, detail_text(t.detail_a, a));
    if (t.detail_b != 0) {
        l.at(kColB, detail_text(t.detail_b, b));
        l.at(kColRank, rank_value_text(t, rank_value));
    } else {
        l.at(kColB, rank_value_text(t, rank_value));
    }
}

}  // namespace

// The first number is the place in the current order and the second the row's stored rank; they
// can differ once the rows are sorted by name or label.
std::string listing_row(const ResultTable& t, int i) {
    const ResultRow& r = t.rows[static_cast<size_t>(i - 1)];
    Line l;
    l.at(1, num::text(static_cast<float>(i)));
    l.at(5, num::str(static_cast<float>(r.rank)));
    l.at(11, r.label);
    // The 0 is a filler that place_values does not print when there is no second item.
    const float b = t.detail_b != 0 ? r.item[static_cast<size_t>(t.detail_b)] : 0.0F;
    place_values(l, t, r.item[static_cast<size_t>(t.detail_a)], b, r.item[kRankValue]);
    return l.str();
}

// Works from the rows themselves and not from the table's sums, adding in double to limit rounding
// error.
std::string listing_averages(const ResultTable& t) {
    double sum_a = 0;
    double sum_b = 0;
    double sum_rank = 0;
    for (const ResultRow& r : t.rows) {
        sum_a += r.item[static_cast<size_t>(t.detail_a)];
        if (t.detail_b != 0) sum_b += r.item[static_cast<size_t>(t.detail_b)];
        sum_rank += r.item[kRankValue];
    }
    // Dividing by 1 for an empty table gives averages of zero instead of a division by zero.
    const double n = t.rows.empty() ? 1.0 : static_cast<double>(t.rows.size());
    Line l;
    l.at(11, "Average Values:");
    place_values(l, t, static_cast<float>(sum_a / n), static_cast<float>(sum_b / n),
                 static_cast<float>(sum_rank / n));
    return l.str();
}

std::vector<std::string> technical_heading(const ResultTable& t) {
    Line h1;
    Line h2;
    h1.at(1, "NO.  NAME");
    for (int k = 0; k < kTechItems; ++k) {
        // Item numbers start at 1 here, so k = 0 to 5 covers items 1 to 6; technical_row must use
        // the same offset.
        h1.at(heading_col(k), t.headings[static_cast<size_t>(k + 1)]);
        h2.at(heading_col(k) + 2, t.second_headings[static_cast<size_t>(k + 1)]);
    }
    return {h1.str(), h2.str(), ""};
}

std::string technical_row(const ResultTable& t, int i) {
    const ResultRow& r = t.rows[static_cast<size_t>(i - 1)];
    Line l;
    l.at(1, num::text(static_cast<float>(r.rank)));
    l.at(5, r.name);
    for (int k = 0; k < kTechItems; ++k) {
        // Starts one column left of the heading, so the first value is placed at column 15 and the
        // last at 70.
        l.at(heading_col(k) - 1, format10(r.item[static_cast<size_t>(k + 1)]));
    }
    return l.str();
}

// False means no output was chosen, and the caller must give up. After true, the caller ends the
// print and closes the output itself.
bool Analyzer::open_listing(char key) {
    ui_.title_box(state_.menus.of(key));
    if (!output_.choose()) return false;
    ui_.clear();
    ui_.status("Press ANY Key to STOP");
    ui_.locate(1, 1);
    output_.set_line_count(0);
    return true;
}

void Analyzer::emit(const std::string& line) {
    output_.print_line(line);
}

// Two separate listings, with the output chosen afresh for the second. Stopping the first drops
// the averages line but still ends the print, closes the output and offers the second.
void Analyzer::performance_listing() {
    const ResultTable& t = results_;
    if (!open_listing('G')) return;
    for (const auto& line : listing_heading(t, issues_line())) emit(line);
    bool stopped = false;
    for (int i = 1; i <= t.count() && !stopped; ++i) {
        emit(listing_row(t, i));
        stopped = ui_.pause_check();
    }
    if (!stopped) emit(listing_averages(t));
    emit("");
    emit("");
    output_.end_print();
    output_.close();

    ui_.status("Display Detailed Technical Data (Y/N)? ");
    if (!ui_.key_wait().is('Y')) return;
    if (!open_listing('G')) return;
    for (const auto& line : technical_heading(t)) emit(line);
    for (int i = 1; i <= t.count(); ++i) {
        emit(technical_row(t, i));
        if (ui_.pause_check()) break;
    }
    emit("");
    emit("");
    output_.end_print();
    output_.close();
}

}  // namespace zq::perf
