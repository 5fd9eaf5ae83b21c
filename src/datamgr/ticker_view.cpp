// View Ticker File: the symbols and descriptions of a ticker file that comes with the
// market data, eleven at a time, paged with the cursor keys and found by their first
// one or two letters through the file's first-letter table. Both files are only read.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "datamgr/datamgr.h"
#include "platform/dos/files.h"
#include "platform/error.h"
#include "shared/number.h"

namespace zq::datamgr {

namespace {

namespace fs = std::filesystem;

constexpr int kBrightWhite = 15;
constexpr int kEsc = 27;
constexpr int kWindow = 11;
constexpr int kSecondKeyMs = 1500;
// The table was saved from an array of 6001 integers: the count and up to 6000 codes.
constexpr size_t kTableElements = 6001;
// A memory image: FDh, segment, offset and length (16 bits each), then the bytes.
constexpr size_t kImageHeader = 7;
constexpr unsigned char kImageMark = 0xFD;

constexpr int kPgUp = 73;
constexpr int kPgDn = 81;
constexpr int kUp = 72;
constexpr int kDown = 80;
constexpr int kHome = 71;
constexpr int kEnd = 79;

// The record layout of one kind of ticker file.
struct Layout {
    int record_length;
    int description_length;
    int options_length;  // 0: no options field
    int ticker_length;
    int ticker_col;
    const char* headings[3];
};

constexpr Layout kStockLayout{33, 20, 5, 6, 61, {"Description", "Options", "Ticker"}};
constexpr Layout kFundLayout{58, 51, 0, 5, 60, {"Fund", "Type", "Ticker"}};

// The first-letter table: codes[i] is the first character of record i's description.
struct LetterTable {
    std::vector<int> codes;  // element 0 unused
    int n = 0;
};

uint16_t u16_at(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                                 (static_cast<unsigned char>(b[at + 1]) << 8));
}

// Only what the array could hold is taken, and never more codes than the image carries:
// an image that is not a memory image at all is refused as the system refuses it.
LetterTable read_table(const fs::path& path) {
    const std::string bytes = platform::read_file(path);
    if (bytes.size() < kImageHeader || static_cast<unsigned char>(bytes[0]) != kImageMark) {
        raise(err::kBadFileMode);
    }
    const size_t length = std::min<size_t>(u16_at(bytes, 5), bytes.size() - kImageHeader);
    const size_t elements = std::min(length / 2, kTableElements);
    LetterTable t;
    t.codes.assign(elements, 0);
    for (size_t i = 0; i < elements; ++i) {
        t.codes[i] = static_cast<int16_t>(u16_at(bytes, kImageHeader + 2 * i));
    }
    if (elements > 0) t.n = std::clamp(t.codes[0], 0, static_cast<int>(elements) - 1);
    return t;
}

// The ticker file, opened for each read and closed again.
class TickerFile {
  public:
    TickerFile(fs::path path, const Layout& layout) : path_(std::move(path)), layout_(layout) {
        std::error_code ec;
        const uintmax_t size = fs::file_size(path_, ec);
        // A missing ticker file simply has no tickers; the viewer never creates one.
        if (ec) {
            if (ec == std::errc::no_such_file_or_directory) return;
            raise_errno(ec.value(), path_.string());
        }
        count_ = static_cast<int>(
            std::min<uintmax_t>(size / static_cast<uintmax_t>(layout_.record_length), INT16_MAX));
    }

    int count() const { return count_; }

    // Records first..last (1-based, within the count).
    std::vector<std::string> read(int first, int last) const {
        std::vector<std::string> records;
        if (first > last) return records;
        std::ifstream in(path_, std::ios::binary);
        if (!in) raise(err::kFileNotFound, path_.string());
        const auto len = static_cast<std::streamsize>(layout_.record_length);
        in.seekg(static_cast<std::streamoff>(first - 1) * len);
        for (int j = first; j <= last; ++j) {
            std::string rec(static_cast<size_t>(len), ' ');
            in.read(rec.data(), len);
            if (in.gcount() < len) raise(err::kDeviceIoError, path_.string());
            records.push_back(std::move(rec));
        }
        return records;
    }

