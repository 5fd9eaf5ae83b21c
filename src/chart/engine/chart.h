// The chart on the graphics screen: the kit set to the chart's mode and palette, the
// price panel and the optional volume panel with their axes, labels and data, the
// titles and the status row, and the state the chart's commands keep between keys
// (command-line page, date marks, information line, help line, overlays and bands).
// Commands of the key loop draw through this object.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_files.h"
#include "chart/engine/layout.h"
#include "chart/listing/bands.h"
#include "chart/record_table.h"
#include "chart/studies/overlay.h"
#include "platform/gfx/gfx.h"

namespace zq::chart::engine {

// Colour items of the chart.
enum Item : int {
    kBackground = 0,
    kText = 1,
    kPriceData = 2,
    kVolumeData = 3,
    kFirstOverlay = 4,  // 4..9
};

// What a chart is drawn from.
struct ChartRequest {
    ChartSettings settings;  // A..F and the graphics mode (may change to mode 3)
    std::string user_title;  // "" = the program's title
    bool grid = false;
    bool results_mode = false;  // one price panel whatever A and B say
};

inline constexpr std::string_view kChartTitle = "QUOR Plot Program";
inline constexpr int kStatusRow = 25;
inline constexpr int kLabelRow = 23;
inline constexpr int kValueRow = 24;
inline constexpr int kPages = 4;

// The command line of a page 1..4 (page 4 is empty).
std::string_view command_line_text(int page);

class Chart {
  public:
    explicit Chart(platform::gfx::Kit& kit) : kit_(kit) {}

    // Sets up the mode and draws the whole chart with its command line (page 1). The
    // table's statistics of columns 6 and 7 may be widened to one range (see
    // RecordTable). Returns the graphics mode used: a narrow mode with more than 280
    // periods gives 3.
    int draw(RecordTable& table, const ChartRequest& request, const Palettes& palettes);

    platform::gfx::Kit& kit() { return kit_; }
    const RecordTable& table() const { return *table_; }
    RecordTable& table() { return *table_; }
    const ModeGeometry& geometry() const { return *geometry_; }
    const Layout& layout() const { return layout_; }
    int ppp() const { return ppp_; }
    int periods() const { return periods_; }
    bool has_price() const { return has_price_; }
    bool two_panels() const { return two_panels_; }
    const PanelScale& scale(int panel) const { return panel == 2 ? volume_ : price_; }
    // The pixel value a colour item is drawn with in this mode.
    int colour(int item) const;
    // The column shown in a panel (close or volume).
    int panel_column(int panel) const;

    // Text at a text row and column in a colour item (replace drawing); returns the
    // column after it.
    int text(std::string_view cp437, int row, int col, int item = kText);
    void text_centred(std::string_view cp437, int row, int item = kText);
    void blank_row(int row);
    // Row 25 blanked, then `text` from the command column; later appends continue it.
    void status(std::string_view cp437);
    // Row 25 blanked, then `text` centred.
    void status_centred(std::string_view cp437);
    // More text where the status row's text ended.
    void status_append(std::string_view cp437);
    int status_pen() const { return status_pen_; }
    void set_status_pen(int col) { status_pen_ = col; }
    void show_command_line() { status(command_line_text(page)); }

    // Points of column 0 from record `first` on, `shift` periods left, in exclusive-or
    // (drawing them again takes them away).
    void xor_overlay(int panel, int first, int shift, int item);
    // The x axis labels of row 23: the period numbers, or the date marks' labels.
    void draw_period_labels();
    // D: the month lines and labels on, or off again. False when the data's spacing
    // has no marks (longer than monthly).
    bool toggle_date_marks();
    // The status text of information entry 1..5 (5 only while bands are shown).
    std::string information(int entry) const;
    int information_entries() const { return bands.displayed() ? 5 : 4; }
    void set_user_title(std::string_view title);

    // State the commands keep (reset by draw).
    int page = 1;
    bool date_marks = false;
    int info_index = 0;
    int help_index = 0;
    studies::OverlayState overlay;
    listing::BandState bands;

  private:
    void set_up_mode(int mode, const Palettes& palettes);
    void draw_panel(const PanelScale& s, int column, int style);
    void draw_x_axis(bool grid, int grid_step);
    void draw_open_interest();
    void draw_dates_and_values();
    void draw_caption(std::string_view caption, int first_row);
    int y_of(int panel, float value) const { return scale(panel).y(value); }

    platform::gfx::Kit& kit_;
    RecordTable* table_ = nullptr;
    const ModeGeometry* geometry_ = &geometry_of(3);
    Layout layout_;
    PanelScale price_;
    PanelScale volume_;
    std::array<int, kColourItems> colours_{};
    int ppp_ = 1;
    int periods_ = 70;
    bool has_price_ = false;
    bool two_panels_ = false;
    int status_pen_ = 1;
};

}  // namespace zq::chart::engine
