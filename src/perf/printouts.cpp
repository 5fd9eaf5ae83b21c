// The standard printout (menu key H) and the custom printout (menu key I), whose columns
// the user picks within the printer's width, with the notes and exceptions under them.
#include "perf/analyzer.h"
#include "perf/listing.h"
#include "perf/listing_format.h"
#include "shared/number.h"

namespace zq::perf {

namespace {

// Serves both as the least width of a printout and as the widest one the screen can take.
constexpr int kScreenWidth = 80;
constexpr int kChoicesPerColumn = 15;
// Ten characters, the same as the picture "######.###", so the dashes end where the last decimal
// would.
const std::string kNoValue = "       ---";  // a percentage over a divisor of 0

// The change of value against base in percent: 110 over 100 gives 110 / 100 * 100 - 100 = 10. The
// zero test must come first, as base is the divisor.
std::string percent_of(const ResultTable& t, float value, float base) {
    if (base == 0) return kNoValue;
    return rank_value_text(t, value / base * 100 - 100);
}

// Does the same sum as percent_of but with a fixed picture, so the composite line's format does
// not depend on the table.
std::string composite_percent(float value, float base) {
    if (base == 0) return kNoValue;
    return print_using("######.###", value / base * 100 - 100);
}

std::string number(int v) {
    return num::str(static_cast<float>(v));
}

std::string bare(int v) {
    return num::text(static_cast<float>(v));
}

}  // namespace

// The one source of column widths: the picker's running total, the headings and the rows all step
// by it, so they stay in line. Items 1, 3 and 5 together take 5 + 9 + 14 = 28 columns.
int custom_width(int choice) {
    if (choice <= 2) return 5;
    if (choice == 3) return 9;
    if (choice == 4) return 22;
    if (choice == 5) return 14;
    return choice <= 14 ? 11 : 13;
}

// Choices count from 1. From 5 upwards, choice - 5 is the index of the table item, so choice 6
// takes headings[1]. Choice 5 is item 0 but has a fixed title here.
std::string custom_title(const ResultTable& t, int choice) {
    static const char* const kFixed[] = {"NO.", "RANK#", "NAME", "LABEL", "RANK VALUES"};
    if (choice <= 5) return kFixed[choice - 1];
    return t.headings[static_cast<size_t>(choice - 5)];
}

// Choices 6 to 14 have a second heading of their own and later ones show as_of. The empty text for
// the first five makes custom_heading leave that place blank.
std::string custom_second_title(const ResultTable& t, int choice, const std::string& as_of) {
    if (choice <= 5) return {};
    if (choice <= 14) return t.second_headings[static_cast<size_t>(choice - 5)];
    return as_of;
}

// The row number i counts from 1, as does the choice. The default branch also serves choice 5,
// which reads item 0.
std::string custom_value(const ResultTable& t, int choice, int i) {
    const ResultRow& r = t.rows[static_cast<size_t>(i - 1)];
    switch (choice) {
        case 1:
            return number(i);
        case 2:
            return number(r.rank);
        case 3:
            return r.name;
        case 4:
            return r.label;
        default:
            return rank_value_text(t, r.item[static_cast<size_t>(choice - 5)]);
    }
}

std::string period_title(const ResultTable& t, int width) {
    const std::string text = "PERFORMANCE FOR THE PERIOD" +
                             num::str(static_cast<float>(num::val(t.date_then))) + " -" +
                             num::str(static_cast<float>(num::val(t.date_now)));
    // Half the width less half the text, each rounded by itself: a width of 80 and a text of 50
    // characters give 40 - 25 = 15 blanks.
    const long blanks = num::round(width / 2.0) - num::round(static_cast<double>(text.size()) / 2);
    // A text longer than the width gives a negative difference, which must become 0 before the
    // cast, or it would turn into a huge count.
    return std::string(static_cast<size_t>(blanks > 0 ? blanks : 0), ' ') + text;
}

// The offsets from m here, in standard_row and in standard_composite describe the same columns, so
// a column moved in one must be moved in the others. The last, empty line separates the headings
// from the rows.
std::vector<std::string> standard_heading(const ResultTable& t, int m) {
    Line h1;
    h1.at(m + 1, "NO.").at(m + 4, "RANK").at(m + 15, "LABEL").at(m + 37, "VALUE");
    h1.at(m + 46, "% CHANGE").at(m + 57, "VALUE %").at(m + 68, "VALUE %");
    Line h2;
    h2.at(m + 37, t.date_now).at(m + 47, t.second_headings[kRankValue]);
    h2.at(m + 57, t.headings[kMa1Now]).at(m + 68, t.headings[kMa2Now]);
    return {h1.str(), h2.str(), ""};
}

std::string standard_row(const ResultTable& t, int i, int m) {
    const ResultRow& r = t.rows[static_cast<size_t>(i - 1)];
    const float now = r.item[kValueNow];
    const std::string rank = bare(r.rank);
    Line l;
    l.at(m + 1, bare(i));
    // The rank number ends in column 7 whatever its digits.
    l.at(m + 8 - static_cast<int>(rank.size()), rank);
    l.at(m + 10, r.label);
    l.at(m + 34, rank_value_text(t, now));
    // The same current value is set against three bases: the earlier value and the two current
    // averages. A base of 0 puts dashes in its own column and leaves the others as they are.
    l.at(m + 45, percent_of(t, now, r.item[kValueThen]));
    l.at(m + 56, percent_of(t, now, r.item[kMa1Now]));
    l.at(m + 67, percent_of(t, now, r.item[kMa2Now]));
    return l.str();
}

// Uses the table's sums and its full count, not the range the user asked for. Printing 5 of 20
// files still gives a composite of 20.
std::string standard_composite(const ResultTable& t, int m) {
    const float now = t.sums[kValueNow];
    Line l;
    l.at(m + 10, "Composite of" + num::item(static_cast<float>(t.count())) + "Files");
    l.at(m + 34, print_using("######.###", now));
    l.at(m + 45, composite_percent(now, t.sums[kValueThen]));
    l.at(m + 56, composite_percent(now, t.sums[kMa1Now]));
    l.at(m + 67, composite_percent(now, t.sums[kMa2Now]));
    return l.str();
}

std::vector<std::string> custom_heading(const ResultTable& t, const std::vector<int>& columns,
                                        int m, const std::string& as_of) {
    Line titles;
    Line seconds;
    // Both heading lines share x, which advances by the same widths as in custom_row; that is what
    // keeps titles above their values.
    int x = m + 1;
    for (int choice : columns) {
        const int w = custom_width(choice);
        const std::string title = custom_title(t, choice);
        const std::string second = custom_second_title(t, choice, as_of);
        auto centre_in = [&](Line& l, const std::string& text) {
            if (text.empty()) return;
            // A title of 5 characters in a column of 11 starts (11 - 5) / 2 = 3 places in. One
            // wider than its column starts at the column's edge and not to the left of it.
            const long shift = num::round((w - static_cast<double>(text.size())) / 2);
            l.at(x + static_cast<int>(shift > 0 ? shift : 0), text);
        };
        centre_in(titles, title);
        centre_in(seconds, second);
        x += w;
    }
    return {titles.str(), seconds.str(), ""};
}

// Columns come out in the order of the list, which is the order in which the user picked them.
std::string custom_row(const ResultTable& t, const std::vector<int>& columns, int m, int i) {
    Line l;
    int x = m + 1;
    for (int choice : columns) {
        l.at(x, custom_value(t, choice, i));
        x += custom_width(choice);
    }
    return l.str();
}

// The with_notes switch governs the notes alone. The ranking line is added in every case, and the
// exceptions whenever the table has some.
std::vector<std::string> footnotes(const ResultTable& t, const Notes& notes, bool with_notes,
                                   int m) {
    std::vector<std::string> out = {"", "", Line().at(m + 1, "*Ranked by " + t.ranking_label).str(),
                                    ""};
    if (with_notes) {
        out.push_back(Line().at(m + 1, "NOTES-").str());
        // The count must not exceed the ten lines held; printed_note_count gives at most 9.
        for (int k = 0; k < notes.printed; ++k)
            out.push_back(Line().at(m + 1, notes.lines[static_cast<size_t>(k)]).str());
    }
    if (!t.exceptions.empty()) {
        out.push_back(Line().at(m + 11, "EXCEPTIONS:").str());
        out.emplace_back();
        for (const auto& e : t.exceptions) out.push_back(Line().at(m + 11, e).str());
    }
    return out;
}

// Gives nothing when the user ends without a pick, which makes printout return before anything is
// opened.
std::optional<std::vector<int>> Analyzer::custom_columns() {
    const Derived& d = state_.settings.derived();
    // The margin uses up printer columns too, so it is counted before the first item.
    int used = d.left_margin;
    ui_.clear();
    ui_.title_bar("[ PERFORMANCE ANALYZER PRINTOUT ITEMS ]", 1);
    ui_.highlight();
    ui_.centre("RANK VALUE = " + results_.ranking_label, 3);
    // Fills the list downwards, fifteen to a column, from row 5. Choice 17 has c = 16 / 15 = 1, so
    // it stands at row 16 % 15 + 1 + 4 = 6 and column 21. The same sum later finds the number to
    // mark as picked.
    auto place = [](int choice, int& row, int& col) {
        const int c = (choice - 1) / kChoicesPerColumn;
        row = (choice - 1) % kChoicesPerColumn + 1 + 4;
        col = 20 * c + 1;
    };
    for (int choice = 1; choice <= kCustomChoices; ++choice) {
        int row = 0;
        int col = 0;
        place(choice, row, col);
        ui_.write(bare(choice) + ">", row, col);
        if (choice >= 5 && choice <= 14) ui_.highlight();
        ui_.write(custom_title(results_, choice) + "}" + bare(custom_width(choice)), row, col + 4);
    }
    ui_.status("Select Items up to a Total of" + number(d.columns) + " Columns,  <" +
               ui::glyph::kEnterKey + "> to END");
    std::vector<int> columns;
    for (;;) {
        ui_.clear_row(21);
        ui_.title_bar(
            " COLUMNS AVAILABLE:" + number(d.columns) + "      COLUMNS USED:" + number(used) + " ",
            21);
        ui_.clear_row(23);
        const std::string prompt =
            "Enter Item No." + number(static_cast<int>(columns.size()) + 1) + " ";
        ui_.write(prompt, 23, 25);
        ui_.locate(23, 25 + static_cast<int>(prompt.size()));
        const ui::LineResult entry = ui_.line_entry();
        ui_.show_cursor(false);
        if (entry.text.empty()) break;
        const long choice = num::round(entry.value);
        // The range is tested before the width is looked up. With 80 columns and 70 used, an item
        // of 11 is refused but one of 5 still fits, so a refusal does not end the picking.
        if (choice < 1 || choice > kCustomChoices ||
            used + custom_width(static_cast<int>(choice)) > d.columns) {
            ui_.beep();
            continue;
        }
        // An item may be picked again; it then takes its width a second time and is printed twice.
        columns.push_back(static_cast<int>(choice));
        used += custom_width(static_cast<int>(choice));
        int row = 0;
        int col = 0;
        place(static_cast<int>(choice), row, col);
        ui_.inverse();
        ui_.write(bare(static_cast<int>(choice)), row, col);
    }
    if (columns.empty()) return std::nullopt;
    return columns;
}

// The results in first and count are meant for use only when this returns true, as count may
// already be set when the second question fails.
bool Analyzer::printout_range(char key, int& first, int& count) {
    const int n = results_.count();
    ui_.title_box(state_.menus.of(key));
    ui_.title_bar("[" + number(n) + " FILES ]", 8);
    ui_.status("Then Press <" + ui::glyph::kEnterKey + ">");
    // Gives one try: an empty or out-of-range answer beeps and abandons the whole printout. With
    // no files the limit is 0, so no answer can pass.
    auto ask = [&](int row, const std::string& prompt, int limit) -> std::optional<int> {
        ui_.write(prompt, row, 21);
        ui_.locate(row, 21 + static_cast<int>(prompt.size()));
        const ui::LineResult entry = ui_.line_entry();
        ui_.show_cursor(false);
        const long v = num::round(entry.value);
        if (entry.text.empty() || v < 1 || v > limit) {
            ui_.beep();
            return std::nullopt;
        }
        return static_cast<int>(v);
    };
    const auto q = ask(20, "Enter Number of Files to Print (1 TO " + bare(n) + "): ", n);
    if (!q) return false;
    count = *q;
    first = 1;
    if (count < n) {
        // The last start that still leaves enough files: 5 out of 20 may start at 16 at the
        // latest, giving 16 to 20. When all files are wanted there is only one start, so the
        // question is skipped.
        const int last_start = n - count + 1;
        const auto s = ask(22, "Enter Starting File (1 TO " + bare(last_start) + ": ", last_start);
        if (!s) return false;
        first = *s;
    }
    return true;
}

// Everything that can call the printout off comes before the first emit: the items, the range, the
// width and the output's own questions.
void Analyzer::printout(bool custom) {
    const char key = custom ? 'I' : 'H';
    const Derived& d = state_.settings.derived();
    const int margin = d.left_margin;
    std::vector<int> columns;
    int used = margin;
    if (custom) {
        auto chosen = custom_columns();
        if (!chosen) return;
        columns = std::move(*chosen);
        // custom_columns returns only the items, so the width they take with the margin is added
        // up again here.
        for (int c : columns) used += custom_width(c);
    }
    int first = 1;
    int count = 0;
    if (!printout_range(key, first, count)) return;
    // The standard layout counts as 80 columns plus the margin. A custom one counts its own
    // columns but at least 80: a margin of 5 and items of 28 make 33, which becomes 80.
    // period_title centres on this width.
    const int width = std::max(custom ? used : margin + kScreenWidth, kScreenWidth);
    if (custom && width > d.columns) {
        ui_.centre("CHECK PRINTER SETTINGS - REQUIRES" + number(width) + " COLUMNS", 18);
        ui_.status("Press <SPACEBAR> to Continue");
        ui_.key_wait();
        return;
    }
    // A custom printout wider than the screen can only go to the printer.
    if (width <= kScreenWidth || !custom) {
        ui_.title_box(state_.menus.of(key));
        if (!output_.ask()) return;
    } else {
        output_.select(true);
    }
    if (output_.printing()) {
        if (!output_.printer_on()) return;
        ui_.clear();
        ui_.title_bar("PRINTING DATA", 12);
        if (!output_.open()) return;
    } else {
        output_.open();
        ui_.clear();
        ui_.locate(1, 1);
    }
    ui_.status("Press ANY Key to STOP");
    // Reset before the title, so that the title and heading lines are counted from the start of
    // the output.
    output_.set_line_count(0);

    const ResultTable& t = results_;
    emit(period_title(t, width));
    emit("");
    emit("");
    bool stopped = false;
    for (const auto& line :
         custom ? custom_heading(t, columns, margin, as_of_) : standard_heading(t, margin)) {
        emit(line);
    }
    // printout_range keeps first + count - 1 within the table, so each row number here exists.
    for (int i = first; i < first + count && !stopped; ++i) {
        // Checked before each row, so a stop takes effect without printing the row that was next.
        if (ui_.pause_check()) {
            stopped = true;
            break;
        }
        emit(custom ? custom_row(t, columns, margin, i) : standard_row(t, i, margin));
    }
    // Esc ends the standard printout there; the custom one still gets its footnotes.
    if (!stopped || custom) {
        // A standard printout reaches this point only when it was not stopped, so its composite
        // follows the full range of rows asked for.
        if (!custom) emit(standard_composite(t, margin));
        for (const auto& line : footnotes(t, state_.notes, d.footnotes, margin)) emit(line);
    }
    // The suffix codes always follow the prefix codes, so the printer is not left in the
    // mode they set.
    output_.end_print();
    // Reached after a stop as well as after a full printout, since the row loop leaves only by its
    // own end.
    output_.close();
}

}  // namespace zq::perf