  private:
    fs::path path_;
    const Layout& layout_;
    int count_ = 0;
};

// The second key of a search folds as the old viewer folds it: every code above "Z".
int folded(int code) {
    return code > 90 ? code - 32 : code;
}

struct TickerView {
    DataManager& dm;
    const Layout& layout;
    const LetterTable& table;
    const TickerFile& file;
    int top = 1;
    int bottom = 0;

    ui::Ui& ui() { return dm.ui; }
    int count() const { return file.count(); }

    void fit() {
        top = std::max(top, 1);
        bottom = std::min(top + kWindow - 1, count());
    }
    void draw();
    void find(int letter, int second);
    void run();
};

void TickerView::draw() {
    ui().clear();
    ui().highlight();
    ui().centre("View Tickers", 1);
    ui().status("Press <Esc> for ACCESS Menu");
    ui().box_single(4, 10, 22, 70);
    ui().write(std::string(1, ui::glyph::kTeeLeft2) + std::string(59, ui::glyph::kHH) +
                   ui::glyph::kTeeRight2,
               6, 10);
    const std::string rule =
        std::string(1, ui::glyph::kTeeLeft) + std::string(59, ui::glyph::kH) + ui::glyph::kTeeRight;
    ui().write(rule, 8, 10);
    ui().write(rule, 20, 10);
    ui().highlight();
    ui().centre(dm.type_name + " - " + num::str(static_cast<float>(count())) + " TICKERS", 5);
    ui().write(layout.headings[0], 7, 14);
    ui().write(layout.headings[1], 7, 41);
    ui().write(layout.headings[2], 7, 60);
    ui().highlight();
    ui().write("[PgUp, PgDn, Home, End]  or  Enter First [Letter(s)]", 21, 14);

    const std::vector<std::string> records = file.read(top, bottom);
    for (size_t i = 0; i < records.size(); ++i) {
        const std::string& rec = records[i];
        const int row = 9 + static_cast<int>(i);
        const auto desc = static_cast<size_t>(layout.description_length);
        ui().write(rec.substr(0, desc), row, 12);
        size_t at = desc;
        if (layout.options_length > 0) {
            ui().write(rec.substr(at, static_cast<size_t>(layout.options_length)), row, 43);
            at += static_cast<size_t>(layout.options_length);
        }
        ui().highlight();
        ui().write(rec.substr(at, static_cast<size_t>(layout.ticker_length)), row,
                   layout.ticker_col);
    }
    for (int row = 9; row <= 19; ++row) ui().write(std::string(1, ui::glyph::kV), row, 70);
    const float at = static_cast<float>(bottom) / static_cast<float>(count() + 1) * kWindow;
    ui().write("\x12", 9 + static_cast<int>(at), 70);
}

// Starts the window at the first description beginning with `letter` or a later code,
// and with a second key moves on past those of that letter whose second character comes
// before it. `second` is 0 when no second key came.
void TickerView::find(int letter, int second) {
    const int n = std::min(table.n, count());
    int match = 0;
    for (int i = 1; i <= n; ++i) {
        if (table.codes[static_cast<size_t>(i)] >= letter) {
            match = i;
            break;
        }
    }
    if (match == 0) {
        top = count() - (kWindow - 1);
        return;
    }
    top = match;
    if (second == 0) return;
    // Record n is looked at too, so a last description that fits is found; when every
    // description from the match to the end falls short, the window stays at the match.
    const std::vector<std::string> records = file.read(match, n);
    for (size_t k = 0; k < records.size(); ++k) {
        const std::string& rec = records[k];
        const int first = static_cast<unsigned char>(rec[0]);
        const int next = folded(static_cast<unsigned char>(rec[1]));
        if (!(next < second && first == letter)) {
            top = match + static_cast<int>(k);
            return;
        }
    }
}

void TickerView::run() {
    fit();
    bool redraw = true;
    for (;;) {
        if (redraw) draw();
        redraw = true;
        const ui::KeyResult key = ui().key_next();
        if (key.is(static_cast<char>(kEsc))) return;
        const auto noted = std::chrono::steady_clock::now();
        if (key.length == 2) {
            switch (key.code) {
                case kPgDn:
                    top += kWindow;
                    if (top > count()) top = count() - (kWindow - 1);
                    break;
                case kDown:
                    top += 1;
                    if (top > count()) top = count() - (kWindow - 1);
                    break;
                case kHome:
                    top = 1;
                    break;
                case kEnd:
                    top = count() - (kWindow - 1);
                    break;
                case kPgUp:
                    top -= kWindow;
                    break;
                case kUp:
                    top -= 1;
                    break;
                default:
                    ui().tone();
                    redraw = false;
                    continue;
            }
        } else {
            const int letter = key.code;
            if (!((letter >= '0' && letter <= '9') || (letter >= 'A' && letter <= 'Z'))) {
                ui().tone();
                redraw = false;
                continue;
            }
            ui().working();
            // The wait is measured from the first key on a monotonic clock, so it keeps
            // its length across midnight.
            const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - noted);
            const int left_ms = kSecondKeyMs - static_cast<int>(waited.count());
            int second = 0;
            if (left_ms > 0) {
                if (auto next = ui().key_within(left_ms); next && next->length == 1) {
                    second = folded(next->raw_code);
                }
            }
            find(letter, second);
        }
        fit();
    }
}

