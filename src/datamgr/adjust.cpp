// <3> Adjust: split adjustment, rescaling and biasing of data sets over a record range of
// the file in memory. The date set is never touched; nothing reaches the disk until <9>.
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "datamgr/datamgr.h"
#include "platform/error.h"
#include "shared/market/mbf.h"
#include "shared/number.h"

namespace zq::datamgr {

namespace {

constexpr std::string_view kTitle = "[ Split-Adjust ]";
constexpr std::string_view kContinueText = "Press <SPACEBAR> to Continue";
constexpr int kDivisionByZero = 11;
constexpr std::array<float, 5> kScales = {1.0F, 10.0F, 100.0F, 1000.0F, 10000.0F};
constexpr int kPlacesOutOfRange = 2;  // a digit above 4 keeps two places

constexpr std::array<std::string_view, 11> kExplanation = {
    "     To adjust for splits, all Price-related Data Sets are divided by a Scale",
    "Factor, and all Volume-related Data Sets are multiplied by the same FACTOR.  ",
    "This insures that price times volume remains constant.",
    "",
    "     The factor used is dependent on the split ratio.  For instance, if the",
    "split is 'Two-for-One', then a factor of 2.0 is used.  For a reverse split,",
    "(One-for-Two), a factor of 0.5 is utilized.",
    "",
    "     This routine also may be used for rescaling or biasing any Data Set.  This",
    "is accomplished by choosing the desired factor, and then mulitplying or",
    "dividing (for rescaling), or adding (for biasing).",
};

struct Adjustment {
    int start = 1;
    int end = 0;
    float factor = 0;
    float scale = 1;  // 10 ^ places
};

float& value(market::DataFile& f, int set, int record) {
    return f.v[static_cast<size_t>(set - 1)][static_cast<size_t>(record)];
}

bool is_operation(char key) {
    return key == '*' || key == '/' || key == '+' || key == '-';
}

// One value under one operation, in single precision and in the order the old programs
// evaluate it, cut down (never rounded) to the places kept: a close of 51.25 halved at two
// places is 25.62. Results a record cannot hold are refused rather than stored.
float operate(char key, float v, const Adjustment& a) {
    float scaled = 0;
    switch (key) {
        case '*':
            scaled = v * a.factor * a.scale;
            break;
        case '/':
            if (a.factor == 0.0F) raise(kDivisionByZero);
            scaled = v * a.scale / a.factor;
            break;
        case '+':
            scaled = (v + a.factor) * a.scale;
            break;
        case '-':
            scaled = (v - a.factor) * a.scale;
            break;
        default:
            return v;
    }
    if (!std::isfinite(scaled)) raise(err::kOverflow);
    const float result = std::floor(scaled) / a.scale;
    static_cast<void>(market::to_mbf(result));  // raises 6 for what a record cannot hold
    return result;
}

// Every result of the set is worked out before the first is stored, so an overflow
// midway leaves the set as it was.
void apply(market::DataFile& f, int set, char key, const Adjustment& a) {
    std::array<float, market::kMaxRecords + 1> next{};
    for (int r = a.start; r <= a.end; ++r)
        next[static_cast<size_t>(r)] = operate(key, value(f, set, r), a);
    for (int r = a.start; r <= a.end; ++r) value(f, set, r) = next[static_cast<size_t>(r)];
}

void show_explanation(ui::Ui& ui) {
    int row = 7;
    for (std::string_view line : kExplanation) ui.write(line, row++, 1);
}

ui::LineResult entry_at(ui::Ui& ui, std::string_view prompt, int row, int col) {
    ui.write(prompt, row, col);
    ui.locate(row, col + static_cast<int>(prompt.size()));
    return ui.line_entry();
}

// The range, the factor and the places; std::nullopt when the user left for the menu.
std::optional<Adjustment> ask_parameters(DataManager& dm) {
    auto& ui = dm.ui;
    ui.clear_title(kTitle);
    show_file_info(dm);
    ui.centre("FOR ADJUSTING", 8);
    Adjustment a;
    std::optional<int> start = ask_start_record(dm, 12);
    if (!start) return std::nullopt;
    std::optional<int> end = ask_end_record(dm, 14, *start);
    if (!end) return std::nullopt;
    a.start = *start;
    a.end = *end;

    ui.blink();
    ui.write("=>", 16, 22);
    ui::LineResult factor = entry_at(ui, "Enter Scale Factor:  ", 16, 26);
    if (factor.length == 0) return std::nullopt;
    a.factor = static_cast<float>(factor.value);

    ui.write("  ", 16, 22);
    ui.blink();
    ui.write("=>", 18, 22);
    const std::string_view places_prompt = "Round-Off (0-4) Places: ";
    ui.write(places_prompt, 18, 26);
    ui.locate(18, 26 + static_cast<int>(places_prompt.size()));
    int places = static_cast<int>(ui.key_echo().value);
    if (places < 0 || places >= static_cast<int>(kScales.size())) places = kPlacesOutOfRange;
    ui.write("  ", 18, 22);
    a.scale = kScales[static_cast<size_t>(places)];
    return a;
}

void draw_operations(DataManager& dm, const Adjustment& a) {
    auto& ui = dm.ui;
    ui.clear_title(kTitle);
    ui.centre("</> DIVISION  <*> MULTIPLICATION  <+> ADDITION  <-> SUBTRACTION  <N> NO ACTION", 3);
    ui.centre(" SCALE FACTOR:" + num::item(a.factor), 5);
    ui.write("RECORD NO." + num::str(static_cast<float>(a.end)), 9, 5);
    ui.write("TICKER", 9, 27);
    ui.write("VALUES", 9, 46);
    ui.write("NEW VALUES", 9, 60);
    show_record(dm, a.end, 10);
    ui.write(num::str(dm.file.date(a.end)), 11, 59);
}

}  // namespace

void adjust_records(DataManager& dm) {
    auto& ui = dm.ui;
    auto& f = dm.file;
    ui.clear_title(kTitle);
    if (f.f == 0 || f.n == 0) return;
    show_explanation(ui);

    std::optional<Adjustment> a;
    for (;;) {
        ui.status(kContinueText);
        ui.key_tone();
        a = ask_parameters(dm);
        if (!a) return;
        if (ui.yes_no("OK? (Y/N):  ")) break;
        ui.beep();
    }

    draw_operations(dm, *a);
    for (int k = 2; k <= f.f; ++k) {
        ui.clear_row(23);
        ui.status("");
        ui.write("Enter Symbol for #" + num::str(static_cast<float>(k)), 23, 25);
        ui.write("  ", 10 + k - 1, 21);
        ui.inverse();
        ui.write("->", 10 + k, 21);
        ui.locate(10 + k, 59);
        const ui::KeyResult key = ui.key_tone();
        ui.working();
        const char op = key.length == 1 ? key.text[0] : '\0';
        if (is_operation(op)) {
            apply(f, k, op, *a);
            // Marked at once: should a later set fail, the sets already changed must not
            // pass for written.
            dm.changed[kAdjusted] = true;
        }
        ui.write(num::str(value(f, k, a->end)), 10 + k, 59);
    }

    ui.clear_row(23);
    ui.write("The Indicated Operations Have Been Ccmpleted, but are Not Yet WRITTEN TO DISK.", 23,
             1);
    dm.changed[kAdjusted] = true;
    ui.status(kContinueText);
    ui.key_tone();
}

}  // namespace zq::datamgr
