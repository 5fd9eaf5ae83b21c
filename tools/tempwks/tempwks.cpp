#include "tempwks.h"

#include <initializer_list>

namespace zq::tools {

namespace {

class Writer {
  public:
    void u8(int v) { out_ += static_cast<char>(v & 0xFF); }
    void u16(int v) {
        u8(v);
        u8(v >> 8);
    }
    void zeros(int count) { out_.append(static_cast<size_t>(count), '\0'); }
    // A range nobody set: start column -1, as 1-2-3 writes it.
    void undefined_range() {
        for (int v : {0xFFFF, 0, 0xFFFF, 0}) u16(v);
    }
    void record(int type, int length) {
        u16(type);
        u16(length);
    }
    const std::string& bytes() const { return out_; }

  private:
    std::string out_;
};

}  // namespace

std::string make_tempwks() {
    Writer w;
    w.record(0x00, 2);  // BOF: a 1-2-3 file (Symphony's 0405h is refused by some readers)
    w.u16(0x0404);
    w.record(0x06, 8);  // RANGE: set by the exporter
    w.zeros(8);
    w.record(0x2F, 1);  // CALCCOUNT
    w.u8(1);
    w.record(0x02, 1);  // CALCMODE: automatic
    w.u8(0xFF);
    w.record(0x03, 1);  // CALCORDER: natural
    w.u8(0);
    w.record(0x04, 1);  // SPLIT: none
    w.u8(0);
    w.record(0x05, 1);  // SYNC: off
    w.u8(0);
    w.record(0x07, 31);  // WINDOW1
    w.u16(0);            // cursor column, row
    w.u16(0);
    w.u8(0x71);  // global format: general
    w.u8(0);
    w.u16(9);   // column width
    w.u16(8);   // columns on screen
    w.u16(20);  // rows on screen
    w.u16(0);   // left column, top row
    w.u16(0);
    w.zeros(8);  // no titles
    w.u16(4);    // border widths
    w.u16(4);
    w.u16(72);  // window width
    w.u8(0);
    w.record(0x0B, 24);  // NAME: set by the exporter
    w.zeros(24);
    w.record(0x18, 25);  // TABLE: none
    w.u8(0);
    for (int i = 0; i < 3; ++i) w.undefined_range();
    w.record(0x19, 25);  // QRANGE
    for (int i = 0; i < 3; ++i) w.undefined_range();
    w.u8(0);
    w.record(0x1A, 8);  // PRANGE
    w.undefined_range();
    w.record(0x30, 1);  // UNFORMATTED: formatted
    w.u8(0);
    w.record(0x1B, 8);  // SRANGE
    w.undefined_range();
    w.record(0x1C, 8);  // FRANGE
    w.undefined_range();
    w.record(0x1D, 9);  // KRANGE: ascending
    w.undefined_range();
    w.u8(0xFF);
    w.record(0x20, 16);  // HRANGE
    w.undefined_range();
    w.undefined_range();
    w.record(0x23, 9);  // KRANGE2: ascending
    w.undefined_range();
    w.u8(0xFF);
    w.record(0x24, 1);  // PROTEC: off
    w.u8(0);
    w.record(0x25, 242);  // FOOTER: empty
    w.zeros(242);
    w.record(0x26, 242);  // HEADER: empty
    w.zeros(242);
    w.record(0x27, 40);  // SETUP: empty
    w.zeros(40);
    w.record(0x28, 10);  // MARGINS: left, right, page length, top, bottom
    for (int v : {4, 76, 66, 2, 2}) w.u16(v);
    w.record(0x29, 1);  // LABELFMT: left
    w.u8(0x27);
    w.record(0x2A, 16);  // TITLES
    w.undefined_range();
    w.undefined_range();
    // GRAPH: every range undefined, so that no reader makes a chart of it.
    w.record(0x2D, 437);
    for (int i = 0; i < 13; ++i) w.undefined_range();
    w.u8(4);                              // line graph
    w.u8(0);                              // no grid
    w.u8(0);                              // black and white
    for (int i = 0; i < 6; ++i) w.u8(3);  // line and symbol
    w.zeros(6);                           // data labels centred
    w.u8(0);                              // X scale automatic, limits 0
    w.zeros(16);
    w.u8(0);  // Y scale automatic, limits 0
    w.zeros(16);
    w.zeros(4 * 40 + 6 * 20);  // titles and legends empty
    w.u8(0x71);                // X and Y format: general
    w.u8(0x71);
    w.u16(1);  // skip factor
    return w.bytes();
}

}  // namespace zq::tools