// The file of the data type and, for stocks, the kind of tickers the user chose; empty
// when the user refused the choice.
std::string ticker_name(DataManager& dm) {
    if (dm.type_number == 4) return "TICKER4";
    ui::Ui& ui = dm.ui;
    ui.title_box("View Ticker File");
    ui.status("Press <Esc> to ABORT");
    ui.write("<1> View Option Tickers", 10, 30);
    ui.write("<2> View Stock Tickers", 13, 30);
    ui.color(kBrightWhite);
    ui.write("Select One:  ", 18, 33);
    ui.locate(18, 46);
    ui.show_cursor(true);
    const ui::KeyResult key = ui.key_echo();
    if (key.is('1')) return "TICKER22";
    if (key.is('2')) return "TICKER2";
    ui.beep();
    return {};
}

void not_on_disk(DataManager& dm) {
    ui::Ui& ui = dm.ui;
    ui.beep();
    ui.title_box("View Ticker File");
    ui.centre("Ticker File NOT on this Disk/Directory", 12);
    ui.status("Press <SPACEBAR> to Continue");
    ui.key_echo();
    dm.selector.make_current(select::kDatabase);
}

}  // namespace

void view_ticker_file(DataManager& dm) {
    // Only stocks and mutual funds come with ticker files.
    if (dm.type_number != 2 && dm.type_number != 4) {
        dm.ui.beep();
        return;
    }
    const Layout& layout = dm.type_number == 4 ? kFundLayout : kStockLayout;
    const std::string name = ticker_name(dm);
    if (name.empty()) return;
    if (dm.selector.choose(select::kTickerFile, dm.item_title(kItemTickerFile)) !=
        select::Choice::kChosen) {
        return;
    }
    const std::string drive = dm.selector.prefix();
    const std::string table_name = drive + name + ".bin";
    if (!dm.dos.find_first(table_name)) {
        not_on_disk(dm);
        return;
    }
    // Read afresh each time: a table from another directory of the same drive, or one
    // replaced since, is never taken for this file's.
    const LetterTable table = read_table(dm.dos.resolve(table_name));
    const TickerFile file(dm.dos.resolve(drive + name), layout);
    TickerView{dm, layout, table, file}.run();
}

}  // namespace zq::datamgr
